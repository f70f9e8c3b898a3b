// The import window driven as a user does: a bill shown, rows changed several at once, a rule
// offered, the import refused while a row overdraws, then booked; the history and its undo; the
// menu entry and the messages for files that are not bills.
#include "imports/import_window.h"
#include "reports/main_window.h"
#include "store/db.h"
#include "support/fixture.h"
#include "support/import_bill.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QtTest>

using namespace imports;
using store::Money;

namespace {

void selectRows(Tdrzdfrm& w, std::initializer_list<int> rows) {
    w.grd1->clearSelection();
    for (const int r : rows)
        w.grd1->selectionModel()->select(w.grd1->model()->index(r, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int entryCount(const LedgerFixture& fx) {
    return fx.count(QStringLiteral("收支表"));
}

} // namespace

class TstImportWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void previewChangeAndImport() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("支付宝"), Money::fromFen(5000));
        fx.insertAccount(QStringLiteral("招商银行 8705"), Money::fromFen(100000));
        Tdrzdfrm w(nullptr);
        w.showBill(testbill::smallBill(), QStringLiteral("bill.csv"), testbill::standIn);
        QCOMPARE(w.cbb1->currentText(), QStringLiteral("支付宝"));
        QCOMPARE(w.tbl1->rowCount(), 1); // the card's method; the bill's own balance is no row
        // 50.00 on the bill account, less 48.50 of payments, plus 50.00 of income, cannot carry
        // the move of 100.00 to the card.
        QVERIFY(w.lbl2->text().contains(QStringLiteral("支出 3 笔 249.00")));
        QCOMPARE(w.preview().rows[1].overdraw, std::optional<Money>(Money::fromFen(-4850)));
        QVERIFY(w.lbl2->text().contains(QStringLiteral("余额不足")));
        QVERIFY(!w.btn7->isEnabled());

        // The move to the card is skipped; the two payments of the bill account become one
        // classification, remembered as a rule for the counterparty.
        const int move = 1;
        selectRows(w, {move});
        w.cbb2->setCurrentIndex(w.cbb2->findText(QStringLiteral("跳过")));
        QTest::mouseClick(w.btn2, Qt::LeftButton);
        QCOMPARE(w.preview().rows[move].effectiveKind(), Kind::Skip);
        QVERIFY(w.btn7->isEnabled());
        selectRows(w, {6, 5});
        w.cbb3->setCurrentText(QStringLiteral("饮食"));
        w.cbb4->setCurrentText(QStringLiteral("早餐"));
        fx.dialogs.inputs = {QStringLiteral("早餐铺")};
        QTest::mouseClick(w.btn3, Qt::LeftButton);
        QCOMPARE(w.preview().rows[5].category, QStringLiteral("饮食"));
        QCOMPARE(w.preview().rows[6].subcategory, QStringLiteral("早餐"));
        QVERIFY(w.preview().rows[6].newCategory);

        QTest::mouseClick(w.btn7, Qt::LeftButton);
        QVERIFY2(fx.dialogs.lastText().startsWith(QStringLiteral("导入完成")), qPrintable(fx.dialogs.lastText()));
        // The book was refunded whole: only the breakfast and the supermarket stay, and the income.
        QCOMPARE(entryCount(fx), 3);
        QCOMPARE(fx.accountMoney(QStringLiteral("支付宝"), QStringLiteral("余额")).fen(), qint64(5000 - 850 + 5000));
        QCOMPARE(fx.count(QStringLiteral("导入分类规则")), 1);
        QCOMPARE(w.tbl2->rowCount(), 1);
        QVERIFY(w.lbl2->text().contains(QStringLiteral("跳过 7 笔"))); // all rows now 已导入 or skipped
        QVERIFY_LEDGER(fx);

        // The undo, confirmed, takes it all back.
        fx.dialogs.answers = {true};
        QTest::mouseClick(w.btn9, Qt::LeftButton);
        QCOMPARE(entryCount(fx), 0);
        QCOMPARE(w.tbl2->rowCount(), 0);
        QCOMPARE(fx.accountMoney(QStringLiteral("支付宝"), QStringLiteral("余额")).fen(), qint64(5000));
        QVERIFY(!w.btn9->isEnabled());
    }

    // A payment the user turns into a move waits for the account it went to.
    void paymentIntoMove() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("支付宝"), Money::fromFen(100000));
        fx.insertAccount(QStringLiteral("余利宝"), Money::fromFen(0));
        Tdrzdfrm w(nullptr);
        w.showBill(testbill::bill({testbill::row("2026-05-03 10:00", QStringLiteral("转账红包"), QStringLiteral("余利宝"), 30000,
                                                 QStringLiteral("Y1"))}),
                   QStringLiteral("y.csv"), testbill::standIn);
        selectRows(w, {0});
        w.cbb2->setCurrentIndex(w.cbb2->findText(QStringLiteral("转账")));
        QTest::mouseClick(w.btn2, Qt::LeftButton);
        QVERIFY(w.lbl2->text().contains(QStringLiteral("还没有账户")));
        QVERIFY(!w.btn7->isEnabled());
        w.cbb5->setCurrentText(QStringLiteral("余利宝"));
        QTest::mouseClick(w.btn5, Qt::LeftButton);
        QVERIFY2(w.btn7->isEnabled(), qPrintable(w.lbl2->text()));
        QTest::mouseClick(w.btn7, Qt::LeftButton);
        QCOMPARE(fx.accountMoney(QStringLiteral("余利宝"), QStringLiteral("转入")).fen(), qint64(30000));
        QCOMPARE(fx.count(QStringLiteral("收支表")), 0);
        QVERIFY_LEDGER(fx);
    }

    // A file that is no bill says so and books nothing; a path typed and entered is read.
    void notABill() {
        LedgerFixture fx;
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("日期,金额\n2026-05-01,3\n");
        file.close();
        Tdrzdfrm w(nullptr);
        w.edt1->setText(file.fileName());
        QTest::keyClick(w.edt1, Qt::Key_Return);
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.dialogs.shown.first().icon, ui::Icon::Warning);
        QCOMPARE(fx.dialogs.shown.first().title, QStringLiteral("云杉"));
        QVERIFY(w.preview().rows.empty());
        QVERIFY(!w.btn7->isEnabled());
        fx.dialogs.clear();
        w.edt1->setText(file.fileName() + QStringLiteral(".gone"));
        QTest::keyClick(w.edt1, Qt::Key_Return);
        QVERIFY(fx.dialogs.lastText().startsWith(QStringLiteral("无法打开文件")));
    }

    // The ZIP the service e-mails: asked for its password, a wrong one said so, the right one reads.
    void encryptedZip() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("微信零钱"), Money::fromFen(100000));
        Tdrzdfrm w(nullptr);
        QStringList answers{QStringLiteral("135790"), QStringLiteral("246810")};
        QStringList prompts;
        fx.dialogs.onModal = [&](QDialog& d) {
            auto* edt = d.findChild<QLineEdit*>(QStringLiteral("edt1"));
            if (!edt || answers.isEmpty()) return int(QDialog::Rejected);
            [&] { QCOMPARE(edt->echoMode(), QLineEdit::Password); }();
            prompts << d.findChild<QLabel*>()->text();
            edt->setText(answers.takeFirst());
            return int(QDialog::Accepted);
        };
        QVERIFY(w.openFile(QStringLiteral(YUNSHAN_BILLS "/wechat-traditional.zip")));
        QCOMPARE(prompts.size(), 2);
        QVERIFY(prompts[0].contains(QStringLiteral("密码")));
        QVERIFY(prompts[1].startsWith(QStringLiteral("密码不对")));
        QVERIFY(!w.preview().rows.empty());
        QCOMPARE(w.preview().billAccount, QStringLiteral("微信零钱"));
        // Giving up on the password reads nothing.
        Tdrzdfrm other(nullptr);
        QVERIFY(!other.openFile(QStringLiteral(YUNSHAN_BILLS "/wechat-traditional.zip")));
        QVERIFY(other.preview().rows.empty());
    }

    // A row with a cell too many: the message names the line, nothing is read or written.
    void rowWithTooManyCells() {
        LedgerFixture fx;
        QFile sample(QStringLiteral(YUNSHAN_BILLS "/wechat-2019.csv"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = sample.readAll().split('\n');
        lines[18] = lines[18].trimmed() + ",多出来的一格\r";
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(lines.join('\n'));
        file.close();
        Tdrzdfrm w(nullptr);
        QVERIFY(!w.openFile(file.fileName()));
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.dialogs.shown[0].icon, ui::Icon::Warning);
        QVERIFY2(fx.dialogs.lastText().contains(QStringLiteral("第 19 行")), qPrintable(fx.dialogs.lastText()));
        QVERIFY(w.preview().rows.empty());
        QCOMPARE(fx.count(QStringLiteral("导入记录")) + fx.count(QStringLiteral("收支表")), 0);
    }

    // 收支管理 carries the command, and the main window takes dropped files.
    void menuEntry() {
        LedgerFixture fx;
        Tzjzkfrm main;
        QAction* act = main.findChild<QAction*>(QStringLiteral("actImport"));
        QVERIFY(act);
        QCOMPARE(act->text(), QStringLiteral("导入账单…"));
        QVERIFY(main.acceptDrops());
        bool opened = false;
        fx.dialogs.onModal = [&](QDialog& d) {
            opened = d.windowTitle() == QStringLiteral("导入账单");
            return int(QDialog::Rejected);
        };
        act->trigger();
        QVERIFY(opened);

        // A bill dropped on the main window opens the window with its preview.
        fx.insertAccount(QStringLiteral("微信零钱"), Money::fromFen(100000));
        int rows = 0;
        fx.dialogs.onModal = [&](QDialog& d) {
            if (auto* w = qobject_cast<Tdrzdfrm*>(&d)) rows = int(w->preview().rows.size());
            return int(QDialog::Rejected);
        };
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral(YUNSHAN_BILLS "/wechat-2019.csv"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main, &drop);
        QTRY_VERIFY(rows > 0);
    }
};

QTEST_MAIN(TstImportWindow)
#include "tst_import_window.moc"
