// A detailed report by numbers over a 1 MiB printer memory whose index is
// nearly full, at a tenth, half and all of the 1830 daily reports it can hold.
// The cost should grow linearly with the number of daily reports.
#include <benchmark/benchmark.h>

#include "catalog/device_descriptor.h"
#include "fiscal/printer_report.h"
#include "support/fm_image_builder.h"

namespace {

// Fills a printer memory with a chosen number of daily reports plus rate changes, resets, plain
// entries and closures, then times the detailed report over all of them. Report passes the same
// count to the builder and to the number range, so the memory grows with the argument instead of a
// fixed one being read in part. The two benchmarks differ only in the layout flag, which also
// reaches the interpreter through the builder's flags.
FmImageBuilder FullMemory(int dailyReports, uint32_t layoutFlag) {
    FmImageBuilder b(0x100000, FLAG_FM_1MEG | layoutFlag);
    b.UniqueSlot(0, "XXKLV 00012345");
    b.Fiscalisation(FmSeconds(2015, 1, 1, 8), "5260250274");
    b.Currency(FmSeconds(2015, 1, 1, 8, 30), "pln");
    VatRates rates = {0x2300, 0x0800, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt};
    b.VatRatesRecord(FmSeconds(2015, 1, 1, 9), rates);
    // Other records in proportion, so that 1830 reports nearly fill the index.
    const int othersPerReport = 1;
    int resets = 0, closures = 0, lastClosed = 0;
    // Within a day the records go in at two hours, one hour and ten minutes before the report,
    // then at the report itself, so dates keep rising. For 1830 reports the loop makes 18 rate
    // changes and 183 resets, below the cap of 200.
    for (int n = 1; n <= dailyReports; ++n) {
        const uint32_t day = FmSeconds(2015, 1, 2) + static_cast<uint32_t>(n) * 86400u;
        if (n % 100 == 0) {
            rates[0] = rates[0] == 0x2300 ? 0x2200 : 0x2300;
            b.VatRatesRecord(day - 7200, rates);
        }
        if (n % 10 == 0 && resets < 200) b.RamReset(day - 3600, static_cast<uint16_t>(++resets), 0, 0);
        for (int k = 0; k < othersPerReport; ++k) b.Entry(day - 600, 0, 0xFFFF, 0);
        DailyReportRecord d;
        Cents12(d.sales[0], 12300 + n);
        Cents12(d.sales[1], 1080);
        Cents12(d.sales[6], 500);
        Cents12(d.invoiceSales[0], 2460);
        d.receiptCount = 40;
        d.invoiceCount = 1;
        // 16340 is the sum of the fixed amounts above: 12300 + 1080 + 500 + 2460.
        Cents12(d.grandTotal, static_cast<int64_t>(n) * 16340);
        d.salesStart = day - 43200;
        d.salesEnd = day - 600;
        b.Daily(day, static_cast<uint16_t>(n), d);
        // Digest and medium slots count from zero while reports count from one, so report 1 uses
        // slot 0.
        b.Digest(n - 1, Digest20{});
        b.Medium(n - 1, 0x00);
        if (n % 180 == 0) {
            // Each closure covers the 180 reports since the previous one: 1 to 180, then 181 to
            // 360. With 1830 reports there are ten, and the last 30 stay unclosed.
            b.EjClosure(closures++, static_cast<uint16_t>(n), static_cast<uint16_t>(lastClosed + 1),
                        day + 60, Digest20{}, 15);
            lastClosed = n;
        }
    }
    return b;
}

void Report(benchmark::State& state, uint32_t layoutFlag) {
    const int reports = static_cast<int>(state.range(0));
    const FmImageBuilder b = FullMemory(reports, layoutFlag);
    size_t lines = 0;
    for (auto _ : state) {
        const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
        wxArrayString out;
        ReportParams p;
        p.numberFrom = 1;
        p.numberTo = reports;
        p.options = ReportParams::kOptionDetailed;
        const wxString message = BuildPeriodicReport(fm, out, p);
        // A non-empty message signals failure.
        if (!message.empty()) state.SkipWithError("report failed");
        lines = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["entries"] = b.entryCount();
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_StartStopDetailed(benchmark::State& state) { Report(state, FLAG_DATA_STARTSTOP); }
void BM_BasicDetailed(benchmark::State& state) { Report(state, 0); }
BENCHMARK(BM_StartStopDetailed)->Arg(183)->Arg(915)->Arg(1830)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasicDetailed)->Arg(183)->Arg(915)->Arg(1830)->Unit(benchmark::kMillisecond);

}  // namespace
