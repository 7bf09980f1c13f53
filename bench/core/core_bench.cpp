// Cost of the two value operations every report line pays for: the VAT split
// of a daily total and the text form of an amount.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/bcd.h"
#include "core/vat.h"

namespace {

std::vector<std::vector<uint8_t>> Grosses() {
    std::vector<std::vector<uint8_t>> out;
    const char* texts[] = {"1,00", "123,00", "99999,99", "4999999999,99", "-12,45", "0,03"};
    for (const char* t : texts) {
        uint8_t six[6];
        bcd_from_text(six, nullptr, t, 2, 6);
        std::vector<uint8_t> wide(12);
        bcd_widen(wide.data(), six);
        out.push_back(wide);
    }
    return out;
}

void BM_VatSplit(benchmark::State& state) {
    const auto grosses = Grosses();
    uint8_t tax[6], net[6];
    size_t i = 0;
    for (auto _ : state) {
        VatSplit(tax, net, grosses[i++ % grosses.size()].data(), 0x2300);
        benchmark::DoNotOptimize(tax);
        benchmark::DoNotOptimize(net);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VatSplit);

void BM_BcdToText(benchmark::State& state) {
    bcd_set_decimal_char(',');
    const auto grosses = Grosses();
    char text[BcdTextSize(12)];
    size_t i = 0;
    for (auto _ : state) {
        bcd_to_text(text, grosses[i++ % grosses.size()].data(), 2, 12);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BcdToText);

}  // namespace
