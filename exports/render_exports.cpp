// Renders what the exports draw themselves (the render command): the monthly report of the sample
// ledger as a PDF beside the window pictures.
#include "exports/monthly_report.h"
#include "reports/statistics_window.h"
#include "store/clock.h"
#include "store/dmod1.h"
#include "ui/render.h"

#include <QChart>
#include <QChartView>
#include <QDir>

void renderExportsWindows(const ui::RenderContext& ctx) {
    const QDate today = store::clock().today();
    TYFLTJfrm window(nullptr, reports::ShownMonth{today.year(), today.month(), {}, {}});
    QList<QChart*> charts;
    for (int i = 1; i <= 6; ++i)
        charts << window.findChild<QChartView*>(QStringLiteral("dbcht%1").arg(i))->chart();
    exports::writeMonthlyReportPdf(QDir(ctx.outDir).filePath(QStringLiteral("monthly-report.pdf")),
                                   ctx.dm.con1(), today.year(), today.month(), charts);
}
