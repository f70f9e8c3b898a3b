// Reading a window as a screen reader does: through Qt's accessibility interfaces, the ones the
// AT-SPI bridge hands on.
#pragma once

#include <QStringList>

class QWidget;
class QAccessibleInterface;

namespace accessible {

// The names of every visible node under a window, depth first (table cells included).
QStringList visibleNames(QWidget* window);
// The controls of a window a user types into or chooses from (edits, date pickers, drop-downs,
// lists, tables) that a screen reader would announce without a name: their object names.
QStringList unnamedControls(QWidget* window);
// A table's column titles in screen order, as its accessibility interface reports them.
QStringList columnTitles(QWidget* view);
// One row of a table as its accessibility interface reads it, cells in screen order.
QStringList rowTexts(QWidget* view, int row);

} // namespace accessible
