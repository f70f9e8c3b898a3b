// The standard window style.
#include "ui/window_style.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {
// A window's frame (title bar and borders) before the window system has drawn one: room kept free.
constexpr int kFrameAllowance = 40;

QRect usableArea(const QWidget* w) {
    const QWidget* opener = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    QScreen* screen = opener && opener->isVisible() ? opener->screen() : w->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void fit(QWidget* w) {
    const QRect area = usableArea(w);
    nameAfterLabels(w);
    QSize design = w->size();
    if (w->layout()) {
        design = design.expandedTo(w->layout()->sizeHint());
        w->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    }
    if (area.isValid()) {
        const QSize room(area.width(), std::max(area.height() - kFrameAllowance, 200));
        // A window of fixed geometry cannot pack tighter than its design.
        const QSize least = w->layout() ? w->minimumSizeHint().expandedTo(QSize(0, 0)) : design;
        w->setMinimumSize(least.boundedTo(room));
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->resize(design.boundedTo(room));
    }
    centreOnScreen(w);
}

// Sizes and places the window at its first show; later shows keep the user's placement.
class StyleFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(o);
            if (!w->property("yunshan_fitted").toBool()) {
                w->setProperty("yunshan_fitted", true);
                fit(w);
            }
        }
        return false;
    }
};
} // namespace

QFont programFont(int pointSize) {
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPointSize(pointSize);
    return f;
}

void applyStandardStyle(QWidget* window) {
    Qt::WindowFlags flags = window->windowFlags();
    flags &=
        ~(Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Resizable and maximisable: on a small screen the user makes room for a long list.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);
    window->setFont(programFont(10));
    fitWindow(window);
}

void fitWindow(QWidget* window) {
    window->installEventFilter(new StyleFilter(window));
}

void nameAfterLabels(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QWidget* control = label->buddy();
        if (!control) continue;
        QString caption = label->text();
        caption.remove(QLatin1Char('&'));
        caption.remove(QRegularExpression(QStringLiteral("\\s")));
        while (caption.endsWith(u'：') || caption.endsWith(u':'))
            caption.chop(1);
        if (qobject_cast<QLabel*>(control)) {
            if (control->accessibleDescription().isEmpty()) control->setAccessibleDescription(caption);
        } else if (control->accessibleName().isEmpty()) {
            control->setAccessibleName(caption);
        }
    }
}

void centreOnScreen(QWidget* window) {
    const QRect area = usableArea(window);
    if (!area.isValid()) return;
    const QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect frame = window->frameGeometry();
    if (frame.size() == window->size()) // no frame yet: keep room for the one the window system adds
        frame.setSize(window->size() + QSize(0, kFrameAllowance));
    frame.moveCenter(opener && opener->isVisible() ? opener->frameGeometry().center() : area.center());
    // Wholly on the screen where it fits; the title bar stays reachable where it does not.
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    window->move(frame.topLeft());
}

} // namespace ui
