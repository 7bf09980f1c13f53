// Exporting every daily report of a full printer memory (1830 reports, a
// rate change every 100 days, invoices) as CSV and as JSON: the walk over the
// memory plus the writer, as the window and kelvorro-cli do it.
#include <benchmark/benchmark.h>

#include "fiscal/daily_figures.h"
#include "output/export_file.h"
#include "support/fm_image_builder.h"

#include "catalog/device_descriptor.h"

namespace {

constexpr int kReports = 1830;

FmImageBuilder FullMemory() {
    FmImageBuilder b(0x100000, FLAG_FM_1MEG);
    b.UniqueSlot(0, "XXKLV 00012345");
    b.Fiscalisation(FmSeconds(2015, 1, 1, 8), "5260250274");
    b.Currency(FmSeconds(2015, 1, 1, 8, 30), "PLN");
    VatRates rates = {0x2300, 0x0800, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt};
    b.VatRatesRecord(FmSeconds(2015, 1, 1, 9), rates);
    for (int n = 1; n <= kReports; ++n) {
        const uint32_t day = FmSeconds(2015, 1, 2) + static_cast<uint32_t>(n) * 86400u;
        if (n % 100 == 0) {
            rates[0] = rates[0] == 0x2300 ? 0x2200 : 0x2300;
            b.VatRatesRecord(day - 7200, rates);
        }
        DailyReportRecord d;
        Cents12(d.sales[0], 12300 + n);
        Cents12(d.sales[1], 1080);
        Cents12(d.sales[6], 500);
        Cents12(d.invoiceSales[0], 2460);
        d.receiptCount = 40;
        d.invoiceCount = 1;
        b.Daily(day, static_cast<uint16_t>(n), d);
    }
    return b;
}

void Export(benchmark::State& state, ExportFormat format) {
    const FmImageBuilder b = FullMemory();
    size_t bytes = 0, days = 0;
    for (auto _ : state) {
        const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
        ReportParams p;
        p.numberFrom = 1;
        p.numberTo = kReports;
        DailyExport data;
        if (!CollectDailyFigures(fm, p, data).empty()) state.SkipWithError("export failed");
        const std::string text = DailyExportBytes(data, format, L"KLV 00012345", L"ZENTO 1.0");
        bytes = text.size();
        days = data.days.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["days"] = static_cast<double>(days);
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The walk alone, to tell it from the writers.
void BM_CollectOnly(benchmark::State& state) {
    const FmImageBuilder b = FullMemory();
    for (auto _ : state) {
        const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
        ReportParams p;
        p.numberFrom = 1;
        p.numberTo = kReports;
        DailyExport data;
        if (!CollectDailyFigures(fm, p, data).empty()) state.SkipWithError("export failed");
        benchmark::DoNotOptimize(data);
    }
}

void BM_ExportCsv(benchmark::State& state) {
    Export(state, ExportFormat::Csv);
}
void BM_ExportJson(benchmark::State& state) {
    Export(state, ExportFormat::Json);
}
BENCHMARK(BM_CollectOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMillisecond);

}  // namespace
