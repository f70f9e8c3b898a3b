// Right-click menus: one on a window, one on a list.
#pragma once

#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace ui {

// A menu named `name`, owned by `owner`, that opens where the user right-clicks `area` (for a list,
// over its rows: the point is taken in the list's viewport).
QMenu* contextMenu(QWidget* owner, QWidget* area, const QString& name);

// The window's own menu named `menuName`, opened by a right-click on the window outside its
// lists, holding one entry "关闭窗口" (named N1). Returns that entry; the caller decides what it does.
QAction* closeWindowMenu(QWidget* window, const QString& menuName, QMenu** menu = nullptr);

} // namespace ui
