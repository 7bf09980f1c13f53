// Exporting every daily report of a full printer memory (1830 reports, rate
// changes, invoices, a currency change) as CSV and as JSON, and its figures
// per month and rate, alone and for ten such memories summed: the walk over
// the memory plus the writer, as the window and kelvorro-cli do it.
#include <benchmark/benchmark.h>

#include "fiscal/daily_figures.h"
#include "output/export_file.h"
#include "support/export_memories.h"

#include <string>
#include <vector>

namespace {

constexpr int kReports = 1830;

FmImageBuilder FullMemory() {
    return FullExportMemory("KLV 00012345", "5260250274");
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
// Collect each memory, then the figures per month and rate as CSV; with
// several memories of one taxpayer also their sum.
void ByRate(benchmark::State& state, const std::vector<FmImageBuilder>& memories, bool sum) {
    size_t bytes = 0;
    for (auto _ : state) {
        DeviceExports devices;
        for (const FmImageBuilder& b : memories) {
            const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
            ReportParams p;
            p.numberFrom = 1;
            p.numberTo = kReports;
            devices.emplace_back();
            if (!CollectDailyFigures(fm, p, devices.back().data).empty())
                state.SkipWithError("export failed");
        }
        const std::string text = ByRateExportBytes(devices, ExportFormat::Csv, sum);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ByRateOneMemory(benchmark::State& state) {
    ByRate(state, {FullMemory()}, false);
}

void BM_ByRateTenMemoriesSummed(benchmark::State& state) {
    std::vector<FmImageBuilder> memories;
    for (uint32_t n = 0; n < 10; ++n)
        memories.push_back(
            FullExportMemory("KLV 0001234" + std::to_string(n), "5260250274", n + 1));
    ByRate(state, memories, true);
}

BENCHMARK(BM_CollectOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByRateOneMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByRateTenMemoriesSummed)->Unit(benchmark::kMillisecond);

}  // namespace
