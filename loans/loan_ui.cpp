// Shared pieces of the loan windows.
#include "loans/loan_ui.h"

#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/dashboard.h"
#include "ui/locale_text.h"

#include <QDateEdit>
#include <QKeyEvent>

namespace loans {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(ui::shortDateFormat());
    setCalendarPopup(true);
}

// Tab reaches focusNextPrevChild straight from QWidget::event; a separator key comes through
// keyPressEvent, which QDateTimeEdit turns into the same call to step to the next section.
void DatePicker::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    const QString text = event->text();
    const bool digit = text.size() == 1 && text[0].isDigit();
    const bool separator = text.size() == 1 && (text[0] == u'/' || text[0] == u'-' || text[0] == u'.');
    // "2026" fills the year and moves to the month by itself; the "/" after it must not skip the
    // month as well.
    if (separator && movedOn_) {
        movedOn_ = false;
        return event->accept();
    }
    const Section before = currentSection();
    stepSection_ = !tab;
    QDateEdit::keyPressEvent(event);
    stepSection_ = false;
    movedOn_ = digit && currentSection() != before;
}

bool DatePicker::focusNextPrevChild(bool next) {
    if (stepSection_) return QDateEdit::focusNextPrevChild(next);
    return QWidget::focusNextPrevChild(next);
}

QString rowMoneyText(const QSqlRecord& row, const QString& column) {
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull()) return QString();
    return store::moneyOf(v).text();
}

store::Money rowMoney(const QSqlRecord& row, const QString& column) {
    return store::moneyOf(row.value(column));
}

bool hasRow(const QSqlRecord& row) {
    return !row.value(QStringLiteral("id")).toString().isEmpty();
}

void refreshAfterChange(Kind kind) {
    relist(*store::dmod1, kind);
    store::requery(*store::dmod1);
    ui::triggerDashboardRefresh();
}

void reportGone(Kind kind, const QString& what) {
    relist(*store::dmod1, kind);
    store::requery(*store::dmod1);
    throw store::DbError(QStringLiteral("%1已不存在。").arg(what));
}

} // namespace loans
