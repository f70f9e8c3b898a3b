// The monthly report and the statistics window's print and PDF commands.
#include "exports/monthly_report.h"

#include "exports/export_ui.h"
#include "reports/statistics_ops.h"
#include "store/clock.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/dialogs.h"
#include "ui/footer_grid.h"
#include "ui/guard.h"
#include "ui/window_style.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

using reports::Share;
using store::Money;

namespace exports {

namespace {

// A single hook shared by every statistics window; it stays empty until setPrintDialogHook fills
// it, and an empty hook means the desktop print dialog is used.
PrintDialogHook& printHook() {
    static PrintDialogHook hook;
    return hook;
}

// The report's palette: body text, headings and section rules, table rule lines, and the fill of
// header and total rows.
const QColor kInk(0x20, 0x20, 0x20);
const QColor kGreen(0x2f, 0x7a, 0x57);
const QColor kRule(0xc8, 0xc4, 0xb8);
const QColor kShade(0xf2, 0xf0, 0xea);

// Answers the share with one decimal, e.g. 2500 fen of 10000 gives "25.0%"; a zero whole answers
// "0.0%" instead of dividing by zero.
QString percent(Money part, Money whole) {
    if (whole.isZero()) return QStringLiteral("0.0%");
    return QString::number(100.0 * double(part.fen()) / double(whole.fen()), 'f', 1) + QLatin1Char('%');
}

// Lays the report out in points (1/72 inch) on the device's printable area, page after page.
class ReportPainter {
public:
    // The page size is read in points before painting starts, so width_ and height_ match the
    // coordinates that startPage sets up through its scaling.
    ReportPainter(QPagedPaintDevice& device, const QString& heading) : device_(device), heading_(heading) {
        const QRectF area = device.pageLayout().paintRect(QPageLayout::Point);
        width_ = area.width();
        height_ = area.height();
        // A device that cannot be opened is reported as a FileError, so the print and PDF commands
        // show it as a warning.
        if (!p_.begin(&device)) throw FileError(QStringLiteral("无法开始打印。"));
        startPage();
    }
    // Ending the painter here finishes the device's output, so the painter must be gone before the
    // caller uses the result.
    ~ReportPainter() {
        if (p_.isActive()) p_.end();
    }

    int pages() const { return pages_; }
    qreal width() const { return width_; }
    qreal room() const { return bottom() - y_; }
    QPainter& painter() { return p_; }
    qreal y() const { return y_; }
    void advance(qreal h) { y_ += h; }

    // Starts a part on a new page, unless nothing has been drawn yet on the current page since its
    // running head, so a part never leaves an empty page behind it.
    void newPart() {
        if (!fresh_) {
            device_.newPage();
            ++pages_;
            startPage();
        }
    }
    // Breaks the page only when h points no longer fit above the bottom margin, so whatever
    // follows is never cut by the page edge.
    void ensure(qreal h) {
        if (y_ + h > bottom()) {
            device_.newPage();
            ++pages_;
            startPage();
        }
    }
    // Only used for the first part; it clears fresh_ so the next newPart does break the page.
    void title(const QString& text, const QString& sub) {
        fresh_ = false;
        setFont(20, true);
        p_.setPen(kGreen);
        p_.drawText(QRectF(0, y_, width_, 30), Qt::AlignCenter, text);
        y_ += 34;
        setFont(9, false);
        p_.setPen(kInk);
        p_.drawText(QRectF(0, y_, width_, 14), Qt::AlignCenter, sub);
        y_ += 26;
    }
    void section(const QString& text) {
        // At least 48 points are kept free so a section heading is never left alone at the foot of
        // a page.
        ensure(48);
        fresh_ = false;
        setFont(13, true);
        p_.setPen(kGreen);
        p_.drawText(QRectF(0, y_, width_, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += 22;
        p_.setPen(QPen(kGreen, 1));
        p_.drawLine(QPointF(0, y_), QPointF(width_, y_));
        y_ += 8;
    }
    // A table: its header, rows and an optional total row (bold), columns by share of the width;
    // the first column left, the others right. Runs on over the next page with its header again.
    void table(const QStringList& header, const QList<QStringList>& rows, const QList<qreal>& shares,
               const QStringList& total = {}) {
        fresh_ = false;
        const qreal rowH = 17;
        const auto line = [&](const QStringList& cells, bool bold, bool shaded) {
            if (shaded) p_.fillRect(QRectF(0, y_, width_, rowH), kShade);
            setFont(9.5, bold);
            p_.setPen(kInk);
            qreal x = 0;
            for (int c = 0; c < cells.size() && c < shares.size(); ++c) {
                const qreal w = width_ * shares[c];
                p_.drawText(QRectF(x + 4, y_, w - 8, rowH),
                            (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[c]);
                x += w;
            }
            y_ += rowH;
            p_.setPen(QPen(kRule, 0.5));
            p_.drawLine(QPointF(0, y_), QPointF(width_, y_));
        };
        // The header needs room for itself and two more rows; otherwise the whole table starts on
        // the next page.
        ensure(rowH * 3);
        line(header, true, true);
        // An empty table still shows its header and a "没有记录" line instead of nothing.
        if (rows.isEmpty()) {
            setFont(9.5, false);
            p_.drawText(QRectF(4, y_, width_ - 8, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("没有记录"));
            y_ += rowH;
        }
        for (const QStringList& r : rows) {
            if (y_ + rowH > bottom()) {
                // Asking for a whole page's height can never fit, because y_ is at least 26 after
                // a page starts, so this always breaks the page; the header is then repeated on
                // top.
                ensure(bottom());
                line(header, true, true);
            }
            line(r, false, false);
        }
        // The total row is drawn only when given; the statistics tables in the first part pass
        // none.
        if (!total.isEmpty()) {
            ensure(rowH);
            line(total, true, true);
        }
        // The 14 points below the last rule separate this table from whatever is drawn next.
        y_ += 14;
    }
    // A chart of the statistics window drawn at the given height, as vectors.
    void chart(QChart* chart, qreal h) {
        fresh_ = false;
        // The chart's slot is kept on one page; a missing chart or scene still takes up its
        // height, so the charts after it keep their places.
        ensure(h);
        QGraphicsScene* scene = chart ? chart->scene() : nullptr;
        if (scene) {
            const QSizeF was = chart->size();
            // Laid out at a screen size and scaled into its place, so that its texts keep their
            // proportions to the drawing.
            const QSizeF laid(820, 820 * h / width_);
            chart->resize(laid);
            // The chart lays out its plot, axes and labels when it handles its posted layout request.
            if (chart->layout()) chart->layout()->activate();
            // Posted layout events are handled now, before rendering, so the chart is drawn with
            // the new size and not the old one.
            QCoreApplication::sendPostedEvents();
            const QRectF target(0, y_, width_, h);
            scene->render(&p_, target, chart->mapRectToScene(QRectF(QPointF(0, 0), laid)),
                          Qt::KeepAspectRatio);
            // The chart gets its window size back, so the statistics window is left as it was.
            chart->resize(was);
            if (chart->layout()) chart->layout()->activate();
            p_.setPen(QPen(kRule, 0.5));
            p_.setBrush(Qt::NoBrush);
            p_.drawRect(target);
        }
        y_ += h + 10;
    }

private:
    // Leaves 24 points at the foot of the page for the page number.
    qreal bottom() const { return height_ - 24; }
    void setFont(qreal points, bool bold) {
        QFont f = ui::programFont(10);
        // The painter works in points: a pixel size here is a size in points on paper.
        f.setPixelSize(int(points + 0.5));
        f.setBold(bold);
        p_.setFont(f);
    }
    void startPage() {
        // The transform is reset before scaling, so each new page does not multiply the scale
        // again; at 300 dpi one unit becomes 300/72, about 4.17 device pixels.
        p_.resetTransform();
        const qreal scale = device_.logicalDpiX() / 72.0;
        p_.scale(scale, scale);
        fresh_ = true;
        // A running head and the page number on every page.
        setFont(8, false);
        p_.setPen(QColor(0x80, 0x80, 0x80));
        p_.drawText(QRectF(0, 0, width_, 12), Qt::AlignLeft | Qt::AlignVCenter, heading_);
        p_.drawText(QRectF(0, height_ - 12, width_, 12), Qt::AlignCenter,
                    QStringLiteral("第 %1 页").arg(pages_));
        p_.setPen(QPen(kRule, 0.5));
        p_.drawLine(QPointF(0, 15), QPointF(width_, 15));
        // The content starts at 26 points, below the running head and its rule at 15.
        y_ = 26;
    }

    QPagedPaintDevice& device_;
    QString heading_;
    QPainter p_;
    qreal width_ = 0;
    qreal height_ = 0;
    qreal y_ = 0;
    // Counts the pages begun so far; paintMonthlyReport answers it as the number of pages painted.
    int pages_ = 1;
    // True while only the running head is on the page; each drawing call clears it, and newPart
    // checks it.
    bool fresh_ = true;
};

// Two passes: the whole is summed first, so each row's percentage can be taken of it.
QList<QStringList> shareRows(const std::vector<Share>& shares, Money* whole) {
    *whole = Money();
    for (const Share& s : shares)
        *whole += s.amount;
    QList<QStringList> rows;
    for (const Share& s : shares)
        rows << QStringList{s.name, s.amount.text(), percent(s.amount, *whole)};
    return rows;
}

void shareTable(ReportPainter& r, const QString& caption, const std::vector<Share>& shares) {
    Money whole;
    const QList<QStringList> rows = shareRows(shares, &whole);
    // The total row shows 100.0% only when there are rows; for an empty list that cell stays
    // blank. Rounded row shares need not add up to exactly 100.0.
    r.table({caption, QStringLiteral("金额"), QStringLiteral("占比")}, rows, {0.5, 0.3, 0.2},
            {QStringLiteral("合计"), whole.text(), rows.isEmpty() ? QString() : QStringLiteral("100.0%")});
}

// The list always has six entries in the window's dbcht1 to dbcht6 order, with a null entry for
// each missing view, so paintMonthlyReport can leave the chart pages out.
QList<QChart*> windowCharts(QDialog* window) {
    QList<QChart*> charts;
    for (int i = 1; i <= 6; ++i) {
        auto* view = window->findChild<QChartView*>(QStringLiteral("dbcht%1").arg(i));
        charts << (view ? view->chart() : nullptr);
    }
    return charts;
}

QString reportName(int year, int month) {
    return QStringLiteral("%1年%2月收支报表").arg(year).arg(month);
}

} // namespace

int paintMonthlyReport(QPagedPaintDevice& device, const QSqlDatabase& db, int year, int month,
                       const QList<QChart*>& charts) {
    const reports::Statistics s = reports::loadStatistics(db, year, month);
    // If the month has no entry in s.months, its figures stay the default Totals; if it has
    // several, the last one wins.
    reports::Totals shown;
    for (const reports::MonthTotals& m : s.months)
        if (m.month == month) shown = m.totals;

    ReportPainter r(device, QStringLiteral("云杉 · ") + reportName(year, month));

    // 1. The figures of the month and of its year, and the year month by month.
    r.title(
        reportName(year, month),
        QStringLiteral("制表日期：%1").arg(store::clock().today().toString(QStringLiteral("yyyy-MM-dd"))));
    r.section(QStringLiteral("%1年%2月").arg(year).arg(month));
    r.table({QStringLiteral("项目"), QStringLiteral("金额")},
            {{QStringLiteral("本月收入"), shown.income.text()},
             {QStringLiteral("本月支出"), shown.expense.text()},
             {QStringLiteral("本月结余"), shown.surplus().text()}},
            {0.6, 0.4});
    r.section(QStringLiteral("%1年").arg(year));
    r.table({QStringLiteral("项目"), QStringLiteral("金额")},
            {{QStringLiteral("本年收入"), s.year.income.text()},
             {QStringLiteral("本年支出"), s.year.expense.text()},
             {QStringLiteral("本年结余"), s.year.surplus().text()}},
            {0.6, 0.4});
    {
        QList<QStringList> rows;
        // All twelve months are listed, each taken from s.months the same way as the shown month,
        // so a month without an entry still gets a row.
        for (int m = 1; m <= 12; ++m) {
            reports::Totals t;
            for (const reports::MonthTotals& mt : s.months)
                if (mt.month == m) t = mt.totals;
            rows << QStringList{QStringLiteral("%1月").arg(m), t.income.text(), t.expense.text(),
                                t.surplus().text()};
        }
        r.table(
            {QStringLiteral("月份"), QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("结余")},
            rows, {0.25, 0.25, 0.25, 0.25},
            {QStringLiteral("全年"), s.year.income.text(), s.year.expense.text(), s.year.surplus().text()});
    }

    // 2. The month day by day.
    r.newPart();
    r.section(QStringLiteral("%1年%2月 每日收支").arg(year).arg(month));
    {
        QList<QStringList> rows;
        // The day totals are summed here from the day rows, so the total row matches exactly the
        // days listed.
        reports::Totals sum;
        for (const reports::DayTotals& d : s.days) {
            rows << QStringList{d.day.toString(QStringLiteral("yyyy-MM-dd")), d.totals.income.text(),
                                d.totals.expense.text(), d.totals.surplus().text()};
            sum.income += d.totals.income;
            sum.expense += d.totals.expense;
        }
        r.table({QStringLiteral("日期"), QStringLiteral("收入总额"), QStringLiteral("支出总额"),
                 QStringLiteral("结余")},
                rows, {0.28, 0.24, 0.24, 0.24},
                {QStringLiteral("合计"), sum.income.text(), sum.expense.text(), sum.surplus().text()});
    }

    // 3. Income and expense by Subcategory, the month's and the year's.
    r.newPart();
    r.section(QStringLiteral("%1年%2月 收支分类").arg(year).arg(month));
    shareTable(r, QStringLiteral("收入名称"), s.monthIncome);
    shareTable(r, QStringLiteral("支出名称"), s.monthExpense);
    r.section(QStringLiteral("%1年 收支分类").arg(year));
    shareTable(r, QStringLiteral("收入名称"), s.yearIncome);
    shareTable(r, QStringLiteral("支出名称"), s.yearExpense);

    // 4 and 5. The charts, three to a page.
    const bool withCharts =
        charts.size() >= 6 && std::all_of(charts.cbegin(), charts.cend(), [](QChart* c) { return c; });
    if (withCharts) {
        r.newPart();
        r.section(QStringLiteral("%1年%2月 图表").arg(year).arg(month));
        // Three charts each take h plus a 10-point gap. On A4 with these margins, room is about
        // 690 points after the section heading, so h is about 220 and the three charts fill the
        // page exactly.
        const qreal h = (r.room() - 3 * 10) / 3;
        for (int i : {0, 1, 2})
            r.chart(charts[i], h);
        r.newPart();
        r.section(QStringLiteral("%1年 图表").arg(year));
        // The year page reuses h, since its heading leaves the same room as the month page.
        for (int i : {3, 4, 5})
            r.chart(charts[i], h);
    }
    return r.pages();
}

void writeMonthlyReportPdf(const QString& path, const QSqlDatabase& db, int year, int month,
                           const QList<QChart*>& charts) {
    // The PDF is painted to out.path() and not to path itself; out.commit() is only reached when
    // painting did not throw.
    BesideFile out(path);
    {
        QPdfWriter pdf(out.path());
        pdf.setTitle(reportName(year, month));
        pdf.setCreator(QStringLiteral("云杉"));
        // The resolution only sets the device's pixel density; the layout stays in points, because
        // ReportPainter scales by logicalDpiX/72.
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(42, 36, 42, 36), QPageLayout::Point));
        paintMonthlyReport(pdf, db, year, month, charts);
    }
    out.commit();
}

void setPrintDialogHook(PrintDialogHook hook) {
    printHook() = std::move(hook);
}

void addStatisticsExports(QDialog* window, int year, int month) {
    const QString stem =
        QStringLiteral("%1_%2-%3").arg(window->windowTitle()).arg(year).arg(month, 2, 10, QLatin1Char('0'));
    const std::pair<const char*, const char*> lists[] = {
        {"dbgrdh13", "每日收支"}, {"dbgrdh11", "收入明细"}, {"dbgrdh12", "支出明细"}};
    for (auto [name, what] : lists)
        if (auto* grid = window->findChild<ui::FooterGrid*>(QString::fromLatin1(name))) {
            const QString part = QString::fromUtf8(what);
            // Only the two entry lists, dbgrdh11 and dbgrdh12, add a day to the name; the day list
            // dbgrdh13 does not.
            const bool detail = grid->objectName() != QLatin1String("dbgrdh13");
            // The lambda runs when the export starts, so the day comes from the row that is
            // current at that moment.
            enableListExport(grid, nullptr, [grid, stem, part, detail] {
                // A day's entries carry that day in their name.
                const QString day =
                    detail ? grid->currentRecord().value(QStringLiteral("日期")).toString() : QString();
                // When the current record has no 日期, the name ends with the list's part.
                return stem + QLatin1Char('_') + part + (day.isEmpty() ? QString() : QLatin1Char('_') + day);
            });
        }

    auto* print = new QPushButton(QStringLiteral("打印报表…"), window);
    auto* pdf = new QPushButton(QStringLiteral("导出PDF…"), window);
    print->setObjectName(QStringLiteral("btnPrint"));
    pdf->setObjectName(QStringLiteral("btnPdf"));
    for (QPushButton* b : {print, pdf}) {
        // Turning off auto-default keeps Enter in the window from starting a print or export.
        b->setAutoDefault(false);
        b->setMinimumWidth(b->sizeHint().width() + 12);
    }
    // At the right end of the banner that names the month.
    auto* banner = window->findChild<QWidget*>(QStringLiteral("pnl1"));
    // If the banner is missing or its layout is not a box layout, the buttons are placed by hand
    // in the window's top left corner.
    if (auto* row = banner ? qobject_cast<QBoxLayout*>(banner->layout()) : nullptr) {
        row->addWidget(print);
        row->addWidget(pdf);
    } else {
        print->move(8, 8);
        pdf->move(print->geometry().right() + 8, 8);
    }

    QObject::connect(
        pdf, &QPushButton::clicked, window, ui::guarded([window, year, month] {
            const QString path = chooseSaveFile(
                window, QStringLiteral("导出PDF"),
                QDir(exportFolder()).filePath(safeFileStem(reportName(year, month)) + QStringLiteral(".pdf")),
                QStringLiteral("PDF 文件 (*.pdf)"));
            // An empty path means the chooser was cancelled, so nothing is written.
            if (path.isEmpty()) return;
            // The suffix is checked without regard to case, so "报表.PDF" is kept as it is and "报表"
            // becomes "报表.pdf".
            const QString file = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                                     ? path
                                     : path + QStringLiteral(".pdf");
            try {
                writeMonthlyReportPdf(file, store::dmod1->con1(), year, month, windowCharts(window));
            } catch (const FileError& e) {
                ui::warn(e.text());
                return;
            }
            ui::inform(QStringLiteral("报表已导出到“%1”。").arg(QDir::toNativeSeparators(file)));
        }));
    QObject::connect(print, &QPushButton::clicked, window, ui::guarded([window, year, month] {
                         QPrinter printer(QPrinter::HighResolution);
                         printer.setDocName(reportName(year, month));
                         printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                           QMarginsF(42, 36, 42, 36), QPageLayout::Point));
                         bool go = false;
                         // An installed hook replaces the dialog entirely; its answer decides
                         // whether to print.
                         if (printHook()) {
                             go = printHook()(printer, window);
                         } else {
                             QPrintDialog dialog(&printer, window);
                             dialog.setWindowTitle(QStringLiteral("打印报表"));
                             go = dialog.exec() == QDialog::Accepted;
                         }
                         if (!go) return;
                         try {
                             // The page count answered here is not used; the painter is ended
                             // before this call returns.
                             paintMonthlyReport(printer, store::dmod1->con1(), year, month,
                                                windowCharts(window));
                         } catch (const FileError& e) {
                             ui::warn(e.text());
                         }
                     }));
}

} // namespace exports
