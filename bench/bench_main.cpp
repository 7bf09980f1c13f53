// Benchmark entry point: wxWidgets must be initialised before any benchmark
// touches wxString conversions or files.
#include <benchmark/benchmark.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    wxInitializer init;
    if (!init.IsOk()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
