// The recurring window and the template editor.
#include "planning/schedule_window.h"

#include "accounts/account_ops.h"
#include "store/clock.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/amount_check.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using planning::PlanOutcome;
using planning::Schedule;
using planning::Template;
using planning::Unit;
using store::Money;

namespace planning {

// Builds the words from the unit, then appends the end date and the count. `n` is empty for every
// 1 and otherwise padded with spaces, so every 1 week gives "每周" and every 2 weeks gives "每 2 周";
// days use "每天" for every 1.
QString scheduleText(const Schedule& s) {
    QString text;
    const QString n = s.every == 1 ? QString() : QStringLiteral(" %1 ").arg(s.every);
    switch (s.unit) {
    case Unit::Day:
        text = s.every == 1 ? QStringLiteral("每天") : QStringLiteral("每%1天").arg(n);
        break;
    case Unit::Week:
        text = QStringLiteral("每%1周").arg(n);
        break;
    case Unit::Month:
        // The "个月" form is written first; for every 1 the next line replaces it with "每月", so
        // every 1 month on day 5 reads "每月 5 日" and every 3 months reads "每 3 个月 5 日".
        text = QStringLiteral("每%1个月 %2 日").arg(s.every == 1 ? QString() : n).arg(s.dayOfMonth);
        if (s.every == 1) text = QStringLiteral("每月 %1 日").arg(s.dayOfMonth);
        break;
    case Unit::Year:
        text = QStringLiteral("每%1年").arg(n);
        break;
    }
    // Each suffix is added on its own, so a schedule carrying both an end date and a count shows
    // both, end date first.
    if (s.end.isValid()) text += QStringLiteral("，至 %1").arg(ui::shortDateText(s.end));
    if (s.count > 0) text += QStringLiteral("，共 %1 次").arg(s.count);
    return text;
}

} // namespace planning

namespace {

// Maps a refused outcome to the message shown to the user; Done maps to an empty string, and
// callers here only ask for the text of outcomes other than Done.
QString outcomeText(PlanOutcome o) {
    switch (o) {
    case PlanOutcome::NotPositive:
        return QStringLiteral("金额必须大于零！");
    case PlanOutcome::BeyondLimit:
        return ui::amountLimitMessage();
    case PlanOutcome::BadSchedule:
        return QStringLiteral("结束日期不能早于起始日期！");
    case PlanOutcome::NoSuchCategory:
        return QStringLiteral("所选的收支项目或名称已不存在！");
    case PlanOutcome::NoSuchAccount:
        return QStringLiteral("所选的结算账户已不存在！");
    case PlanOutcome::NoSuchTemplate:
        return QStringLiteral("该定期收支已被删除！");
    case PlanOutcome::NeedsCategory:
        return QStringLiteral("该定期收支的收支项目已被删除，请先修改它，选择新的收支项目！");
    case PlanOutcome::Done:
        break;
    }
    return {};
}

// Same order as the items in the editor's unit combo box (天, 周, 个月, 年): a combo index reads a Unit
// from here, and std::find turns a Unit back into an index.
const Unit kUnits[] = {Unit::Day, Unit::Week, Unit::Month, Unit::Year};

} // namespace

// ---- the list of templates

Tdqszfrm::Tdqszfrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dqszfrm"));
    setWindowTitle(QStringLiteral("定期收支"));
    auto* note = new QLabel(QStringLiteral("定期收支到期后，登录时会列出，由您确认记账或跳过。"), this);
    note->setStyleSheet(QStringLiteral("color:#808080;"));
    tbl1 = new QTableWidget(0, 9, this);
    tbl1->setObjectName(QStringLiteral("tbl1"));
    tbl1->setHorizontalHeaderLabels(
        {QStringLiteral("收支"), QStringLiteral("收支项目"), QStringLiteral("收支名称"),
         QStringLiteral("金额"), QStringLiteral("结算账户"), QStringLiteral("周期"),
         QStringLiteral("下次日期"), QStringLiteral("状态"), QStringLiteral("备注")});
    tbl1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl1->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl1->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl1->verticalHeader()->hide();
    tbl1->verticalHeader()->setDefaultSectionSize(24);
    // The column widths add up to 910, so the table asks for at least 914 pixels and no column
    // starts cut off.
    const int widths[] = {44, 80, 80, 90, 80, 190, 86, 160, 100};
    int total = 0;
    for (int c = 0; c < 9; ++c) {
        tbl1->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    tbl1->horizontalHeader()->setStretchLastSection(true);
    tbl1->setMinimumSize(total + 4, 320);
    btn1 = new QPushButton(QStringLiteral("添加…"), this);
    btn2 = new QPushButton(QStringLiteral("修改…"), this);
    btn3 = new QPushButton(QStringLiteral("暂停"), this);
    btn4 = new QPushButton(QStringLiteral("删除"), this);
    btn5 = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    int i = 1;
    // Names the four action buttons btn1 to btn4 in this order; btn5 is added after the stretch so
    // that Close sits alone at the right edge.
    for (QPushButton* b : {btn1, btn2, btn3, btn4}) {
        b->setObjectName(QStringLiteral("btn%1").arg(i++));
        buttons->addWidget(b);
    }
    btn5->setObjectName(QStringLiteral("btn5"));
    buttons->addStretch();
    buttons->addWidget(btn5);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(14, 12, 14, 12);
    main->setSpacing(8);
    main->addWidget(note);
    main->addWidget(tbl1);
    main->addLayout(buttons);

    // Every slot runs through ui::guarded; a double-click on a row does the same as the change
    // button.
    connect(tbl1, &QTableWidget::itemSelectionChanged, this, ui::guarded([this] { tbl1Select(); }));
    connect(tbl1, &QTableWidget::cellDoubleClicked, this, ui::guarded([this] { btn2Click(); }));
    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    connect(btn3, &QPushButton::clicked, this, ui::guarded([this] { btn3Click(); }));
    connect(btn4, &QPushButton::clicked, this, ui::guarded([this] { btn4Click(); }));
    connect(btn5, &QPushButton::clicked, this, ui::guarded([this] { reject(); }));
    ui::applyStandardStyle(this);
    // Runs after the connections, so the first fill also sets the buttons through tbl1Select.
    ui::guarded([this] { FormCreate(); })();
}

Tdqszfrm::~Tdqszfrm() = default;

// Reloads every template and keeps the selection by id. A template that is gone falls back to the
// first row, and an empty list selects nothing.
void Tdqszfrm::FormCreate() {
    // current() points into rows_, so the id has to be read before rows_ is replaced on the next
    // line; that pointer is no longer valid afterwards.
    const qint64 selected = current() ? current()->id : 0;
    rows_ = planning::templates(store::dmod1->con1());
    tbl1->setRowCount(int(rows_.size()));
    int select = rows_.empty() ? -1 : 0;
    for (int row = 0; row < int(rows_.size()); ++row) {
        const Template& t = rows_[size_t(row)];
        if (t.id == selected) select = row;
        // The state is paused (with its reason when one is given), running while a next occurrence
        // is left, or ended when `next` is invalid.
        const QString state = t.paused
                                  ? (t.pauseReason.isEmpty() ? QStringLiteral("已暂停")
                                                             : QStringLiteral("已暂停：") + t.pauseReason)
                              : t.next.isValid() ? QStringLiteral("进行中")
                                                 : QStringLiteral("已结束");
        // The next-date column stays blank for a paused template and for one with no occurrence
        // left.
        const QStringList texts = {entries::columnsOf(t.kind).kind,
                                   t.category,
                                   t.subcategory,
                                   t.amount.text(),
                                   t.account,
                                   planning::scheduleText(t.schedule),
                                   t.next.isValid() && !t.paused ? ui::shortDateText(t.next) : QString(),
                                   state,
                                   t.remark};
        // Column 3 (amount) is right-aligned. Column 7 (state) carries a tooltip because a pause
        // reason can be longer than the column, and it is coloured while the template is paused.
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 7) {
                item->setToolTip(texts[c]);
                if (t.paused) item->setForeground(QColor(0xb0, 0x48, 0x2a));
            }
            tbl1->setItem(row, c, item);
        }
    }
    // tbl1Select is called directly so the buttons match the new rows even when the selection
    // itself did not change.
    if (select >= 0) tbl1->selectRow(select);
    tbl1Select();
}

// Gives null when no row is current or when the current row is not selected, since Qt can keep a
// current row with nothing selected. The pointer lasts until the next FormCreate.
const Template* Tdqszfrm::current() const {
    const int row = tbl1->currentRow();
    if (row < 0 || size_t(row) >= rows_.size() || tbl1->selectedItems().isEmpty()) return nullptr;
    return &rows_[size_t(row)];
}

void Tdqszfrm::tbl1Select() {
    const Template* t = current();
    // The same button pauses a running template and resumes a paused one; its label follows the
    // selected row.
    btn3->setText(t && t->paused ? QStringLiteral("恢复") : QStringLiteral("暂停"));
    for (QPushButton* b : {btn2, btn3, btn4})
        b->setEnabled(t != nullptr);
}

// A new template has id 0, so the editor adds it. It starts today and takes today's day of the
// month; opened on the 31st it asks for day 31, which the schedule clamps to each shorter month's
// end.
void Tdqszfrm::btn1Click() {
    Template t;
    t.schedule.start = store::clock().today();
    t.schedule.dayOfMonth = t.schedule.start.day();
    Tdqbjfrm dqbjfrm(this, t);
    // The list is reloaded only when the editor was accepted.
    if (ui::dialogs().runModal(dqbjfrm) == QDialog::Accepted) FormCreate();
}

void Tdqszfrm::btn2Click() {
    const Template* t = current();
    if (!t) return ui::warn(QStringLiteral("请先选择一项定期收支！"));
    // The editor keeps its own copy of the template, so the FormCreate that follows can replace
    // rows_ safely.
    Tdqbjfrm dqbjfrm(this, *t);
    if (ui::dialogs().runModal(dqbjfrm) == QDialog::Accepted) FormCreate();
}

void Tdqszfrm::btn3Click() {
    const Template* t = current();
    if (!t) return ui::warn(QStringLiteral("请先选择一项定期收支！"));
    // Asks for the opposite of the current state. Today is passed so that a resume passes over the
    // occurrences that fell within the pause.
    const PlanOutcome o =
        planning::pauseTemplate(store::dmod1->con1(), t->id, !t->paused, store::clock().today());
    if (o != PlanOutcome::Done) ui::warn(outcomeText(o));
    // Reloads even after a refusal, so a template deleted meanwhile drops out of the list.
    FormCreate();
}

void Tdqszfrm::btn4Click() {
    const Template* t = current();
    if (!t) return ui::warn(QStringLiteral("请先选择一项定期收支！"));
    // Names the template by its subcategory, or by its kind when the subcategory is empty after
    // its classification was deleted.
    if (!ui::dialogs().confirm(
            ui::ownTitle(),
            QStringLiteral("确实要删除定期收支“%1 %2”吗？\n已经记账的收支记录不受影响。")
                .arg(t->subcategory.isEmpty() ? entries::columnsOf(t->kind).kind : t->subcategory,
                     t->amount.text()),
            ui::Icon::Question))
        return;
    const PlanOutcome o = planning::deleteTemplate(store::dmod1->con1(), t->id);
    if (o != PlanOutcome::Done) ui::warn(outcomeText(o));
    FormCreate();
}

// ---- the template editor

Tdqbjfrm::Tdqbjfrm(QWidget* owner, const Template& t) : QDialog(owner), t_(t) {
    setObjectName(QStringLiteral("dqbjfrm"));
    setWindowTitle(t.id == 0 ? QStringLiteral("添加定期收支") : QStringLiteral("修改定期收支"));
    // Gives a widget its object name and returns it, so each control is made and named in one
    // line.
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    cbb1 = named(new QComboBox(this), "cbb1");
    cbb1->addItems({QStringLiteral("支出"), QStringLiteral("收入")});
    cbb2 = named(new QComboBox(this), "cbb2");
    cbb3 = named(new QComboBox(this), "cbb3");
    edt1 = named(new QLineEdit(this), "edt1");
    cbb4 = named(new QComboBox(this), "cbb4");
    edt2 = named(new QLineEdit(this), "edt2");
    spn1 = named(new QSpinBox(this), "spn1");
    // Same range (1 to 999) as the schedule's `every`.
    spn1->setRange(1, 999);
    cbb5 = named(new QComboBox(this), "cbb5");
    cbb5->addItems(
        {QStringLiteral("天"), QStringLiteral("周"), QStringLiteral("个月"), QStringLiteral("年")});
    spn2 = named(new QSpinBox(this), "spn2");
    spn2->setRange(1, 31);
    spn2->setSuffix(QStringLiteral(" 日"));
    dtp1 = named(new QDateEdit(this), "dtp1");
    dtp2 = named(new QDateEdit(this), "dtp2");
    for (QDateEdit* d : {dtp1, dtp2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(ui::shortDateFormat());
    }
    rb1 = named(new QRadioButton(QStringLiteral("一直重复"), this), "rb1");
    rb2 = named(new QRadioButton(QStringLiteral("截止日期"), this), "rb2");
    rb3 = named(new QRadioButton(QStringLiteral("重复次数"), this), "rb3");
    spn3 = named(new QSpinBox(this), "spn3");
    // A count of 0 means no limit, so this box starts at 1; unlimited is chosen with rb1 instead.
    spn3->setRange(1, 9999);
    spn3->setSuffix(QStringLiteral(" 次"));
    btn1 = named(new QPushButton(QStringLiteral("确定"), this), "btn1");
    btn2 = named(new QPushButton(QStringLiteral("取消"), this), "btn2");
    btn1->setDefault(true);

    auto* form = new QGridLayout;
    form->setVerticalSpacing(8);
    form->setHorizontalSpacing(8);
    int row = 0;
    // Adds a labelled row with the label as the buddy; an optional second widget shares the row at
    // equal width. `row` is captured by reference and moves down once per call.
    const auto field = [&](const QString& text, QWidget* w, QWidget* extra = nullptr) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        form->addWidget(l, row, 0);
        if (extra) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(w, 1);
            pair->addWidget(extra, 1);
            form->addLayout(pair, row++, 1);
        } else {
            form->addWidget(w, row++, 1);
        }
    };
    field(QStringLiteral("收支类别："), cbb1);
    field(QStringLiteral("收支项目："), cbb2, cbb3);
    field(QStringLiteral("金    额："), edt1);
    field(QStringLiteral("结算账户："), cbb4);
    field(QStringLiteral("备注信息："), edt2);
    {
        auto* every = new QHBoxLayout;
        auto* each = new QLabel(QStringLiteral("每"), this);
        every->addWidget(each);
        every->addWidget(spn1);
        every->addWidget(cbb5);
        every->addWidget(spn2);
        every->addStretch();
        auto* l = new QLabel(QStringLiteral("重复周期："), this);
        l->setBuddy(spn1);
        form->addWidget(l, row, 0);
        form->addLayout(every, row++, 1);
    }
    field(QStringLiteral("起始日期："), dtp1);
    {
        auto* ends = new QGridLayout;
        ends->addWidget(rb1, 0, 0);
        ends->addWidget(rb2, 1, 0);
        ends->addWidget(dtp2, 1, 1);
        ends->addWidget(rb3, 2, 0);
        ends->addWidget(spn3, 2, 1);
        // Aligned to the top so the label lines up with the first radio button.
        form->addWidget(new QLabel(QStringLiteral("结    束："), this), row, 0, Qt::AlignTop);
        form->addLayout(ends, row++, 1);
    }
    form->setColumnMinimumWidth(1, 280);
    auto* hint = new QLabel(QStringLiteral("按月重复时，超过月底的日子按当月最后一天。"), this);
    hint->setStyleSheet(QStringLiteral("color:#808080;"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(14, 12, 14, 12);
    main->setSpacing(10);
    main->addLayout(form);
    main->addWidget(hint);
    main->addLayout(buttons);

    // Fill before connecting: the choices follow the template, not the first entries.
    const QSqlDatabase db = store::dmod1->con1();
    cbb1->setCurrentIndex(t.kind == entries::Kind::Income ? 1 : 0);
    cbb4->addItems(accounts::accountNames(db));
    // findText gives -1 when the account no longer exists, which leaves the box with no selection,
    // so the check in btn1Click asks for an account.
    if (!t.account.isEmpty()) cbb4->setCurrentIndex(cbb4->findText(t.account));
    // Signals are not connected yet, so the category list is filled by calling the handler
    // directly.
    cbb1Change();
    // With the classification deleted the category is empty, and the first category of the kind
    // stays selected.
    if (!t.category.isEmpty()) {
        cbb2->setCurrentIndex(cbb2->findText(t.category));
        cbb2Change();
        cbb3->setCurrentIndex(cbb3->findText(t.subcategory));
    }
    // A new template leaves the amount blank instead of showing its default amount.
    if (t.id != 0) edt1->setText(t.amount.generalText());
    edt2->setText(t.remark);
    spn1->setValue(t.schedule.every);
    cbb5->setCurrentIndex(
        int(std::find(std::begin(kUnits), std::end(kUnits), t.schedule.unit) - std::begin(kUnits)));
    spn2->setValue(t.schedule.dayOfMonth);
    dtp1->setDate(t.schedule.start);
    // When there is no end date, the date box offers one year after the start; the count box
    // likewise offers 12.
    dtp2->setDate(t.schedule.end.isValid() ? t.schedule.end : t.schedule.start.addYears(1));
    spn3->setValue(t.schedule.count > 0 ? t.schedule.count : 12);
    (t.schedule.end.isValid() ? rb2 : t.schedule.count > 0 ? rb3 : rb1)->setChecked(true);
    cbb5Change();

    connect(cbb1, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cbb1Change(); }));
    connect(cbb2, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cbb2Change(); }));
    connect(cbb5, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cbb5Change(); }));
    // Only the end option that is checked can be edited.
    for (QRadioButton* r : {rb1, rb2, rb3})
        connect(r, &QRadioButton::toggled, this, [this] {
            dtp2->setEnabled(rb2->isChecked());
            spn3->setEnabled(rb3->isChecked());
        });
    // Set directly as well, because the radio button was checked before these connections existed.
    dtp2->setEnabled(rb2->isChecked());
    spn3->setEnabled(rb3->isChecked());
    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { reject(); }));
    ui::applyStandardStyle(this);
    edt1->setFocus();
}

Tdqbjfrm::~Tdqbjfrm() = default;

void Tdqbjfrm::cbb1Change() {
    // Blocks cbb2 so that clearing and refilling it do not run cbb2Change once per change; it is
    // called once at the end instead.
    const QSignalBlocker quiet(cbb2);
    cbb2->clear();
    cbb2->addItems(entries::categories(
        store::dmod1->con1(), cbb1->currentIndex() == 1 ? entries::Kind::Income : entries::Kind::Expense));
    cbb2Change();
}

void Tdqbjfrm::cbb2Change() {
    cbb3->clear();
    // With no categories for this kind, the subcategory list stays empty.
    if (cbb2->currentText().isEmpty()) return;
    cbb3->addItems(entries::subcategories(
        store::dmod1->con1(), cbb1->currentIndex() == 1 ? entries::Kind::Income : entries::Kind::Expense,
        cbb2->currentText()));
}

void Tdqbjfrm::cbb5Change() {
    // std::max keeps an index of -1 (no choice) from reading before the start of kUnits.
    spn2->setVisible(kUnits[std::max(0, cbb5->currentIndex())] == Unit::Month);
}

// Checks run in this order: subcategory (which implies a category), account, amount, and end not
// before start. Each refusal keeps the dialog open.
void Tdqbjfrm::btn1Click() {
    if (cbb3->currentText().isEmpty()) return ui::warn(QStringLiteral("请选择收支项目和收支名称！"));
    if (cbb4->currentText().isEmpty()) return ui::warn(QStringLiteral("还没有建立资金账户，请先去添加！"));
    const auto refuseAmount = [this](const QString& text) {
        if (!text.isEmpty()) ui::warn(text);
        edt1->clear();
        edt1->setFocus();
    };
    // Text that is not a number gets a message here; other problems are left to amountCheck.
    if (store::parseAmount(edt1->text()).status == store::AmountStatus::NotNumber)
        return refuseAmount(QStringLiteral("请输入正确的金额！"));
    const std::optional<Money> amount = ui::amountCheck(edt1->text());
    // amountCheck has already warned, so no second message is shown; the box is cleared and
    // focused.
    if (!amount) return refuseAmount(QString());
    if (*amount <= Money()) return refuseAmount(QStringLiteral("金额必须大于零！"));
    if (rb2->isChecked() && dtp2->date() < dtp1->date()) {
        ui::warn(QStringLiteral("结束日期不能早于起始日期！"));
        return dtp2->setFocus();
    }
    // Starts from the copy held by the editor, so the id, the pause state and its reason, and
    // `next` are kept.
    Template t = t_;
    t.kind = cbb1->currentIndex() == 1 ? entries::Kind::Income : entries::Kind::Expense;
    t.category = cbb2->currentText();
    t.subcategory = cbb3->currentText();
    t.amount = *amount;
    t.account = cbb4->currentText();
    t.remark = store::trimmedText(edt2->text());
    t.schedule.every = spn1->value();
    t.schedule.unit = kUnits[std::max(0, cbb5->currentIndex())];
    // A unit other than months stores the start's day; for a start on the 17th and a weekly unit,
    // dayOfMonth becomes 17.
    t.schedule.dayOfMonth = t.schedule.unit == Unit::Month ? spn2->value() : dtp1->date().day();
    t.schedule.start = dtp1->date();
    // Only the end option that is checked is kept; the other is reset to "none" (an invalid date
    // or a count of 0).
    t.schedule.end = rb2->isChecked() ? dtp2->date() : QDate();
    t.schedule.count = rb3->isChecked() ? spn3->value() : 0;
    const QSqlDatabase db = store::dmod1->con1();
    // Id 0 adds the template, any other id changes it; a refusal shows its message and leaves the
    // dialog open.
    const PlanOutcome o = t.id == 0 ? planning::addTemplate(db, t) : planning::changeTemplate(db, t);
    if (o != PlanOutcome::Done) return ui::warn(outcomeText(o));
    accept();
}
