// A 50,000-line report saved as PDF and as text, the way "Zapis raportu"
// and the command-line tool save it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "core/report_lines.h"
#include "core/ui_text.h"
#include "output/report_file.h"

namespace {

// Makes a synthetic report of separators, total lines and label-value lines, then times writing it
// to a temporary file. Both benchmarks go through Save and differ only in the file extension, the
// one input that can select the format.
wxArrayString Report(int count) {
    wxArrayString lines;
    for (int i = 0; i < count; ++i) {
        // The separator test comes first, so an index divisible by both 40 and 97, such as 3880,
        // becomes a separator.
        if (i % 40 == 0)
            lines.Add(SeparatorLine());
        else if (i % 97 == 0)
            lines.Add(PL("SUMA PTU A \x1b\x1bzł") + PL("            23,00"));
        else
            lines.Add(LabelValue(wxString::Format(PL("ŁĄCZNA NALEŻNOŚĆ %d"), i), PL("1234,56"),
                                 ReportLineWidth));
    }
    return lines;
}

void Save(benchmark::State& state, const char* name) {
    const wxArrayString lines = Report(static_cast<int>(state.range(0)));
    // The process id keeps simultaneous runs from writing to the same file.
    const std::string path = "/tmp/bench_output_" + std::to_string(getpid()) + name;
    const wxString target = wxString::FromUTF8(path);
    for (auto _ : state) {
        if (SaveReportFile(target, lines, PL("KASA ŻÓŁW nr 7")) != SaveResult::Saved) {
            state.SkipWithError("save failed");
            break;
        }
    }
    // Items are report lines, not files.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    unlink(path.c_str());
}

void BM_SavePdf(benchmark::State& state) { Save(state, ".pdf"); }
void BM_SaveText(benchmark::State& state) { Save(state, ".txt"); }
BENCHMARK(BM_SavePdf)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveText)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
