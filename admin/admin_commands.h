// The main window's administration commands, 系统设置 and 关于软件, and the day's snapshot.
#pragma once

class QWidget;
class Tzjzkfrm;

namespace admin {

// Opens the system management window above owner.
void systemCommand(QWidget* owner);
// Joins the main window: the day's automatic snapshot starts once the user has logged in.
void attachToMainWindow(Tzjzkfrm* w);
// Opens the about window above owner.
void aboutCommand(QWidget* owner);

} // namespace admin
