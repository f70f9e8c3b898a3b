// The double-click filter of list views.
#include "ui/double_click.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

namespace ui {

namespace {

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> handler)
        : QObject(parent), handler_(std::move(handler)) {}

protected:
    // Only left double-clicks are taken, and they are consumed, so the view's own double-click
    // handling never sees them; every other event goes on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            handler_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

} // namespace

void onDoubleClick(QAbstractItemView* view, std::function<void()> handler) {
    // Installed on the viewport, where the view's mouse events arrive; the filter's parent is the
    // view, so it goes with the view.
    view->viewport()->installEventFilter(new DoubleClickFilter(view, std::move(handler)));
}

} // namespace ui
