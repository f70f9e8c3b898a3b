// The administration commands.
#include "admin/admin_commands.h"

#include "admin/about_window.h"
#include "admin/snapshots.h"
#include "admin/system_window.h"
#include "reports/main_window.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QTimer>

namespace admin {

void systemCommand(QWidget* owner) {
    Tsysfrm sysfrm(owner);
    ui::dialogs().runModal(sysfrm);
}

void attachToMainWindow(Tzjzkfrm* w) {
    // After the window is up and any window the login brings has had its turn.
    QObject::connect(w, &Tzjzkfrm::sessionStarted, w,
                     [w] { QTimer::singleShot(0, w, ui::guarded([w] { startSnapshotIfDue(w); })); });
}

void aboutCommand(QWidget* owner) {
    Taboutfrm aboutfrm(owner);
    ui::dialogs().runModal(aboutfrm);
}

} // namespace admin
