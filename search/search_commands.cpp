// Opening the search window from the main window.
#include "search/search_commands.h"

#include "search/search_window.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace search {

void installSearchCommands(QWidget* window, QMenu* menu) {
    auto* act = new QAction(QStringLiteral("查找记录…"), window);
    act->setObjectName(QStringLiteral("actSearch"));
    act->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    act->setShortcutContext(Qt::WindowShortcut);
    menu->addSeparator();
    menu->addAction(act);
    // The shortcut works while the menu bar is hidden too.
    window->addAction(act);
    QObject::connect(act, &QAction::triggered, window, ui::guarded([window] {
                         Tczjlfrm w(window);
                         ui::dialogs().runModal(w);
                     }));
}

} // namespace search
