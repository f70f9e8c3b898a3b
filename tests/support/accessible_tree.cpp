// Reading a window through its accessibility interfaces.
#include "support/accessible_tree.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QWidget>

namespace accessible {

namespace {

// Walks depth first and pre-order, so a node's name comes before its children's. An invisible node
// drops its whole subtree. Nodes more than 40 levels below the window are not read, so even a very
// deep tree ends. A null interface adds nothing.
void walk(QAccessibleInterface* node, QStringList& out, int depth) {
    if (!node || depth > 40 || node->state().invisible) return;
    const QString name = node->text(QAccessible::Name);
    if (!name.isEmpty()) out << name;
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), out, depth + 1);
}

} // namespace

// The window is depth 0, so its own name, if it has one, is the first entry.
QStringList visibleNames(QWidget* window) {
    QStringList out;
    walk(QAccessible::queryAccessibleInterface(window), out, 0);
    return out;
}

QStringList unnamedControls(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Skips widgets hidden with respect to the window and widgets whose top-level window is
        // another one, such as a popup created under it.
        if (!w->isVisibleTo(window) || w->window() != window) continue;
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w);
        // The inner edit of a date picker or drop-down, and a table's headers, are parts of it, not
        // controls of their own.
        if (!control || qobject_cast<QHeaderView*>(w) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
            qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        // A control counts as unnamed if it has no accessibility interface or if its name is only
        // blanks. It is reported by objectName, which is empty if none was ever set.
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        if (!i || i->text(QAccessible::Name).trimmed().isEmpty()) out << w->objectName();
    }
    return out;
}

QStringList columnTitles(QWidget* view) {
    QStringList out;
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(view);
    // A widget with no interface, or one that is not a table, gives an empty list instead of
    // failing.
    QAccessibleTableInterface* t = i ? i->tableInterface() : nullptr;
    if (!t) return out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << t->columnDescription(c);
    return out;
}

QStringList rowTexts(QWidget* view, int row) {
    QStringList out;
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* t = i ? i->tableInterface() : nullptr;
    if (!t) return out;
    for (int c = 0; c < t->columnCount(); ++c) {
        // Each column gives exactly one entry, an empty string where cellAt returns no cell, so
        // positions line up with columnTitles.
        QAccessibleInterface* cell = t->cellAt(row, c);
        out << (cell ? cell->text(QAccessible::Name) : QString());
    }
    return out;
}

} // namespace accessible
