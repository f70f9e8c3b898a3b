// The search's place in the main window: menu 收支管理 → "查找记录…" and Ctrl+F.
#pragma once

class QMenu;
class QWidget;

namespace search {

// Adds "查找记录…" to menu and its shortcut Ctrl+F to window; both open the search window above
// window. Called once by the main window.
void installSearchCommands(QWidget* window, QMenu* menu);

} // namespace search
