// A double-click anywhere on a list: over a row, below the last one, or on an empty list.
#pragma once

#include <functional>

class QAbstractItemView;

namespace ui {

// Calls handler on every left-button double-click inside view's viewport, whether or not a row is
// under the pointer. (QAbstractItemView::doubleClicked only fires over a row, so on an empty list the
// user would get no answer at all.) The handler is not guarded: pass one that is.
void onDoubleClick(QAbstractItemView* view, std::function<void()> handler);

} // namespace ui
