// The search window, its lazily read result list and the marking of matches.
#include "search/search_window.h"

#include "entries/entry_correct_window.h"
#include "loans/loan_edit.h"
#include "store/clock.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace search {

namespace {

// The colours of the kinds in the list and the footer, as the main window's figures use them.
QColor kindColor(Kind k) {
    switch (k) {
    case Kind::Income:
        return QColor(0x1f, 0x6a, 0x4a);
    case Kind::Expense:
        return QColor(0xb0, 0x48, 0x2a);
    case Kind::Borrowing:
        return QColor(0x2b, 0x5f, 0x94);
    case Kind::Lending:
        return QColor(0x6b, 0x52, 0x12);
    }
    // A value outside the four kinds gets an invalid QColor.
    return {};
}

// Only A to Z are lowered, by adding 32 to the code ('A' 65 becomes 'a' 97). Every other
// character, Chinese and full-width letters included, stays as it is, so the folded text keeps its
// length and a position in it is the same position in the original. The words are not folded here,
// so a word with an upper-case letter never matches.
QString foldAscii(QString s) {
    for (QChar& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return s;
}

} // namespace

QList<std::pair<int, int>> matchesIn(const QString& text, const QStringList& words) {
    const QString folded = foldAscii(text);
    // One flag per character of the original text; each occurrence of a word sets its characters,
    // so occurrences of different words may overlap.
    QList<bool> marked(text.size(), false);
    // Each search starts one past the last hit, so overlapping occurrences all count: "aa" in
    // "aaa" is found at 0 and 1 and marks all three characters. An empty word is found at 0 but
    // ends its loop before marking anything.
    for (const QString& w : words)
        for (qsizetype at = folded.indexOf(w); at >= 0 && !w.isEmpty(); at = folded.indexOf(w, at + 1))
            for (qsizetype i = at; i < at + w.size(); ++i)
                marked[i] = true;
    QList<std::pair<int, int>> out;
    // Runs of set flags become (start, length) pairs: "rent Rent" with the word "rent" gives (0,4)
    // and (5,4), and the words "ab" and "bc" in "abc" give one pair (0,3).
    for (int i = 0; i < marked.size();) {
        if (!marked[i]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < marked.size() && marked[j])
            ++j;
        out.append({i, j - i});
        i = j;
    }
    return out;
}

HitModel::HitModel(QObject* parent) : QAbstractTableModel(parent) {}
HitModel::~HitModel() = default;

// The reset stays open while the old search is dropped and the new one reads its first screen. If
// either step throws, the reset is still ended, with no rows and no search, before the error goes
// on to the caller. Without a search, canFetchMore() is false.
void HitModel::find(const QSqlDatabase& db, const Filter& filter) {
    beginResetModel();
    rows_.clear();
    search_.reset();
    try {
        search_ = std::make_unique<Search>(db, filter);
        rows_ = search_->next(kScreen);
    } catch (...) {
        search_.reset();
        endResetModel();
        throw;
    }
    endResetModel();
}

// A row already read is checked whatever the limit. The limit only stops further reading: with 60
// rows read, limit 120 reads one more screen and looks on, while limit 60 gives -1 at row 60. A
// fetch that adds nothing, being at the end or failing, also gives -1.
int HitModel::rowOf(Kind kind, qint64 id, int limit) {
    for (int row = 0;; ++row) {
        if (row >= rows_.size()) {
            if (row >= limit || !canFetchMore(QModelIndex())) return -1;
            fetchMore(QModelIndex());
            if (row >= rows_.size()) return -1;
        }
        if (rows_[row].kind == kind && rows_[row].id == id) return row;
    }
}

int HitModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, and no cell has children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int HitModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Rows past those read, or an invalid index, give an empty value.
QVariant HitModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Hit& h = rows_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case Date:
            // The date is held as ISO text and shown in the short format.
            return ui::shortDateText(QDate::fromString(h.date, Qt::ISODate));
        case KindColumn:
            return kindName(h.kind);
        case What:
            // A row without a person but with a category shows "category / subcategory"; any other
            // row shows the person, which may be empty.
            return h.person.isEmpty() && !h.category.isEmpty()
                       ? h.category + QStringLiteral(" / ") + h.subcategory
                       : h.person;
        case Amount:
            return h.amount.text();
        case Account:
            return h.account;
        case Remark:
            return h.remark;
        }
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == Amount ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // Only the kind and amount cells take the kind's colour; the rest keep the palette's text
    // colour.
    if (role == Qt::ForegroundRole && (index.column() == KindColumn || index.column() == Amount))
        return kindColor(h.kind);
    return {};
}

QVariant HitModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* titles[ColumnCount] = {"日期", "种类", "类别 / 借款人", "金额", "结算账户", "备注"};
    return QString::fromUtf8(titles[section]);
}

bool HitModel::canFetchMore(const QModelIndex& parent) const {
    // Further rows come only for the root, while a search exists and has not reached its end; a
    // search dropped after a failed read stops all fetching.
    return !parent.isValid() && search_ && !search_->atEnd();
}

void HitModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    QList<Hit> more;
    try {
        more = search_->next(kScreen);
    } catch (const std::exception& e) {
        // Scrolling is no handler of ours: a failure is reported here and the list ends.
        search_.reset();
        ui::reportError(e);
        return;
    }
    // An empty batch inserts nothing: beginInsertRows needs a last row at or past the first.
    if (more.isEmpty()) return;
    // With 60 rows read and 60 more, rows 60 to 119 are announced.
    beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + more.size() - 1));
    rows_ += more;
    endInsertRows();
}

void MatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    const QList<std::pair<int, int>> found = matchesIn(text, words_);
    // A cell with no match is painted entirely by the base delegate.
    if (found.isEmpty()) return QStyledItemDelegate::paint(painter, option, index);

    // The item is drawn with its text emptied, giving the background, selection and focus, and the
    // text is then drawn over it with its marks.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QRect r =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(3, 0, -3, 0);

    QList<QTextLayout::FormatRange> formats;
    for (const auto& [start, length] : found) {
        QTextLayout::FormatRange f;
        f.start = start;
        f.length = length;
        f.format.setBackground(QColor(0xff, 0xdf, 0x7e));
        f.format.setForeground(QColor(0x1a, 0x1a, 0x1a));
        formats << f;
    }
    QTextLayout layout(text, opt.font);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A line far wider than any cell keeps the text on one line; the clip below cuts it at the
    // cell's edge rather than eliding it.
    line.setLineWidth(1e6);
    layout.endLayout();

    painter->save();
    painter->setClipRect(r);
    const bool selected = opt.state & QStyle::State_Selected;
    // Selected rows take the highlighted text colour so the text stays readable on the selection;
    // the marked ranges keep their own dark foreground.
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The single line is centred vertically in the text rectangle.
    layout.draw(painter, QPointF(r.left(), r.top() + (r.height() - line.height()) / 2));
    painter->restore();
}

} // namespace search

using search::HitModel;
using search::Kind;

Tczjlfrm::Tczjlfrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("czjlfrm"));
    buildForm();
    ui::applyStandardStyle(this);
}

Tczjlfrm::~Tczjlfrm() = default;

void Tczjlfrm::buildForm() {
    setWindowTitle(QStringLiteral("查找记录"));
    auto* top = new QVBoxLayout(this);

    auto* line1 = new QHBoxLayout;
    auto* lbl1 = new QLabel(QStringLiteral("查找："), this);
    edt1 = new QLineEdit(this);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setPlaceholderText(QStringLiteral("备注、类别、账户、借款人或金额，几个词用空格隔开"));
    edt1->setClearButtonEnabled(true);
    lbl1->setBuddy(edt1);
    line1->addWidget(lbl1);
    line1->addWidget(edt1, 1);
    top->addLayout(line1);

    auto* line2 = new QHBoxLayout;
    chk1 = new QCheckBox(QStringLiteral("日期"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    // The pickers stay disabled until the date box is ticked.
    const auto picker = [this](const char* name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(ui::shortDateFormat());
        d->setCalendarPopup(true);
        d->setEnabled(false);
        return d;
    };
    dtp1 = picker("dtp1");
    dtp2 = picker("dtp2");
    const QDate today = store::clock().today();
    // The default range runs from 1 January of the clock's current year to its today.
    dtp1->setDate(QDate(today.year(), 1, 1));
    dtp2->setDate(today);
    line2->addWidget(chk1);
    line2->addWidget(dtp1);
    line2->addWidget(new QLabel(QStringLiteral("至"), this));
    line2->addWidget(dtp2);
    line2->addSpacing(16);
    // The four kind boxes are filled in Kind order, 0 to 3, named chk2 to chk5.
    QCheckBox** kinds[] = {&chk2, &chk3, &chk4, &chk5};
    for (int k = 0; k < search::kKinds; ++k) {
        auto* c = new QCheckBox(search::kindName(Kind(k)), this);
        c->setObjectName(QStringLiteral("chk%1").arg(k + 2));
        c->setChecked(true);
        *kinds[k] = c;
        line2->addWidget(c);
    }
    line2->addSpacing(16);
    chk6 = new QCheckBox(QStringLiteral("金额"), this);
    chk6->setObjectName(QStringLiteral("chk6"));
    edt2 = new QLineEdit(this);
    edt2->setObjectName(QStringLiteral("edt2"));
    edt3 = new QLineEdit(this);
    edt3->setObjectName(QStringLiteral("edt3"));
    for (QLineEdit* e : {edt2, edt3}) {
        e->setEnabled(false);
        e->setFixedWidth(90);
    }
    edt2->setPlaceholderText(QStringLiteral("不限"));
    edt3->setPlaceholderText(QStringLiteral("不限"));
    line2->addWidget(chk6);
    line2->addWidget(edt2);
    line2->addWidget(new QLabel(QStringLiteral("至"), this));
    line2->addWidget(edt3);
    line2->addStretch(1);
    top->addLayout(line2);

    model_ = new HitModel(this);
    delegate_ = new search::MatchDelegate(this);
    tbl1 = new QTableView(this);
    tbl1->setObjectName(QStringLiteral("tbl1"));
    tbl1->setModel(model_);
    tbl1->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl1->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl1->setAlternatingRowColors(true);
    tbl1->verticalHeader()->setDefaultSectionSize(24);
    tbl1->verticalHeader()->setVisible(false);
    tbl1->horizontalHeader()->setStretchLastSection(true);
    // Only the text columns get the marking delegate; date, kind and amount are painted normally.
    for (int c : {HitModel::What, HitModel::Account, HitModel::Remark})
        tbl1->setItemDelegateForColumn(c, delegate_);
    // Widths in Column order, one for each of the six columns.
    const int widths[] = {92, 48, 170, 96, 110, 200};
    for (int c = 0; c < HitModel::ColumnCount; ++c)
        tbl1->setColumnWidth(c, widths[c]);
    // Room for a screenful of results: the standard style fixes the window at its layout's size.
    tbl1->setMinimumSize(840, 380);
    top->addWidget(tbl1, 1);

    auto* footer = new QHBoxLayout;
    lbl2 = new QLabel(this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    lbl2->setStyleSheet(QStringLiteral("font-weight:bold;color:#800000;"));
    footer->addWidget(lbl2);
    footer->addStretch(1);
    // One footer label per kind, coloured as its rows are in the list.
    for (int k = 0; k < search::kKinds; ++k) {
        lblKinds[k] = new QLabel(this);
        lblKinds[k]->setObjectName(QStringLiteral("lblKind%1").arg(k));
        lblKinds[k]->setStyleSheet(QStringLiteral("color:%1;").arg(search::kindColor(Kind(k)).name()));
        footer->addSpacing(12);
        footer->addWidget(lblKinds[k]);
    }
    top->addLayout(footer);
    resize(860, 540);

    tmr1 = new QTimer(this);
    // Every change restarts the single-shot timer, so the search runs 150 ms after the last
    // change.
    tmr1->setSingleShot(true);
    tmr1->setInterval(150);
    connect(tmr1, &QTimer::timeout, this, ui::guarded([this] { tmr1Timer(); }));
    connect(edt1, &QLineEdit::textChanged, this, [this] { changed(); });
    // Toggling a limit both enables its fields and searches again, since the filter now includes
    // or drops it.
    connect(chk1, &QCheckBox::toggled, this, [this](bool on) {
        dtp1->setEnabled(on);
        dtp2->setEnabled(on);
        changed();
    });
    connect(chk6, &QCheckBox::toggled, this, [this](bool on) {
        edt2->setEnabled(on);
        edt3->setEnabled(on);
        changed();
    });
    for (QDateEdit* d : {dtp1, dtp2})
        connect(d, &QDateEdit::dateChanged, this, [this] { changed(); });
    for (QCheckBox* c : {chk2, chk3, chk4, chk5})
        connect(c, &QCheckBox::toggled, this, [this] { changed(); });
    for (QLineEdit* e : {edt2, edt3})
        connect(e, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(tbl1, &QTableView::doubleClicked, this,
            ui::guarded([this](const QModelIndex& index) { tbl1DblClick(index); }));
    // With no search yet, the footer shows the prompt and the per-kind labels show counts and sums
    // from a default Totals.
    showTotals();
}

search::Filter Tczjlfrm::filter() const {
    search::Filter f;
    f.text = edt1->text();
    // With the date box unticked, the filter's from and to are left as default-constructed.
    if (chk1->isChecked()) {
        f.from = dtp1->date();
        f.to = dtp2->date();
    }
    QCheckBox* kinds[] = {chk2, chk3, chk4, chk5};
    for (int k = 0; k < search::kKinds; ++k)
        f.kinds[k] = kinds[k]->isChecked();
    if (chk6->isChecked()) {
        // A limit that is not an amount is no limit: the list follows what has been typed so far.
        const auto limit = [](const QLineEdit* e) -> std::optional<store::Money> {
            const store::AmountParse p = store::parseAmount(e->text());
            // Empty or unparseable text gives no limit on that side: "abc" in the lower field
            // leaves the lower end open.
            if (e->text().trimmed().isEmpty() || !p.ok()) return std::nullopt;
            return p.value;
        };
        f.least = limit(edt2);
        f.most = limit(edt3);
    }
    return f;
}

void Tczjlfrm::changed() {
    // Typing goes on undisturbed: the search runs once the user pauses.
    tmr1->start();
}

void Tczjlfrm::tmr1Timer() {
    findNow();
}

void Tczjlfrm::findNow() {
    // Stopping the timer keeps a pending timeout from running the same search again.
    tmr1->stop();
    const search::Filter f = filter();
    // Each search gets a new serial; totals queued by an earlier search see a different number and
    // are skipped.
    ++serial_;
    model_->find(store::dmod1->con1(), f);
    delegate_->setWords(search::wordsOf(f.text));
    tbl1->viewport()->update();
    // The first row of a non-empty result is selected.
    if (model_->rowCount() > 0) tbl1->selectRow(0);
    // The list shows first; counting every match follows once it has been drawn.
    lbl2->setText(model_->search() && !model_->search()->isEmpty() ? QStringLiteral("正在统计…") : QString());
    // A zero-delay call runs once control returns to the event loop, after the list has been
    // drawn. If searches 3 and 4 are both queued, the call for 3 sees serial 4 and does nothing;
    // only the call for 4 fills the footer.
    QTimer::singleShot(0, this, ui::guarded([this, serial = serial_] {
                           if (serial == serial_) showTotals();
                       }));
}

void Tczjlfrm::showTotals() {
    const search::Search* s = model_->search();
    search::Totals t;
    if (s && !s->isEmpty()) t = s->totals();
    // No search, or an empty one, shows the prompt instead of a count, and the kind labels keep
    // the default Totals.
    const bool none = !s || s->isEmpty();
    lbl2->setText(none ? QStringLiteral("请输入要查找的内容")
                       : QStringLiteral("共计%1条记录").arg(t.count()));
    for (int k = 0; k < search::kKinds; ++k)
        lblKinds[k]->setText(QStringLiteral("%1 %2条 %3")
                                 .arg(search::kindName(Kind(k)))
                                 .arg(t.counts[k])
                                 .arg(t.sums[k].format(u"￥0.00")));
}

void Tczjlfrm::tbl1DblClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The record is read again from the database by kind and id, so the dialog gets its current
    // values, not those in the list.
    const search::Hit hit = model_->hit(index.row());
    const QSqlDatabase db = store::dmod1->con1();
    const QSqlRecord row = search::recordOf(db, hit.kind, hit.id);
    if (row.isEmpty()) {
        ui::warn(QStringLiteral("该记录已不存在！"));
        // A record that is gone is reported and the list is searched again, so it drops out.
        findNow();
        return;
    }
    switch (hit.kind) {
    case Kind::Income: {
        Tupdatesrfrm w(row, this);
        ui::dialogs().runModal(w);
        break;
    }
    case Kind::Expense: {
        Tupdatezcfrm w(row, this);
        ui::dialogs().runModal(w);
        break;
    }
    case Kind::Borrowing: {
        TupdateJRfrm w(this, row);
        ui::dialogs().runModal(w);
        break;
    }
    case Kind::Lending: {
        Tupdatejcfrm w(this, row);
        ui::dialogs().runModal(w);
        break;
    }
    }
    // The record may have changed or gone: the results are read again, standing on it where it still
    // matches.
    const int shown = model_->rowCount();
    findNow();
    // Reading goes as far as the user had scrolled, but at least one screen: with 180 rows shown,
    // up to 180 rows are read again to find the record. If it no longer matches or lies further
    // on, the selection set by findNow() stays.
    const int at = model_->rowOf(hit.kind, hit.id, std::max(shown, HitModel::kScreen));
    if (at >= 0) {
        tbl1->selectRow(at);
        tbl1->scrollTo(model_->index(at, 0));
    }
}
