// The busy cursor over an operation that blocks the window for long enough to be noticed (a quarter
// of a second or more): without it the window looks frozen.
#pragma once

#include <QApplication>

namespace ui {

// Shows the wait cursor for its lifetime. Scope it to the operation alone, so the cursor is back
// before any message about the outcome shows.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace ui
