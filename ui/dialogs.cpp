// Real message boxes, input boxes and modal runs.
#include "ui/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

QString appTitle() {
    return QStringLiteral("云杉记账管理");
}
QString ownTitle() {
    return QStringLiteral("云杉");
}

namespace {

// Maps the toolkit's icon onto QMessageBox's; Icon::None falls out of the switch and gives NoIcon.
QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Every box is parented to the window active at the call and opens a FocusReturn before anything
// else, so when exec() returns the keyboard goes back to the control that had it; the buttons get
// the program's own labels.
class RealDialogs : public Dialogs {
public:
    void message(const QString& title, const QString& text, Icon icon) override {
        const FocusReturn back;
        QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, QApplication::activeWindow());
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.exec();
    }
    bool confirm(const QString& title, const QString& text, Icon icon) override {
        const FocusReturn back;
        QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok | QMessageBox::Cancel,
                        QApplication::activeWindow());
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        // Enter picks OK.
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok;
    }
    bool question(const QString& title, const QString& text, Icon icon) override {
        const FocusReturn back;
        QMessageBox box(boxIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        // Enter picks Yes.
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& value) override {
        const FocusReturn back;
        QInputDialog box(QApplication::activeWindow());
        box.setWindowTitle(caption);
        box.setLabelText(prompt);
        box.setTextValue(value);
        box.setOkButtonText(QStringLiteral("确定"));
        box.setCancelButtonText(QStringLiteral("取消"));
        // Cancel or closing the box gives nothing; OK gives the edited text, which may be empty.
        if (box.exec() != QDialog::Accepted) return std::nullopt;
        return box.textValue();
    }
    // exec() blocks until the window closes and returns its result code.
    int runModal(QDialog& window) override {
        const FocusReturn back;
        return window.exec();
    }
};

// The service dialogs() falls back on while nothing is installed.
RealDialogs realDialogs;
Dialogs* installed = nullptr;

} // namespace

// Null when nothing has the keyboard; the QPointer also turns null if that widget is deleted
// before this goes.
FocusReturn::FocusReturn() : widget_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn() {
    // The window is activated first: focus set in a window that is not active does not reach the
    // keyboard.
    if (!widget_ || !widget_->isVisible()) return;
    widget_->activateWindow();
    widget_->setFocus(Qt::OtherFocusReason);
}

Dialogs& dialogs() {
    // An installed double wins; setDialogs(nullptr) makes this fall back on the real boxes.
    return installed ? *installed : realDialogs;
}

void setDialogs(Dialogs* d) {
    installed = d;
}

} // namespace ui
