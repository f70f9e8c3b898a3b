// Recurring templates: the dates a schedule gives, what falls due, and that each occurrence is
// recorded or skipped at most once whatever the clock and the starts do.
#include "accounts/account_ops.h"
#include "entries/classification_ops.h"
#include "entries/entry_ops.h"
#include "planning/schedule_ops.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/fixture.h"

#include <QtTest>

using planning::Schedule;
using planning::Unit;
using store::Money;

// Registering the enum lets QTest::addColumn<Unit> and QFETCH carry a planning::Unit through the
// data rows of occurrences_data.
Q_DECLARE_METATYPE(planning::Unit)

namespace {
// The account name that classified() creates and that every template built by rent() draws from.
const QString cash = QStringLiteral("现金");

// Parses an ISO date such as "2026-05-15"; a malformed string gives an invalid QDate, which
// compares unequal to any real date.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Lists the first n occurrences by zero-based index, writing "-" for an invalid date, so a row can
// assert exactly where an end date or a count stops the series.
QStringList dates(const Schedule& s, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const QDate x = occurrence(s, i);
        out << (x.isValid() ? x.toString(Qt::ISODate) : QStringLiteral("-"));
    }
    return out;
}

// A ledger with cash and the 饮食/午餐 and 工资/月薪 classification (made by booking and taking off
// one entry of each).
void classified(LedgerFixture& fx, qint64 cashFen = 100000) {
    // The default of 100000 fen is the starting amount that later balances are worked from, e.g.
    // 100000 − 30000 = 70000 in nothingDueTwice.
    fx.insertAccount(cash, Money::fromFen(cashFen));
    fx.bookEntry(QStringLiteral("2020-01-01"), true, 1);
    fx.bookEntry(QStringLiteral("2020-01-01"), false, 1);
    // The two bookings above exist only to create the classifications; removing their rows leaves
    // the classifications with no entries.
    store::exec(fx.db(), QStringLiteral("DELETE FROM 收支表"));
    // Deleting entries does not undo the account totals they changed, so income and expense are
    // zeroed and the balance is reset to the starting amount by hand.
    store::exec(fx.db(), QStringLiteral("UPDATE 账户 SET 收入 = 0, 支出 = 0, 余额 = 起始金额"));
}

// An expense template of 30000 fen by default, on the cash account, with remark 定期; only the
// schedule and amount vary between tests.
planning::Template rent(const Schedule& s, qint64 fen = 30000) {
    planning::Template t;
    t.kind = entries::Kind::Expense;
    t.category = QStringLiteral("饮食");
    t.subcategory = QStringLiteral("午餐");
    t.amount = Money::fromFen(fen);
    t.account = cash;
    t.remark = QStringLiteral("定期");
    t.schedule = s;
    return t;
}

// Formats each occurrence due at the store clock's today as "id date", so moving fx.clock changes
// what this returns without touching the ledger.
QStringList due(const LedgerFixture& fx) {
    QStringList out;
    for (const planning::Occurrence& o : planning::dueOccurrences(fx.db(), store::clock().today()))
        out << QStringLiteral("%1 %2").arg(o.templateId).arg(o.date.toString(Qt::ISODate));
    return out;
}
} // namespace

class TstScheduleOps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The columns follow the field order of Schedule used in the brace initialiser in
    // occurrences().
    void occurrences_data() {
        QTest::addColumn<Unit>("unit");
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        const QDate none;
        // The 31st in every month: February's last day, in leap years the 29th, and back to the 31st.
        QTest::newRow("month ends") << Unit::Month << 1 << 31 << d("2027-12-31") << none << 0
                                    << QStringList{"2027-12-31", "2028-01-31", "2028-02-29", "2028-03-31",
                                                   "2028-04-30"};
        // 2026 is not a leap year, so the clamped February date is the 28th.
        QTest::newRow("month ends, common year") << Unit::Month << 1 << 31 << d("2026-01-31") << none << 0
                                                 << QStringList{"2026-01-31", "2026-02-28", "2026-03-31"};
        // A day already past in the start's month begins the month after.
        QTest::newRow("day after the start") << Unit::Month << 1 << 5 << d("2026-01-15") << none << 0
                                             << QStringList{"2026-02-05", "2026-03-05", "2026-04-05"};
        // Steps of three months on the 30th: 30 Nov, then 28 Feb (February has no 30th), then 30
        // May again, so a clamped date does not carry into later months.
        QTest::newRow("every three months") << Unit::Month << 3 << 30 << d("2026-11-30") << none << 0
                                            << QStringList{"2026-11-30", "2027-02-28", "2027-05-30"};
        // Two-week steps across the year: 21 Dec + 14 days = 4 Jan, + 14 = 18 Jan.
        QTest::newRow("weeks across a year's end") << Unit::Week << 2 << 1 << d("2026-12-21") << none << 0
                                                   << QStringList{"2026-12-21", "2027-01-04", "2027-01-18"};
        // Ten-day steps over a 28-day February: 20 Feb + 10 = 2 Mar, + 10 = 12 Mar.
        QTest::newRow("days") << Unit::Day << 10 << 1 << d("2026-02-20") << none << 0
                              << QStringList{"2026-02-20", "2026-03-02", "2026-03-12"};
        // A yearly 29 February falls on the 28th in common years and returns to the 29th in the
        // leap year 2032.
        QTest::newRow("29 February yearly")
            << Unit::Year << 1 << 29 << d("2028-02-29") << none << 0
            << QStringList{"2028-02-29", "2029-02-28", "2030-02-28", "2031-02-28", "2032-02-29"};
        // The end date is inclusive: 10 Mar is still given and index 3 is invalid.
        QTest::newRow("end date") << Unit::Month << 1 << 10 << d("2026-01-10") << d("2026-03-10") << 0
                                  << QStringList{"2026-01-10", "2026-02-10", "2026-03-10", "-"};
        // A count of 2 gives two occurrences; the count of 0 used in the other rows sets no limit.
        QTest::newRow("count") << Unit::Week << 1 << 1 << d("2026-05-01") << none << 2
                               << QStringList{"2026-05-01", "2026-05-08", "-"};
        // The end date alone allows two occurrences and the count five; the series stops at two.
        QTest::newRow("count and end, the earlier wins")
            << Unit::Day << 1 << 1 << d("2026-05-01") << d("2026-05-02") << 5
            << QStringList{"2026-05-01", "2026-05-02", "-"};
    }
    void occurrences() {
        QFETCH(Unit, unit);
        QFETCH(int, every);
        QFETCH(int, day);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        // Aggregate order: unit, every, day of month, start, end, count.
        const Schedule s{unit, every, day, start, end, count};
        // Asking for exactly as many indices as expected also checks the first index past an end
        // or count.
        QCOMPARE(dates(s, int(expected.size())), expected);
    }

    // A start in the past: every occurrence up to today is due at once, none after it.
    void pastStartDueAtOnce() {
        LedgerFixture fx; // 2026-05-15
        classified(fx);
        qint64 id = 0;
        // Monthly on the 15th from 15 Feb with today at 15 May: 15 Feb, Mar, Apr and May are due,
        // today's occurrence included.
        QCOMPARE(planning::addTemplate(fx.db(), rent({Unit::Month, 1, 15, d("2026-02-15"), {}, 0}), &id),
                 planning::PlanOutcome::Done);
        QCOMPARE(
            due(fx),
            (QStringList{QStringLiteral("%1 2026-02-15").arg(id), QStringLiteral("%1 2026-03-15").arg(id),
                         QStringLiteral("%1 2026-04-15").arg(id), QStringLiteral("%1 2026-05-15").arg(id)}));
        // A start in the future: nothing yet.
        QCOMPARE(planning::addTemplate(fx.db(), rent({Unit::Day, 1, 1, d("2026-05-16"), {}, 0})),
                 planning::PlanOutcome::Done);
        // A daily template starting tomorrow adds nothing, so only the four earlier occurrences
        // remain.
        QCOMPARE(due(fx).size(), 4);
    }

    // Recorded and skipped occurrences stay decided: after a restart, and with the clock set back.
    void nothingDueTwice() {
        LedgerFixture fx;
        classified(fx);
        qint64 id = 0;
        QVERIFY(planning::addTemplate(fx.db(), rent({Unit::Week, 1, 1, d("2026-05-01"), {}, 0}), &id) ==
                planning::PlanOutcome::Done);
        QCOMPARE(due(fx).size(), 3); // 1, 8, 15 May
        qint64 entry = 0;
        // The id of the entry written for the occurrence comes back through entry and is used to
        // read it back.
        QCOMPARE(planning::recordOccurrence(fx.db(), id, d("2026-05-08"), &entry), entries::Outcome::Done);
        QCOMPARE(planning::skipOccurrence(fx.db(), id, d("2026-05-15")), entries::Outcome::Done);
        // Both recording and skipping take an occurrence off the due list, leaving only 1 May.
        QCOMPARE(due(fx), QStringList{QStringLiteral("%1 2026-05-01").arg(id)});
        // The entry is an ordinary one, dated on its occurrence.
        QSqlQuery q = store::exec(
            fx.db(), QStringLiteral("SELECT 日期, 支出名称, 支出金额, 备注 FROM 收支表 WHERE id = ?"),
            {entry});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2026-05-08"));
        QCOMPARE(q.value(2).toLongLong(), 30000);
        QCOMPARE(q.value(3).toString(), QStringLiteral("定期"));
        // 100000 starting fen less the 30000 recorded leaves 70000.
        QCOMPARE(fx.accountMoney(cash, QStringLiteral("余额")), Money::fromFen(70000));
        // Deciding the same occurrence again changes nothing.
        QCOMPARE(planning::recordOccurrence(fx.db(), id, d("2026-05-08")), entries::Outcome::NoSuchEntry);
        QCOMPARE(planning::recordOccurrence(fx.db(), id, d("2026-05-15")), entries::Outcome::NoSuchEntry);
        QCOMPARE(planning::skipOccurrence(fx.db(), id, d("2026-05-08")), entries::Outcome::NoSuchEntry);
        // The refused calls above wrote no second entry.
        QCOMPARE(fx.count(QStringLiteral("收支表")), 1);
        // A second start on the same day.
        fx.dm->close();
        fx.dm->open(fx.dataFile());
        QCOMPARE(due(fx), QStringList{QStringLiteral("%1 2026-05-01").arg(id)});
        // The clock set back a week, then forward again: the decided ones do not come back.
        fx.clock.set(QDateTime(QDate(2026, 5, 8), QTime(9, 0)));
        QCOMPARE(due(fx), QStringList{QStringLiteral("%1 2026-05-01").arg(id)});
        QCOMPARE(planning::recordOccurrence(fx.db(), id, d("2026-05-01")), entries::Outcome::Done);
        QVERIFY(due(fx).isEmpty());
        // Moved forward to 22 May, only the new 22 May occurrence is due; 8 and 15 May stay
        // decided.
        fx.clock.set(QDateTime(QDate(2026, 5, 22), QTime(9, 0)));
        QCOMPARE(due(fx), QStringList{QStringLiteral("%1 2026-05-22").arg(id)});
        // Deleting a recorded entry does not make its occurrence due again.
        QVERIFY(entries::deleteEntry(fx.db(), entries::Kind::Expense, entry) == entries::Outcome::Done);
        QCOMPARE(due(fx), QStringList{QStringLiteral("%1 2026-05-22").arg(id)});
        QVERIFY_LEDGER(fx);
    }

    // An occurrence that would overdraw is refused by the entry rules, writes nothing, stays due.
    void overdrawStaysDue() {
        LedgerFixture fx;
        // Starting with 50000 fen, one 30000 expense fits and a second would overdraw.
        classified(fx, 50000);
        qint64 id = 0;
        QVERIFY(planning::addTemplate(fx.db(), rent({Unit::Month, 1, 1, d("2026-04-01"), {}, 0}, 30000),
                                      &id) == planning::PlanOutcome::Done);
        // After the first occurrence the balance is 50000 − 30000 = 20000.
        QCOMPARE(planning::recordOccurrence(fx.db(), id, d("2026-04-01")), entries::Outcome::Done);
        // The number of occurrence records before the refused attempt, to show it adds none.
        const QString before = QStringLiteral("%1").arg(fx.count(QStringLiteral("定期收支记录")));
        // 30000 against a balance of 20000 is refused by the entry rules.
        QCOMPARE(planning::recordOccurrence(fx.db(), id, d("2026-05-01")), entries::Outcome::Overdraw);
        QCOMPARE(QString::number(fx.count(QStringLiteral("定期收支记录"))), before);
        QCOMPARE(fx.count(QStringLiteral("收支表")), 1);
        // The refused occurrence is still undecided and stays due.
        QCOMPARE(due(fx), QStringList{QStringLiteral("%1 2026-05-01").arg(id)});
        QCOMPARE(fx.accountMoney(cash, QStringLiteral("余额")), Money::fromFen(20000));
        // An income template's occurrence is never refused for the balance.
        planning::Template pay = rent({Unit::Month, 1, 1, d("2026-05-01"), {}, 0}, 100000);
        pay.kind = entries::Kind::Income;
        pay.category = QStringLiteral("工资");
        pay.subcategory = QStringLiteral("月薪");
        qint64 payId = 0;
        QVERIFY(planning::addTemplate(fx.db(), pay, &payId) == planning::PlanOutcome::Done);
        // The 100000 income raises the balance from 20000 to 120000, so the 30000 expense for 1
        // May now fits.
        QCOMPARE(planning::recordOccurrence(fx.db(), payId, d("2026-05-01")), entries::Outcome::Done);
        QCOMPARE(planning::recordOccurrence(fx.db(), id, d("2026-05-01")), entries::Outcome::Done);
        // Both monthly templates start on 1 May, so with today at 15 May nothing else is due.
        QVERIFY(due(fx).isEmpty());
        QVERIFY_LEDGER(fx);
    }

    // A renamed classification or account carries into the template; a deleted classification
    // pauses it and says why; resuming needs a classification again.
    void classificationAndAccountChanges() {
        LedgerFixture fx;
        classified(fx);
        qint64 id = 0;
        QVERIFY(planning::addTemplate(fx.db(), rent({Unit::Month, 1, 1, d("2026-05-01"), {}, 0}), &id) ==
                planning::PlanOutcome::Done);
        // The expense classification tables, passed to every rename, delete and add below.
        const entries::ClassificationTables& e = entries::expenseTables();
        QVERIFY(entries::renameCategory(fx.db(), e, QStringLiteral("饮食"), QStringLiteral("餐饮")) ==
                entries::ClassOutcome::Done);
        QVERIFY(entries::renameSubcategory(fx.db(), e, QStringLiteral("餐饮"), QStringLiteral("午餐"),
                                           QStringLiteral("工作餐")) == entries::ClassOutcome::Done);
        const qint64 account = fx.account(cash).value(QStringLiteral("id")).toLongLong();
        QVERIFY(accounts::renameAccount(fx.db(), account, QStringLiteral("钱包"), QString()) ==
                accounts::Outcome::Done);
        // The ledger holds only this template, so the first one listed is it.
        planning::Template t = planning::templates(fx.db()).front();
        QCOMPARE(t.category, QStringLiteral("餐饮"));
        QCOMPARE(t.subcategory, QStringLiteral("工作餐"));
        QCOMPARE(t.account, QStringLiteral("钱包"));
        QCOMPARE(planning::recordOccurrence(fx.db(), id, d("2026-05-01")), entries::Outcome::Done);
        // The recorded expense is charged to the account under its new name.
        QCOMPARE(fx.accountMoney(QStringLiteral("钱包"), QStringLiteral("支出")), Money::fromFen(30000));

        // The category cannot be deleted while the entry recorded above still uses it.
        QVERIFY(entries::deleteCategory(fx.db(), e, QStringLiteral("餐饮")) != entries::ClassOutcome::Done);
        // Clearing the entries and resetting the expense and balance totals lets the category be
        // deleted.
        store::exec(fx.db(), QStringLiteral("DELETE FROM 收支表"));
        store::exec(fx.db(), QStringLiteral("UPDATE 账户 SET 支出 = 0, 余额 = 起始金额"));
        QCOMPARE(entries::deleteCategory(fx.db(), e, QStringLiteral("餐饮")), entries::ClassOutcome::Done);
        t = planning::templates(fx.db()).front();
        QVERIFY(t.paused);
        QCOMPARE(t.category, QString());
        QCOMPARE(t.pauseReason, QStringLiteral("支出项目“餐饮”下的“工作餐”已被删除"));
        // With today at 2 July, 1 Jun and 1 Jul have passed, yet a paused template has nothing
        // due.
        fx.clock.set(QDateTime(QDate(2026, 7, 2), QTime(9, 0)));
        QVERIFY(due(fx).isEmpty());
        // Resuming (pause set to false) is refused while the template has no classification.
        QCOMPARE(planning::pauseTemplate(fx.db(), id, false, store::clock().today()),
                 planning::PlanOutcome::NeedsCategory);
        // Given a classification again it stays paused until resumed; then the occurrences of the
        // pause are passed over.
        QVERIFY(entries::addCategory(fx.db(), e, QStringLiteral("居家")) == entries::ClassOutcome::Done);
        QVERIFY(entries::addSubcategory(fx.db(), e, QStringLiteral("居家"), QStringLiteral("房租")) ==
                entries::ClassOutcome::Done);
        t.category = QStringLiteral("居家");
        t.subcategory = QStringLiteral("房租");
        // Giving it a classification clears the pause reason but does not resume it.
        QCOMPARE(planning::changeTemplate(fx.db(), t), planning::PlanOutcome::Done);
        QVERIFY(planning::templates(fx.db()).front().paused);
        QVERIFY(planning::templates(fx.db()).front().pauseReason.isEmpty());
        // Resuming on 2 July passes over 1 Jun and 1 Jul, so the next occurrence is 1 Aug.
        QCOMPARE(planning::pauseTemplate(fx.db(), id, false, store::clock().today()),
                 planning::PlanOutcome::Done);
        QVERIFY(due(fx).isEmpty());
        QCOMPARE(planning::templates(fx.db()).front().next, d("2026-08-01"));
    }

    // A changed schedule starts after the latest decided occurrence; deleting a template keeps
    // its entries.
    void changeAndDelete() {
        LedgerFixture fx;
        classified(fx);
        qint64 id = 0;
        planning::Template t = rent({Unit::Month, 1, 1, d("2026-01-01"), {}, 0}, 100);
        QVERIFY(planning::addTemplate(fx.db(), t, &id) == planning::PlanOutcome::Done);
        // With today at 15 May and only March recorded, January, February, April and May stay due.
        QCOMPARE(planning::recordOccurrence(fx.db(), id, d("2026-03-01")), entries::Outcome::Done);
        QCOMPARE(due(fx).size(), 4); // January, February, April, May
        t.id = id;
        t.schedule.dayOfMonth = 10;
        // The new day applies from after the latest decided occurrence (1 Mar): 10 Mar, 10 Apr and
        // 10 May are due, and January and February no longer are.
        QCOMPARE(planning::changeTemplate(fx.db(), t), planning::PlanOutcome::Done);
        QCOMPARE(due(fx), (QStringList{QStringLiteral("%1 2026-03-10").arg(id),
                                       QStringLiteral("%1 2026-04-10").arg(id),
                                       QStringLiteral("%1 2026-05-10").arg(id)}));
        // Only the amount changes: what is due stays as it was.
        t.amount = Money::fromFen(200);
        QCOMPARE(planning::changeTemplate(fx.db(), t), planning::PlanOutcome::Done);
        QCOMPARE(due(fx).size(), 3);
        QCOMPARE(planning::dueOccurrences(fx.db(), store::clock().today()).front().amount,
                 Money::fromFen(200));
        // Deleting removes the template's occurrence records but keeps the entry recorded on 1
        // Mar.
        QCOMPARE(planning::deleteTemplate(fx.db(), id), planning::PlanOutcome::Done);
        QCOMPARE(fx.count(QStringLiteral("定期收支记录")), 0);
        QCOMPARE(fx.count(QStringLiteral("收支表")), 1);
        // A second delete, and recording for the deleted id, are refused.
        QCOMPARE(planning::deleteTemplate(fx.db(), id), planning::PlanOutcome::NoSuchTemplate);
        QCOMPARE(planning::recordOccurrence(fx.db(), id, d("2026-04-10")), entries::Outcome::NoSuchEntry);
    }

    // The what column selects the switch case in refusals() that breaks one field of an otherwise
    // valid template.
    void refusals_data() {
        QTest::addColumn<int>("what");
        QTest::addColumn<int>("outcome");
        QTest::newRow("zero amount") << 0 << int(planning::PlanOutcome::NotPositive);
        QTest::newRow("end before start") << 1 << int(planning::PlanOutcome::BadSchedule);
        QTest::newRow("every 0") << 2 << int(planning::PlanOutcome::BadSchedule);
        QTest::newRow("no such Subcategory") << 3 << int(planning::PlanOutcome::NoSuchCategory);
        QTest::newRow("no such account") << 4 << int(planning::PlanOutcome::NoSuchAccount);
        QTest::newRow("beyond the limit") << 5 << int(planning::PlanOutcome::BeyondLimit);
    }
    void refusals() {
        QFETCH(int, what);
        QFETCH(int, outcome);
        LedgerFixture fx;
        classified(fx);
        // A valid template; each case below changes exactly one field so the refusal can be pinned
        // on it.
        planning::Template t = rent({Unit::Month, 1, 1, d("2026-01-01"), {}, 0});
        switch (what) {
        case 0:
            t.amount = Money();
            break;
        case 1:
            t.schedule.end = d("2025-12-31");
            break;
        case 2:
            t.schedule.every = 0;
            break;
        case 3:
            t.subcategory = QStringLiteral("晚餐");
            break;
        case 4:
            t.account = QStringLiteral("无此账户");
            break;
        case 5:
            // One fen past the largest amount Money allows.
            t.amount = Money::fromFen(Money::limit().fen() + 1);
            break;
        }
        QCOMPARE(int(planning::addTemplate(fx.db(), t)), outcome);
        // A refused template writes no row to the template table.
        QCOMPARE(fx.count(QStringLiteral("定期收支")), 0);
    }
};

// Runs the test class with a non-GUI application object.
QTEST_GUILESS_MAIN(TstScheduleOps)
#include "tst_schedule_ops.moc"
