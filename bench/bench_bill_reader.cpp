// Reading bills of 10,000 rows: 支付宝's CSV (GB18030), 微信支付's CSV, the same 微信支付 bill as the
// XLSX it comes as today and inside an AES-encrypted ZIP; alone and with proposeAll() for every row,
// which is what the import's preview starts from. The process's peak memory is reported after each.
#include "bench/bench_main.h"
#include "imports/bill_reader.h"
#include "support/generated_bill.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 10000;

// The 微信支付 CSV written again as the XLSX the service sends now: the header on row 17, amounts as
// numbers, times as text.
QByteArray asWorkbook(const QByteArray& csv) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bill.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    const QStringList lines = QString::fromUtf8(csv).split(u'\n');
    lxw_row_t row = 0;
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        // The generator quotes a cell that holds a comma; join its pieces again.
        QStringList cells;
        for (const QString& piece : line.split(u',')) {
            if (!cells.isEmpty() && cells.back().startsWith(u'"') && !cells.back().endsWith(u'"'))
                cells.back() += u',' + piece;
            else
                cells << piece;
        }
        for (int c = 0; c < cells.size(); ++c) {
            QString cell = cells[c].trimmed();
            if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
                cell = cell.mid(1, cell.size() - 2);
            if (cell.isEmpty()) continue;
            if (row > 16 && c == 5 && cell.startsWith(u'¥'))
                worksheet_write_number(sheet, row, lxw_col_t(c), cell.mid(1).toDouble(), nullptr);
            else
                worksheet_write_string(sheet, row, lxw_col_t(c), cell.toUtf8().constData(), nullptr);
        }
        ++row;
    }
    workbook_close(book);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void read(benchmark::State& state, const QByteArray& bytes, const QString& password, bool propose) {
    for (auto _ : state) {
        const imports::ReadResult r = imports::readBill(bytes, password);
        if (r.status != imports::ReadStatus::Ok || int(r.bill.rows.size()) != kRows) {
            state.SkipWithError("the bill did not read");
            break;
        }
        if (propose) benchmark::DoNotOptimize(imports::proposeAll(r.bill));
        benchmark::DoNotOptimize(r);
    }
    state.counters["rows"] = kRows;
    state.counters["bytes"] = double(bytes.size());
    state.counters["peak_rss_MiB"] = bench::peakRssMiB();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const QByteArray alipay = billgen::alipayBill(kRows).bytes;
    const QByteArray wechat = billgen::wechatBill(kRows).bytes;
    const QByteArray xlsx = asWorkbook(wechat);
    const QByteArray zipped =
        billgen::zipArchive({{QStringLiteral("微信支付账单.csv"), wechat}}, QStringLiteral("123456"));
    std::printf("peak memory before reading: %.1f MiB\n", bench::peakRssMiB());

    struct Case {
        const char* name;
        const QByteArray* bytes;
        QString password;
    };
    const Case cases[] = {
        {"Alipay/csv", &alipay, {}},
        {"Wechat/csv", &wechat, {}},
        {"Wechat/xlsx", &xlsx, {}},
        {"Wechat/aes-zip", &zipped, QStringLiteral("123456")},
    };
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((std::string("ReadBill/") + c.name).c_str(), [&c](benchmark::State& s) {
            read(s, *c.bytes, c.password, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("ReadAndPropose/") + c.name).c_str(),
                                     [&c](benchmark::State& s) { read(s, *c.bytes, c.password, true); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
