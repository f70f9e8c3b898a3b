// The printable report of a month and its year: the figures, the day table, income and expense by
// Subcategory and the statistics window's six charts, on A4 pages for a printer or a PDF file.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QChart;
class QDialog;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace exports {

// Paints the report on the device, one part per page (a part too long for its page goes on over
// the next): 1 the month's and the year's figures, 2 the day table, 3 income and expense by
// Subcategory, 4 the month's charts, 5 the year's charts. The charts are drawn as vectors from the
// given ones, in the statistics window's order (month income, month expense, days, months, year
// income, year expense); without charts the chart pages are left out. Answers the pages painted.
int paintMonthlyReport(QPagedPaintDevice& device, const QSqlDatabase& db, int year, int month,
                       const QList<QChart*>& charts);

// The report as a PDF file at path, written beside it and then renamed over it.
void writeMonthlyReportPdf(const QString& path, const QSqlDatabase& db, int year, int month,
                           const QList<QChart*>& charts);

// The print dialog: by default the desktop's; tests install their own. True to print.
using PrintDialogHook = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrintDialogHook(PrintDialogHook hook);

// Gives the statistics window "打印报表…" and "导出PDF…", and "导出…" on its three lists.
void addStatisticsExports(QDialog* window, int year, int month);

} // namespace exports
