// The income and expense browsers.
#include "entries/entry_browser.h"

#include "entries/entry_correct_window.h"
#include "entries/entry_list_model.h"
#include "entries/entry_record_window.h"
#include "exports/export_ui.h"
#include "store/clock.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/context_menu.h"
#include "ui/dashboard.h"
#include "ui/double_click.h"
#include "ui/footer_grid.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using entries::EntryTwin;
using ui::FooterCell;

namespace {
const QColor kMaroon(0x80, 0x00, 0x00);

QString recordId(const QSqlRecord& r) {
    return r.value(QStringLiteral("id")).toString();
}
} // namespace

// twin_ is kept by reference, so the descriptor passed in must outlive the browser. creating_
// starts true, so every relisting signal raised while the form is built and filled is ignored;
// FormCreate lists once on its own, and only then does creating_ turn false.
TEntryBrowser::TEntryBrowser(const EntryTwin& twin, QWidget* owner) : QDialog(owner), twin_(twin) {
    setObjectName(twin_.browserName);
    buildForm();
    ui::applyStandardStyle(this);
    FormCreate();
    creating_ = false;
}

TEntryBrowser::~TEntryBrowser() = default;

// Builds the widgets, the grid with its footer and the context menu, and wires every handler. The
// handlers stay idle until the constructor clears creating_.
void TEntryBrowser::buildForm() {
    setWindowTitle(twin_.browserCaption);
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    btn1 = named(new QPushButton(twin_.recordButton, this), "btn1");
    btn2 = named(new QPushButton(twin_.correctButton, this), "btn2");
    btn3 = named(new QPushButton(twin_.deleteButton, this), "btn3");
    auto* buttons = new QVBoxLayout;
    // The same buttons also serve as the context menu's add, edit and delete, so each action has
    // one handler.
    for (QPushButton* b : {btn1, btn2, btn3}) {
        // No default button: Enter in the grid or a filter must not open a window.
        b->setAutoDefault(false);
        b->setMinimumSize(84, 30);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    grp1 = named(new QGroupBox(QStringLiteral("查询统计"), this), "grp1");
    lbl1 = named(new QLabel(twin_.instructions, grp1), "lbl1");
    lbl1->setWordWrap(true);
    lbl1->setStyleSheet(QStringLiteral("color:#555555;"));

    grp2 = named(new QGroupBox(grp1), "grp2");
    chk1 = named(new QCheckBox(QStringLiteral("日期"), grp2), "chk1");
    dtp1 = named(new QDateEdit(grp2), "dtp1");
    dtp2 = named(new QDateEdit(grp2), "dtp2");
    for (QDateEdit* d : {dtp1, dtp2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(ui::shortDateFormat());
    }
    dtp1->setAccessibleName(QStringLiteral("起始日期"));
    dtp2->setAccessibleName(QStringLiteral("截止日期"));
    auto* g2 = new QHBoxLayout(grp2);
    g2->addWidget(chk1);
    g2->addWidget(dtp1, 1);
    g2->addWidget(new QLabel(QStringLiteral("至"), grp2));
    g2->addWidget(dtp2, 1);

    grp3 = named(new QGroupBox(grp1), "grp3");
    // Both this check box and the drop-down's accessible name use the kind's own Category column
    // caption, so they read the same as the grid heading.
    chk2 = named(new QCheckBox(entries::columnsOf(twin_.kind).category, grp3), "chk2");
    cbb1 = named(new QComboBox(grp3), "cbb1");
    auto* g3 = new QHBoxLayout(grp3);
    g3->addWidget(chk2);
    g3->addWidget(cbb1, 1);

    grp4 = named(new QGroupBox(grp1), "grp4");
    chk3 = named(new QCheckBox(entries::columnsOf(twin_.kind).subcategory, grp4), "chk3");
    cbb2 = named(new QComboBox(grp4), "cbb2");
    auto* g4 = new QHBoxLayout(grp4);
    g4->addWidget(chk3);
    g4->addWidget(cbb2, 1);
    for (QComboBox* c : {cbb1, cbb2})
        c->setMinimumWidth(110);
    // Their check boxes say what the drop-downs choose; a screen reader names them the same.
    cbb1->setAccessibleName(entries::columnsOf(twin_.kind).category);
    cbb2->setAccessibleName(entries::columnsOf(twin_.kind).subcategory);

    auto* filters = new QGridLayout(grp1);
    filters->addWidget(lbl1, 0, 0, 1, 3);
    filters->addWidget(grp2, 1, 0);
    filters->addWidget(grp3, 1, 1);
    filters->addWidget(grp4, 1, 2);
    filters->setColumnStretch(0, 3);
    filters->setColumnStretch(1, 2);
    filters->setColumnStretch(2, 2);

    const entries::KindColumns& c = entries::columnsOf(twin_.kind);
    // Six columns: caption, width, a display format (date form for the date, two decimals for the
    // amount) and a footer. The date footer holds the kind's total caption on maroon, the amount
    // footer sums the listed rows, and the remark footer counts them.
    dbgrdh = named(new ui::FooterGrid(this), "dbgrdh");
    dbgrdh->setColumns({
        {QStringLiteral("日期"), 100, QString::fromLatin1(ui::kDateColumn),
         FooterCell::staticText(twin_.totalText)
             .align(Qt::AlignCenter)
             .colors(Qt::white, kMaroon)
             .boldFont()},
        {c.category, 100, QString(), FooterCell()},
        {c.subcategory, 100, QString(), FooterCell()},
        {c.amount, 100, QStringLiteral("0.00"),
         FooterCell::sum(QStringLiteral("￥0.00")).colors(twin_.sumColor).boldFont()},
        {QStringLiteral("结算账户"), 100, QString(), FooterCell()},
        {QStringLiteral("备注"), twin_.remarkWidth, QString(),
         FooterCell::count(twin_.countFormat).align(Qt::AlignCenter).colors(kMaroon).boldFont()},
    });
    dbgrdh->setListName(twin_.kind == entries::Kind::Income ? QStringLiteral("收入记录")
                                                            : QStringLiteral("支出记录"));
    // 500 is the five fixed 100-wide columns; the remark column's width comes from the descriptor,
    // so a remark width of 200 gives a minimum width of 734.
    dbgrdh->setMinimumSize(14 + 500 + twin_.remarkWidth + 20, 330);
    list_ = new entries::EntryListModel(this);
    list_->setObjectName(twin_.kind == entries::Kind::Income ? QStringLiteral("qrysr")
                                                             : QStringLiteral("qryzc"));
    // The footer reads list_->totals() each time, so it always totals what the model currently
    // lists.
    dbgrdh->setFooterValues([this] { return list_->totals(); });
    dbgrdh->setModel(list_);

    auto* top = new QHBoxLayout;
    top->addLayout(buttons);
    top->addWidget(grp1, 1);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->addLayout(top);
    main->addWidget(dbgrdh, 1);

    QTableView* view = dbgrdh->view();
    pm1 = ui::contextMenu(this, view, QStringLiteral("pm1"));
    QAction* add = pm1->addAction(QStringLiteral("添加"));
    QAction* edit = pm1->addAction(QStringLiteral("修改"));
    QAction* del = pm1->addAction(QStringLiteral("删除"));
    // The export name is asked for at export time, so it reflects the filters in force then.
    exports::enableListExport(dbgrdh, pm1, [this] { return exportName(); });
    QAction* closeWindow = ui::closeWindowMenu(this, QStringLiteral("pm2"), &pm2);

    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    connect(btn3, &QPushButton::clicked, this, ui::guarded([this] { btn3Click(); }));
    connect(add, &QAction::triggered, this, ui::guarded([this] { btn1Click(); }));
    connect(edit, &QAction::triggered, this, ui::guarded([this] { btn2Click(); }));
    connect(del, &QAction::triggered, this, ui::guarded([this] { btn3Click(); }));
    // A double-click on a row corrects it, like the correct button.
    ui::onDoubleClick(view, ui::guarded([this] { btn2Click(); }));
    connect(closeWindow, &QAction::triggered, this, ui::guarded([this] { close(); }));

    // Date, date-filter and subcategory changes only relist. chk2 and cbb1 get their own handlers
    // because they also change which other controls apply.
    const auto relist = ui::guarded([this] {
        if (!creating_) dtp2Change();
    });
    connect(dtp1, &QDateEdit::dateChanged, this, relist);
    connect(dtp2, &QDateEdit::dateChanged, this, relist);
    // clicked fires on user clicks, not on setChecked, so FormCreate's setChecked calls never
    // relist.
    connect(chk1, &QCheckBox::clicked, this, relist);
    connect(chk3, &QCheckBox::clicked, this, relist);
    connect(cbb2, &QComboBox::currentIndexChanged, this, relist);
    connect(chk2, &QCheckBox::clicked, this, ui::guarded([this] { chk2Click(); }));
    connect(cbb1, &QComboBox::currentIndexChanged, this, ui::guarded([this] {
                if (!creating_) cbb1Change();
            }));
}

void TEntryBrowser::FormCreate() {
    // Defaults to the current month with the date filter on. The subcategory filter stays off
    // until the category filter is ticked.
    const QDate today = store::clock().today();
    // The whole month: an entry dated later this month counts in the dashboard's month figure, so
    // the list shows it too and its footer equals that figure.
    dtp1->setDate(QDate(today.year(), today.month(), 1));
    // A 30-day month gives day 1 to day 30.
    dtp2->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    chk1->setChecked(true);
    chk3->setEnabled(false);
    cbb2->setEnabled(false);
    const QStringList names = entries::categories(store::dmod1->con1(), twin_.kind);
    cbb1->addItems(names);
    // addItems already moved the index to 0, but creating_ kept that signal from listing. The
    // explicit cbb1Change loads the Subcategories and lists once.
    if (!names.isEmpty()) {
        cbb1->setCurrentIndex(0);
        cbb1Change();
        return;
    }
    // Nothing can be filed without a Category: no listing until one exists.
    cbb1->setPlaceholderText(twin_.noCategoryPlaceholder);
    cbb1->setCurrentIndex(-1);
    for (QWidget* w : std::initializer_list<QWidget*>{cbb1, cbb2, chk1, chk2, chk3})
        w->setEnabled(false);
}

void TEntryBrowser::cbb1Change() {
    // Index -1 means the list is empty or was just cleared; there is nothing to load.
    if (cbb1->currentIndex() < 0) return;
    const bool wasCreating = creating_;
    creating_ = true; // one listing for the whole change, not one per Subcategory added
    cbb2->clear();
    cbb2->addItems(entries::subcategories(store::dmod1->con1(), twin_.kind, cbb1->currentText()));
    cbb2->setCurrentIndex(cbb2->count() > 0 ? 0 : -1);
    // The saved value is restored rather than set to false, so a call from FormCreate leaves
    // creating_ true until the constructor ends.
    creating_ = wasCreating;
    dtp2Change();
}

// Unticking the category filter also unticks and disables the subcategory filter, since a
// Subcategory alone means nothing.
void TEntryBrowser::chk2Click() {
    chk3->setEnabled(chk2->isChecked());
    cbb2->setEnabled(chk2->isChecked());
    if (!chk2->isChecked()) chk3->setChecked(false);
    dtp2Change();
}

// Values are always copied; the by-flags decide which of them the listing applies.
entries::ListFilter TEntryBrowser::filter() const {
    entries::ListFilter f;
    f.byDate = chk1->isChecked();
    f.from = dtp1->date();
    f.to = dtp2->date();
    f.byCategory = chk2->isChecked();
    f.category = cbb1->currentText();
    // chk3 alone never filters; the subcategory counts only under a ticked category filter.
    f.bySubcategory = chk2->isChecked() && chk3->isChecked();
    f.subcategory = cbb2->currentText();
    return f;
}

// With dates and a category in force the name is the caption, the from and to dates in ISO form,
// and the category, all joined by underscores; with no filters it is the caption alone.
QString TEntryBrowser::exportName() const {
    const entries::ListFilter f = filter();
    QStringList parts{windowTitle()};
    if (f.byDate) parts << f.from.toString(Qt::ISODate) << f.to.toString(Qt::ISODate);
    if (f.byCategory) parts << f.category;
    if (f.bySubcategory) parts << f.subcategory;
    return parts.join(QLatin1Char('_'));
}

void TEntryBrowser::dtp2Change() {
    list_->list(store::dmod1->con1(), twin_.kind, filter());
}

// The grid looks the row up by its "id" column.
void TEntryBrowser::seekEntry(qint64 id) {
    dbgrdh->seekRow(QStringLiteral("id"), id);
}

// Recording needs a category to file under. The record window gets a callback that relists this
// browser.
void TEntryBrowser::btn1Click() {
    if (cbb1->currentIndex() < 0) return ui::warn(twin_.noCategoryMessage);
    TEntryRecordWindow window(
        twin_, [this] { dtp2Change(); }, this);
    ui::dialogs().runModal(window);
}

void TEntryBrowser::btn2Click() {
    // An empty id means there is no current row (empty list); a missing field reads as empty text
    // too.
    const QSqlRecord current = dbgrdh->currentRecord();
    if (recordId(current).isEmpty()) return ui::warn(QStringLiteral("没有可操作记录！"));
    const qint64 id = current.value(QStringLiteral("id")).toLongLong();
    {
        TEntryCorrectionWindow window(twin_, current, this);
        ui::dialogs().runModal(window);
    }
    // However the correction window closed, the list shows the stored entries again and stands on
    // the one just corrected.
    dtp2Change();
    seekEntry(id);
}

// A kind whose deletion takes money out of the settlement account first checks that the account
// can give up the amount. After confirmation the stored operation decides, and the list and data
// module are refreshed whatever the outcome.
void TEntryBrowser::btn3Click() {
    const QSqlDatabase db = store::dmod1->con1();
    const QSqlRecord current = dbgrdh->currentRecord();
    const entries::KindColumns& c = entries::columnsOf(twin_.kind);
    const QString spent = QStringLiteral("该笔资金已经被使用，结算账户余额不足！");
    if (recordId(current).isEmpty()) return ui::warn(QStringLiteral("没有可操作记录！"));
    if (twin_.deleteChecksBalance) {
        // An account that is gone covers nothing.
        const store::AccountStanding account =
            store::accountStanding(db, current.value(QStringLiteral("结算账户")).toString())
                .value_or(store::AccountStanding{});
        if (!store::mayGive(account, store::moneyOf(current.value(c.amount)))) return ui::warn(spent);
    }
    if (!ui::dialogs().confirm(QStringLiteral("删除记录"), QStringLiteral("你确定要删除该记录？"),
                               ui::Icon::Question)) {
        // Some kinds refresh the dashboard even when the user declines the deletion.
        if (twin_.refreshAfterCancelledDelete) ui::triggerDashboardRefresh();
        return;
    }
    // The row may be stale: the operation judges the stored entry and balance.
    const entries::Outcome outcome =
        entries::deleteEntry(db, twin_.kind, current.value(QStringLiteral("id")).toLongLong());
    // The list is rebuilt before the overdraw warning, so it already shows the stored state; the
    // dashboard is refreshed only after a deletion that went through.
    dtp2Change();
    store::requery(*store::dmod1);
    if (outcome == entries::Outcome::Overdraw) return ui::warn(spent);
    ui::triggerDashboardRefresh();
}
