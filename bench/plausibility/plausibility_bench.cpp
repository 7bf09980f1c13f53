// The plausibility check that runs before every report: over a full 1 MiB
// printer memory (1830 daily reports, the whole daily table) and over a full
// cash-register memory (1841 records). The counter "findings" shows the
// memories are sound, so the time is that of a check that finds nothing.
#include <benchmark/benchmark.h>

#include "catalog/device_descriptor.h"
#include "fiscal/cash_plausibility.h"
#include "fiscal/fm_solvar_ev.h"
#include "fiscal/printer_plausibility.h"
#include "support/fm_image_builder.h"
#include "support/record_list_builder.h"

namespace {

// Builds one printer memory and one cash-register record list, each filled to its limit with
// evenly spaced days, and times the matching plausibility check on them. The same flags must be
// used to build the printer memory and to check it, which is why they are shared here. Building
// happens before the timed loops, and the number of findings from the last iteration is published
// as a counter.
const uint32_t kFlags = FLAG_FM_1MEG | FLAG_DATA_STARTSTOP | FLAG_HOMOL_2015;

std::vector<uint8_t> FullPrinterMemory() {
    FmImageBuilder b(0x100000, kFlags);
    b.UniqueSlot(0, "XXBENCH0001");
    const uint32_t start = FmSeconds(2020, 1, 1, 8);
    b.Fiscalisation(start, "5260250274");
    b.VatRatesRecord(start + 60, {0x2300, 0x0800, 0x0500, 0x0000, kVatExempt, kVatUnused, kVatUnused});
    DailyReportRecord r;
    for (int n = 1; n <= FM_SolvarEV::kMaxDailyMark; ++n) {
        // Days start at 08:00, sales end at 20:00 and the report is stored at 21:00, so periods do
        // not overlap and record dates keep rising.
        const uint32_t day = start + 86400u * static_cast<uint32_t>(n);
        for (int k = 0; k < 5; ++k) Cents12(r.sales[k], 12345 * n + k);
        // The total grows with n, so it never falls from one report to the next.
        Cents12(r.grandTotal, 99999 * n);
        r.salesStart = day;
        r.salesEnd = day + 3600 * 12;
        b.Daily(day + 3600 * 13, static_cast<uint16_t>(n), r);
    }
    return b.bytes();
}

FiscalRecordList FullCashMemory() {
    RecordListBuilder b;
    b.At(2019, 1, 1, 8, 0).Fiscalisation(L"NIP 525-000-11-22").VatRates({0x2300, 0x0800, 0x0500,
                                                                         0x0000, 0xEEEE})
        .Currency(L"PLN");
    CashDaily d;
    d.sales = {{"1234567", "45600", "7800", "100", "250", "0", "0"}};
    // The size is tested once per day, and a day with a reset adds two records, so the list can
    // pass the limit by one before the resize trims it.
    for (int n = 1; b.Records().size() < static_cast<size_t>(kRecordPositions); ++n) {
        const FMDateTime day(static_cast<int64_t>(FMDateTime(2019, 0, 2, 21, 0, 0).seconds) +
                             static_cast<int64_t>(n) * 86400);
        // The reset is stamped 07:00, ahead of the day's 21:00 report, to keep the records in time
        // order.
        if (n % 97 == 0) b.At(day.year + 1900, day.month + 1, day.day, 7, 0).RamReset(0x800, 0);
        b.At(day.year + 1900, day.month + 1, day.day, 21, 0).Daily(d);
    }
    FiscalRecordList list = b.Build();
    list.resize(kRecordPositions);
    return list;
}

void BM_PrinterMemory1MiB(benchmark::State& state) {
    const std::vector<uint8_t> memory = FullPrinterMemory();
    size_t findings = 0;
    for (auto _ : state) {
        const PlausibilityFindings f = CheckPrinterMemory(memory.data(), memory.size(), kFlags);
        findings = f.count();
        benchmark::DoNotOptimize(findings);
    }
    // A value other than zero means the built memory has stopped being plausible and the time
    // includes producing findings.
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_PrinterMemory1MiB)->Unit(benchmark::kMillisecond);

void BM_CashRecords1841(benchmark::State& state) {
    const FiscalRecordList records = FullCashMemory();
    size_t findings = 0;
    for (auto _ : state) {
        const PlausibilityFindings f = CheckCashRecords(records, 0);
        findings = f.count();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
    // Confirms that the check ran over the full list.
    state.counters["records"] = static_cast<double>(records.size());
}
BENCHMARK(BM_CashRecords1841)->Unit(benchmark::kMillisecond);

}  // namespace
