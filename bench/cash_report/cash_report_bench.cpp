// A full cash-register memory (1841 records: daily reports with RAM resets,
// kind-8 marks and rate changes among them): the detailed report over all of
// it and over a tenth, and its record file saved and loaded.
#include <benchmark/benchmark.h>

#include "devices/record_file.h"
#include "fiscal/cash_report.h"
#include "support/record_list_builder.h"
#include "support/temp_dir.h"

#include <wx/filename.h>

namespace {

// Builds one full cash-register record list and times three jobs on it: the detailed periodic
// report, saving the list as a record file and loading that file back. FullMemory starts with a
// fiscalisation, rates and currency, then adds days until the list is full. Each benchmark builds
// it before its timed loop, so the cost of the builder stays out of the figures. The load
// benchmark also writes its file first, and that file must carry the name the loop opens.
FiscalRecordList FullMemory() {
    RecordListBuilder b;
    b.At(2019, 1, 1, 8, 0).Fiscalisation(L"NIP 525-000-11-22").VatRates({0x2300, 0x0800, 0x0500,
                                                                         0x0000, 0xEEEE})
        .Currency(L"PLN");
    CashDaily d;
    d.sales = {{"1234567", "45600", "7800", "100", "250", "0", "0"}};
    d.receipts = 140;
    d.cancelled = 1;
    d.cancelledAmount = "990";
    // One pass can add up to four records (reset, mark, rates, daily), so the list may end
    // slightly past the limit, and the resize below cuts it to exactly kRecordPositions.
    for (int n = 1; b.Records().size() < static_cast<size_t>(kRecordPositions); ++n) {
        // The constructor takes the full year and a zero-based month, while the fields read back
        // count years from 1900, hence the +1900 and +1. For n = 1 this gives 3 January 2019.
        const FMDateTime day(static_cast<int64_t>(FMDateTime(2019, 0, 2, 21, 0, 0).seconds) +
                             static_cast<int64_t>(n) * 86400);
        b.At(day.year + 1900, day.month + 1, day.day, 7, 0);
        if (n % 97 == 0) b.RamReset(0x800, 0).Kind8();
        if (n % 365 == 0) b.VatRates({0x2300, 0x0800, 0x0500, 0x0000, 0xEEEE, 0x2300});
        b.At(day.year + 1900, day.month + 1, day.day, 21, 0).Daily(d);
    }
    FiscalRecordList list = b.Build();
    list.resize(kRecordPositions);
    return list;
}

void DetailedReport(benchmark::State& state) {
    const FiscalRecordList list = FullMemory();
    const FM_Kapra fm(list, 0, L"ABC 12345678");
    // Integer division rounds down: with 1785 reports an argument of 10 would select numbers 1 to
    // 178.
    const int reports = fm.DailyReportCount() * static_cast<int>(state.range(0)) / 100;
    size_t lines = 0;
    for (auto _ : state) {
        wxArrayString out;
        ReportParams p;
        p.numberFrom = 1;
        p.numberTo = reports;
        p.options = ReportParams::kOptionDetailed;
        BuildPeriodicReport(fm, out, p);
        lines = out.size();
    }
    state.counters["reports"] = reports;
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(DetailedReport)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void RecordFileSave(benchmark::State& state) {
    const FiscalRecordList list = FullMemory();
    const TempDir dir;
    for (auto _ : state)
        SaveRecordFile(dir.WxPath(), L"ABC 12345678", 1, list, L"&cSKLEP", L"KapraEJ");
    state.counters["file_bytes"] = wxFileName::GetSize(dir.WxFile("ABC 12345678.fm")).ToDouble();
}
BENCHMARK(RecordFileSave)->Unit(benchmark::kMillisecond);

void RecordFileLoad(benchmark::State& state) {
    const TempDir dir;
    SaveRecordFile(dir.WxPath(), L"ABC 12345678", 1, FullMemory(), L"&cSKLEP", L"KapraEJ");
    size_t records = 0;
    for (auto _ : state) {
        FiscalRecordList loaded;
        wxString unique, header;
        LoadRecordFile(dir.WxFile("ABC 12345678.fm"), loaded, unique, header);
        records = loaded.size();
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(RecordFileLoad)->Unit(benchmark::kMillisecond);

}  // namespace
