// The read-only list grid with its footer row.
#include "ui/footer_grid.h"

#include "ui/locale_text.h"

#include "store/db.h"
#include "store/money.h"
#include "ui/guard.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlResult>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

// Footer fill, footer text and grid line colours; a FooterCell's own colours, when valid, take the
// place of the first two in setColumns.
const QColor kFooterBack(0xec, 0xea, 0xe2);
const QColor kFooterText(0x20, 0x20, 0x20);
const QColor kGridLine(0xc8, 0xc4, 0xb8);

// refreshFooter reuses this statement's SQL text, bound values and connection; from Qt 6.5 query()
// takes a Qt::Disambiguated tag, before that it takes none.
QSqlQuery modelQuery(const QSqlQueryModel& m) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return m.query(Qt::Disambiguated);
#else
    return m.query();
#endif
}

// Makes a field name an SQL identifier for SUM(): wraps it in double quotes and doubles any
// inside, so a"b becomes "a""b".
QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The statement without a final top-level ORDER BY: the order does not change a sum or a count,
// and an ordered subquery keeps SQLite from reading the totals off an index. Left whole when
// anything follows that could change the rows (LIMIT) or the parameters (a marker in the order).
QString withoutFinalOrder(const QString& sql) {
    // depth counts open parentheses, so an ORDER inside a subquery is left alone; quote holds the
    // closing character of the quoted text or bracketed name being skipped, and is null outside
    // one.
    int depth = 0;
    qsizetype orderAt = -1;
    QChar quote;
    // True only when word stands at i as a whole word, in any case: a letter, digit or underscore
    // on either side rules it out, so ORDERS or REORDER do not count.
    const auto wordAt = [&](qsizetype i, QLatin1StringView word) {
        if (sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
        const auto boundary = [&](qsizetype j) {
            return j < 0 || j >= sql.size() || !(sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_'));
        };
        return boundary(i - 1) && boundary(i + word.size());
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Inside quoted text nothing counts; a doubled quote as in 'it''s' closes and reopens at
        // once, which comes to the same.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        // A later top-level ORDER replaces an earlier one. Once one is seen, a LIMIT or a marker
        // after it returns the statement whole. Example: SELECT a FROM t WHERE b IN (SELECT c FROM
        // u ORDER BY c) ORDER BY d keeps the inner ORDER and loses the outer one; ORDER BY d LIMIT
        // 5 or ORDER BY ? stays.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            quote = c;
        else if (c == QLatin1Char('['))
            quote = QLatin1Char(']');
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && wordAt(i, QLatin1StringView("ORDER")))
            orderAt = i;
        else if (orderAt >= 0 && (wordAt(i, QLatin1StringView("LIMIT")) || c == QLatin1Char('?') ||
                                  c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')))
            return sql;
    }
    // Everything from the O of the last top-level ORDER on is cut; with none, sql comes back as it
    // was.
    return orderAt >= 0 ? sql.left(orderAt) : sql;
}

// The row indicator: an arrow beside the current row, no row numbers.
class IndicatorHeader : public QHeaderView {
public:
    // Width and row height are fixed, and the proxy's headerData gives no text, so only the arrow
    // drawn in paintSection marks a row.
    explicit IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        setFixedWidth(14);
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultSectionSize(22);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
        QHeaderView::paintSection(p, rect, logicalIndex);
        const auto* table = qobject_cast<const QTableView*>(parent());
        // The header's parent is the table it was made for (FooterGrid passes view_); under any
        // other parent, or for any other row, only the plain section is drawn.
        if (!table || table->currentIndex().row() != logicalIndex) return;
        p->save();
        // The style leaves its own clip and painter state behind after drawing the section.
        p->setClipRect(rect);
        p->setOpacity(1.0);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0x30, 0x30, 0x30));
        const QPointF c = QRectF(rect).center();
        // A right-pointing triangle, 6 pixels wide and 10 high, centred in the section.
        p->drawPolygon(QPolygonF{{c.x() - 3, c.y() - 5}, {c.x() + 3, c.y()}, {c.x() - 3, c.y() + 5}});
        p->restore();
    }
};

} // namespace

// The grid's view of the list: only the shown columns, in their order, so that the view and anything
// reading it (a screen reader walks the table through the view's model) meet exactly the columns
// the user sees. Shows amount columns (fen) under their display formats, right-aligned; the
// vertical header carries no row numbers.
class FormatProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Kept in columns_ order by setColumns and setModel, so an index into fields is also an index
    // into columns_.
    QStringList fields;          // the shown fields, in order
    QHash<int, QString> formats; // by view column
    // entry and source run in parallel and are rebuilt by remap. Example: fields a, b, c over a
    // record whose columns are c, a gives entry 0, 2 and source 1, 0; b, absent from the
    // statement, gets no view column.
    QList<int> entry;            // view column -> index into fields
    QList<int> source;           // view column -> column of the list
    QSet<int> negativeRed;       // view columns of amounts whose values below zero show in red

    // Inside a reset, so the view and FooterGrid read the new columns.
    void setFields(const QStringList& f) {
        beginResetModel();
        fields = f;
        remap(sourceModel());
        endResetModel();
    }
    void setSourceModel(QAbstractItemModel* m) override {
        // Connected before the base class's own handlers: the columns are known again before the
        // view hears of the reset.
        disconnect(remapOnReset_);
        // remap runs before the base class takes the model, so the reset the base emits already
        // meets the new columns.
        remap(m);
        if (m)
            remapOnReset_ =
                connect(m, &QAbstractItemModel::modelReset, this, [this] { remap(sourceModel()); });
        QIdentityProxyModel::setSourceModel(m);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        // A flat list: no children, and as many columns as were mapped, not as many as the source
        // has.
        return parent.isValid() ? 0 : int(source.size());
    }
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override {
        // Rows pass through one for one, so rowCount is the source's.
        if (parent.isValid() || row < 0 || column < 0 || column >= source.size() || row >= rowCount())
            return QModelIndex();
        return createIndex(row, column);
    }
    // The grid is flat, so the parent argument is not needed: the sibling is the index at (row,
    // column).
    QModelIndex sibling(int row, int column, const QModelIndex&) const override { return index(row, column); }
    // View column to record column through source; the row is unchanged.
    QModelIndex mapToSource(const QModelIndex& proxy) const override {
        if (!proxy.isValid() || !sourceModel() || proxy.column() >= source.size()) return QModelIndex();
        return sourceModel()->index(proxy.row(), source[proxy.column()]);
    }
    QModelIndex mapFromSource(const QModelIndex& s) const override {
        if (!s.isValid()) return QModelIndex();
        // A record column that the grid does not show has no view index.
        const qsizetype c = source.indexOf(s.column());
        return c < 0 ? QModelIndex() : createIndex(s.row(), int(c));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Red is judged on the raw fen value (EditRole), not on the text, so an amount of -5 fen
        // is red whatever its format prints.
        if (role == Qt::ForegroundRole && negativeRed.contains(index.column()) &&
            QIdentityProxyModel::data(index, Qt::EditRole).toLongLong() < 0)
            return QColor(Qt::red);
        const auto f = formats.constFind(index.column());
        // A column under kDateColumn holds ISO dates: its display is shortDateText of the parsed
        // date; other roles, and text that does not parse as a date, pass through.
        if (f != formats.cend() && *f == QLatin1String(kDateColumn)) {
            const QVariant v = QIdentityProxyModel::data(index, role);
            if (role != Qt::DisplayRole) return v;
            const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
            return d.isValid() ? shortDateText(d) : v;
        }
        // Any other format marks an amount: its display goes through displayText and it is
        // right-aligned.
        if (f != formats.cend()) {
            if (role == Qt::DisplayRole) return displayText(QIdentityProxyModel::data(index, role), *f);
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Vertical && role == Qt::DisplayRole) return QVariant();
        if (o == Qt::Vertical) return QIdentityProxyModel::headerData(section, o, role);
        // Column titles are the source's own, read at the mapped column.
        if (section < 0 || section >= source.size() || !sourceModel()) return QVariant();
        return sourceModel()->headerData(source[section], o, role);
    }

private:
    // Only a QSqlQueryModel gives a record to match; any other model, or none, leaves the grid
    // with no columns.
    void remap(QAbstractItemModel* m) {
        entry.clear();
        source.clear();
        const auto* q = qobject_cast<QSqlQueryModel*>(m);
        const QSqlRecord rec = q ? q->record() : QSqlRecord();
        for (int i = 0; i < fields.size(); ++i) {
            const int c = rec.indexOf(fields[i]);
            if (c < 0) continue;
            entry << i;
            source << c;
        }
    }
    // The modelReset connection to the current source, dropped when another source is set.
    QMetaObject::Connection remapOnReset_;
};

// A null or invalid value gives empty text rather than a formatted zero; any other is read as a
// whole number of fen and formatted through store::Money.
QString displayText(const QVariant& fen, const QString& format) {
    if (fen.isNull() || !fen.isValid()) return QString();
    return store::Money::fromFen(fen.toLongLong()).format(format);
}

FooterCell FooterCell::staticText(const QString& text) {
    FooterCell c;
    c.kind = Text;
    c.text = text;
    return c;
}

// For Sum and Count, text carries the number format, not the words shown; refreshFooter fills the
// label.
FooterCell FooterCell::sum(const QString& format) {
    FooterCell c;
    c.kind = Sum;
    c.text = format;
    return c;
}

FooterCell FooterCell::count(const QString& format) {
    FooterCell c;
    c.kind = Count;
    c.text = format;
    return c;
}

// These setters return the cell, so calls chain, as in
// FooterCell::sum(f).align(Qt::AlignRight).boldFont(true).
FooterCell& FooterCell::align(Qt::Alignment a) {
    alignment = a;
    return *this;
}

FooterCell& FooterCell::colors(const QColor& text, const QColor& back) {
    color = text;
    background = back;
    return *this;
}

FooterCell& FooterCell::boldFont(bool on) {
    bold = on;
    return *this;
}

FooterGrid::FooterGrid(QWidget* parent) : QWidget(parent) {
    auto* frame = new QVBoxLayout(this);
    // The one-pixel margin shows this widget's own background, set below to the grid line colour,
    // as a frame round the table.
    frame->setContentsMargins(1, 1, 1, 1);
    frame->setSpacing(0);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("view"));
    // A read-only list is one stop on the way through a window: Tab goes on to the next control
    // instead of walking the cells (the arrow keys move the current row).
    view_->setTabKeyNavigation(false);
    view_->setVerticalHeader(new IndicatorHeader(view_));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setWordWrap(false);
    QPalette rows = view_->palette();
    rows.setColor(QPalette::Highlight, QColor(0x2f, 0x7a, 0x57));
    rows.setColor(QPalette::HighlightedText, Qt::white);
    view_->setPalette(rows);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setMinimumSectionSize(16);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    frame->addWidget(view_, 1);

    // The footer sits between the rows and the horizontal scroll bar, so it scrolls with the columns.
    footer_ = new QWidget(this);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setAttribute(Qt::WA_StyledBackground);
    footer_->setStyleSheet(QStringLiteral("#footer{background:%1;border-top:1px solid %2;}")
                               .arg(kFooterBack.name(), kGridLine.name()));
    // Room for one line of text plus padding.
    footer_->setFixedHeight(fontMetrics().height() + 10);
    // footerCorner_ covers the space under the row indicator and footerStrip_ the space under the
    // rows; the footer labels live in the strip.
    footerCorner_ = new QWidget(footer_);
    footerStrip_ = new QWidget(footer_);
    frame->addWidget(footer_);

    // The table's own horizontal bar is always off; this one, under the footer, stands in for it.
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    hbar_->hide();
    frame->addWidget(hbar_);

    QScrollBar* inner = view_->horizontalScrollBar();
    // It copies the inner bar's range and steps and shows only when there is something to scroll:
    // a range of 0 to 0 hides it.
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        hbar_->setRange(min, max);
        hbar_->setPageStep(inner->pageStep());
        hbar_->setSingleStep(inner->singleStep());
        hbar_->setVisible(max > min);
    });
    // The two bars follow each other both ways; setting a slider to the value it already has emits
    // nothing, so this does not loop.
    connect(hbar_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, hbar_, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, this, [this] { placeFooter(); });

    QHeaderView* header = view_->horizontalHeader();
    // A width set while sizing_ is true is the grid's own; any other is the user's drag and is
    // kept in dragged_ under its columns_ index, so it survives a later reset.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!sizing_ && proxy_ && logical < proxy_->entry.size())
            dragged_.insert(proxy_->entry[logical], size);
        placeFooter();
    });
    connect(header, &QHeaderView::sectionMoved, this, [this] { placeFooter(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeFooter(); });
    // A viewport resize changes the width of the footer strip: see eventFilter.
    view_->viewport()->installEventFilter(this);

    QPalette own = palette();
    own.setColor(QPalette::Window, kGridLine);
    setPalette(own);
    setAutoFillBackground(true);
}

FooterGrid::~FooterGrid() {
    // The view outlives this part of the object and keeps signalling while its children go.
    view_->viewport()->removeEventFilter(this);
    view_->horizontalHeader()->disconnect(this);
    view_->horizontalScrollBar()->disconnect(this);
    if (proxy_) proxy_->disconnect(this);
}

// Dragged widths belong to the old columns and are dropped. Each column gets a footer label,
// including one the statement lacks, which placeFooter hides; static texts are set here, sums and
// counts wait for refreshFooter.
void FooterGrid::setColumns(const QList<GridColumn>& columns) {
    columns_ = columns;
    dragged_.clear();
    qDeleteAll(footerLabels_);
    footerLabels_.clear();
    for (const GridColumn& c : columns_) {
        auto* l = new QLabel(footerStrip_);
        l->setAlignment(c.footer.alignment);
        const QColor back = c.footer.background.isValid() ? c.footer.background : kFooterBack;
        const QColor text = c.footer.color.isValid() ? c.footer.color : kFooterText;
        l->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;font-weight:%3;"
                                        "border-right:1px solid %4;padding:0 2px;}")
                             .arg(back.name(), text.name(),
                                  c.footer.bold ? QStringLiteral("bold") : QStringLiteral("normal"),
                                  kGridLine.name()));
        l->setAccessibleDescription(c.field);
        if (c.footer.kind == FooterCell::Text) l->setText(c.footer.text);
        footerLabels_ << l;
    }
    // With a model in place, setFields resets the proxy, and the reset handler lays out the
    // columns and computes the footer again.
    if (proxy_) {
        QStringList fields;
        for (const GridColumn& c : columns_)
            fields << c.field;
        proxy_->setFields(fields); // resets: the columns are laid out again
    } else {
        applyColumns();
    }
}

// The view section showing field, or -1 when the field is not shown or no model was set.
int FooterGrid::section(const QString& field) const {
    if (!proxy_) return -1;
    for (int s = 0; s < proxy_->entry.size(); ++s)
        if (columns_[proxy_->entry[s]].field == field) return s;
    return -1;
}

// A columns_ index to its view section; -1 when that column is not shown.
int FooterGrid::sectionOfColumn(int column) const {
    return proxy_ ? int(proxy_->entry.indexOf(column)) : -1;
}

// The first call creates the proxy with the current fields and wires it up; later calls only swap
// its source.
void FooterGrid::setModel(QSqlQueryModel* model) {
    model_ = model;
    if (!proxy_) {
        proxy_ = new FormatProxy(this);
        for (const GridColumn& c : columns_)
            proxy_->fields << c.field;
        view_->setModel(proxy_);
        // Connected after the view's own handlers: the header has re-read the columns by then.
        // While the view lays out a fresh model, the sizes it sets are not the user's.
        connect(proxy_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { sizing_ = true; });
        // The scope guard clears sizing_ even when modelReset throws, for instance a database
        // error from refreshFooter.
        connect(proxy_, &QAbstractItemModel::modelReset, this, guarded([this] {
                    const auto done = qScopeGuard([this] { sizing_ = false; });
                    modelReset();
                }));
        // Repaints the row indicator so its arrow follows the current row.
        connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged,
                view_->verticalHeader()->viewport(), qOverload<>(&QWidget::update));
    }
    proxy_->setSourceModel(model); // resets the proxy, which lays out the columns and the footer
}

// Columns first, so refreshFooter widens sections that already have their set widths.
void FooterGrid::modelReset() {
    applyColumns();
    refreshFooter();
    // Like every list of the program, a freshly read list stands on its first row.
    if (proxy_ && proxy_->rowCount() > 0) view_->setCurrentIndex(proxy_->index(0, 0));
}

// formats and negativeRed are keyed by view section, so they are rebuilt whenever the mapping may
// have changed; widths come from widthOf, a user's drag first.
void FooterGrid::applyColumns() {
    if (!proxy_) return;
    QHeaderView* header = view_->horizontalHeader();
    proxy_->formats.clear();
    proxy_->negativeRed.clear();
    // These resizes are the grid's own and must not be taken for drags.
    const QScopedValueRollback sizing(sizing_, true);
    for (int s = 0; s < proxy_->entry.size(); ++s) {
        const int i = proxy_->entry[s];
        header->resizeSection(s, widthOf(i));
        if (!columns_[i].displayFormat.isEmpty()) proxy_->formats.insert(s, columns_[i].displayFormat);
        if (negativeRedFields_.contains(columns_[i].field)) proxy_->negativeRed.insert(s);
    }
    placeFooter();
}

// Fields add up and take effect at once; a field not shown now is kept and applies once it is.
void FooterGrid::showNegativeInRed(const QString& field) {
    negativeRedFields_.insert(field);
    applyColumns();
}

void FooterGrid::setFooterShown(bool shown) {
    footer_->setVisible(shown);
}

// isHidden reports the setting itself, so the answer holds even while the grid is not yet on
// screen.
bool FooterGrid::footerShown() const {
    return !footer_->isHidden();
}

void FooterGrid::refreshFooter() {
    // A footer of static texts (or none) computes nothing: no statement to run again.
    if (std::none_of(columns_.cbegin(), columns_.cend(), [](const GridColumn& c) {
            return c.footer.kind == FooterCell::Sum || c.footer.kind == FooterCell::Count;
        }))
        return;
    // One SUM per Sum column, in columns_ order, then COUNT(*) last. Example: amount (Sum), note
    // (Text), rows (Count) give SUM("amount"), COUNT(*); values[0] fills amount and values[1] the
    // count.
    QStringList sums;
    for (const GridColumn& c : columns_)
        if (c.footer.kind == FooterCell::Sum) sums << QStringLiteral("SUM(%1)").arg(quoted(c.field));
    sums << QStringLiteral("COUNT(*)");

    // A value that nothing fills stays null and reads as zero below.
    QVariantList values(sums.size());
    // When footerValues_ is set, it supplies the values in that same order and no statement runs:
    // source stays an empty query with no driver.
    if (footerValues_) {
        const QVariantList given = footerValues_();
        for (int i = 0; i < values.size() && i < given.size(); ++i)
            values[i] = given.at(i);
    }
    const QSqlQuery source = model_ && !footerValues_ ? modelQuery(*model_) : QSqlQuery();
    QString rows = source.lastQuery().trimmed();
    // Trailing semicolons would break the statement once it sits inside FROM ( ).
    while (rows.endsWith(QLatin1Char(';')))
        rows.chop(1);
    if (source.driver() && source.driver()->isOpen() && !rows.isEmpty()) {
        // The aggregate runs on the connection the rows came from: over exactly the same statement,
        // unless the list keeps its totals elsewhere.
        QSqlQuery q(source.driver()->createResult());
        // One row is read once, forward.
        q.setForwardOnly(true);
        // By default SELECT SUM(...), COUNT(*) FROM (the rows' statement less its final ORDER);
        // footerQuery_ runs as given.
        const QString sql = footerQuery_.isEmpty()
                                ? QStringLiteral("SELECT %1 FROM (%2)")
                                      .arg(sums.join(QStringLiteral(", ")), withoutFinalOrder(rows))
                                : footerQuery_;
        // A failed prepare or run throws store::DbError before any label changes.
        if (!q.prepare(sql)) throw store::DbError(q.lastError());
        // The model's values are bound again by position, which holds because withoutFinalOrder
        // never cuts past a marker; footerQuery_ gets none.
        const QVariantList bound = footerQuery_.isEmpty() ? source.boundValues() : QVariantList();
        for (int i = 0; i < bound.size(); ++i)
            q.bindValue(i, bound.at(i));
        if (!q.exec()) throw store::DbError(q.lastError());
        // With no result row, the values stay as footerValues_ gave them, or null.
        if (q.next())
            for (int i = 0; i < values.size(); ++i)
                values[i] = q.value(i);
    }

    // next walks values in the order the SUMs were listed.
    int next = 0;
    for (int i = 0; i < columns_.size(); ++i) {
        const FooterCell& f = columns_[i].footer;
        if (f.kind == FooterCell::Sum)
            footerLabels_[i]->setText(store::Money::fromFen(values[next++].toLongLong()).format(f.text));
    }
    // The count goes through the same money formats as the sums: 3 rows are passed as 300 fen,
    // that is 3 whole units.
    const qint64 count = values.last().toLongLong();
    for (int i = 0; i < columns_.size(); ++i) {
        const FooterCell& f = columns_[i].footer;
        if (f.kind == FooterCell::Count)
            footerLabels_[i]->setText(store::Money::fromFen(count * 100).format(f.text));
    }
    // A column is never narrower than its footer: a total cut short would be a wrong figure.
    QHeaderView* header = view_->horizontalHeader();
    // Widening for the footer must not count as a drag.
    const QScopedValueRollback sizing(sizing_, true);
    for (int i = 0; i < columns_.size(); ++i) {
        const int logical = sectionOfColumn(i);
        if (logical >= 0)
            header->resizeSection(logical, std::max(widthOf(i), footerLabels_[i]->sizeHint().width() + 1));
    }
}

int FooterGrid::widthOf(int column) const {
    // A user's drag wins over the column's set width.
    return dragged_.value(column, columns_[column].width);
}

void FooterGrid::placeFooter() {
    // Labels start after the row indicator when it shows.
    const int left = view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0;
    // Below the footer's one-pixel top border: the strip starts at y 1 and is one pixel shorter.
    const int h = footer_->height() - 1;
    footerCorner_->setGeometry(0, 1, left, h);
    footerStrip_->setGeometry(left, 1, view_->viewport()->width(), h);
    const QHeaderView* header = view_->horizontalHeader();
    for (int i = 0; i < columns_.size(); ++i) {
        const int logical = sectionOfColumn(i);
        QLabel* l = footerLabels_[i];
        // A column the statement lacks, or a hidden section, shows no footer.
        if (logical < 0 || header->isSectionHidden(logical)) {
            l->hide();
            continue;
        }
        // sectionViewportPosition already counts the horizontal scroll, so each label stays under
        // its column and takes its width.
        l->setGeometry(header->sectionViewportPosition(logical), 0, header->sectionSize(logical), h);
        l->show();
    }
}

bool FooterGrid::eventFilter(QObject* watched, QEvent* event) {
    // Every event goes on to the viewport as usual.
    if (watched == view_->viewport() && event->type() == QEvent::Resize) placeFooter();
    return QWidget::eventFilter(watched, event);
}

void FooterGrid::setListName(const QString& name) {
    // The name a screen reader gives the list.
    view_->setAccessibleName(name);
}

QString FooterGrid::footerText(const QString& field) const {
    // The first column with that field; empty text when there is none.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field == field) return footerLabels_[i]->text();
    return QString();
}

int FooterGrid::currentRow() const {
    const QModelIndex idx = view_->currentIndex();
    // -1 when no row is current.
    return idx.isValid() ? idx.row() : -1;
}

// Values are compared in EditRole with QVariant equality; the found row becomes current and true
// is returned.
bool FooterGrid::seekRow(const QString& field, const QVariant& value) {
    if (!proxy_ || !model_) return false;
    const int column = 0;
    const int at = model_->record().indexOf(field);
    // A field the statement lacks gives at < 0, which skips the search.
    for (int row = 0; at >= 0; ++row) {
        // A QSqlQueryModel may hold only part of its rows; fetchMore reads on, and the search ends
        // when nothing more comes.
        if (row >= model_->rowCount()) {
            if (!model_->canFetchMore()) break;
            model_->fetchMore();
            if (row >= model_->rowCount()) break;
        }
        if (model_->data(model_->index(row, at), Qt::EditRole) == value) {
            // Proxy rows are model rows, so the row number carries over; column 0 is the first
            // shown column.
            view_->setCurrentIndex(proxy_->index(row, column));
            return true;
        }
    }
    // Not found: back to the first row, if any, and false.
    if (proxy_->rowCount() > 0) view_->setCurrentIndex(proxy_->index(0, column));
    return false;
}

QSqlRecord FooterGrid::currentRecord() const {
    const int row = currentRow();
    // No current row or no model gives an empty record; otherwise a copy of the model's record
    // filled from the current row.
    if (row < 0 || !model_) return QSqlRecord();
    // Through data(), which a model that reads its rows on demand answers.
    QSqlRecord rec = model_->record();
    for (int c = 0; c < rec.count(); ++c)
        rec.setValue(c, model_->data(model_->index(row, c), Qt::EditRole));
    return rec;
}

} // namespace ui
