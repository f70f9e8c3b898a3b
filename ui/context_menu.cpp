// Right-click menus: one on a window, one on a list.
#include "ui/context_menu.h"

#include "ui/guard.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QWidget>

namespace ui {

QMenu* contextMenu(QWidget* owner, QWidget* area, const QString& name) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(name);
    // A scroll area reports the point in its viewport's coordinates.
    auto* scroll = qobject_cast<QAbstractScrollArea*>(area);
    QWidget* from = scroll ? scroll->viewport() : area;
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(area, &QWidget::customContextMenuRequested, menu,
                     guarded([menu, from](const QPoint& at) { menu->popup(from->mapToGlobal(at)); }));
    return menu;
}

QAction* closeWindowMenu(QWidget* window, const QString& menuName, QMenu** menu) {
    QMenu* m = contextMenu(window, window, menuName);
    QAction* close = m->addAction(QStringLiteral("关闭窗口"));
    close->setObjectName(QStringLiteral("N1"));
    if (menu) *menu = m;
    return close;
}

} // namespace ui
