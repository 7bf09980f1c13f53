// Loading (and deciphering) a 1 MiB image file, and feeding a tax accumulator
// over a full record index.
#include "devices/image_file.h"
#include "devices/image_key.h"
#include "fiscal/fm_solvar_ev.h"
#include "fiscal/tax_walks.h"

#include "catalog/device_descriptor.h"
#include "support/blob_bytes.h"
#include "support/fm_image_builder.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {
// 1830 daily reports, a rate change every 50 entries, the rest RAM-reset
// companions: 4276 entries, the whole index.
FmImageBuilder FullMemory() {
    FmImageBuilder b(0x100000, FLAG_FM_1MEG);
    b.UniqueSlot(0, "NUBENCH0001");
    int daily = 0;
    DailyReportRecord r;
    for (int i = 0; i < FM_SolvarEV::kMaxIndexEntries; ++i) {
        // Entries lie one hour apart, so dates rise in index order.
        const uint32_t date = FmSeconds(2010, 1, 1) + 3600u * static_cast<uint32_t>(i);
        if (i % 50 == 0) {
            // Rates come first at i = 0, before any daily report. The leading rate then
            // alternates: 0x2200 at 0 and 100, 0x2300 at 50 and 150.
            b.VatRatesRecord(date, {static_cast<VatRateCode>(i % 100 ? 0x2300 : 0x2200), 0x0800,
                                    0x0500, 0x0000, kVatExempt, kVatUnused, kVatUnused});
        } else if (daily < FM_SolvarEV::kMaxDailyMark && i % 2 == 1) {
            // Daily reports take odd positions, which multiples of 50 never occupy, so the 1830th
            // lands at i = 3659 and later odd positions fall through to the plain entry.
            ++daily;
            for (int k = 0; k < 5; ++k) Cents12(r.sales[k], 12345 * daily + k);
            Cents12(r.invoiceSales[0], 500 * daily);
            Cents12(r.grandTotal, 99999 * daily);
            b.Daily(date, static_cast<uint16_t>(daily), r);
        } else {
            b.Entry(date, 0, 0xFFFF, 4);
        }
    }
    return b;
}

void BM_LoadImageFile1MiB(benchmark::State& state) {
    const TempDir dir;
    // Set before the save, so that saving and loading work with the same configuration path inside
    // the temporary folder.
    SetImageKeyConfigPath(dir.WxFile("config.ini"));
    const FMBlob image = Blob(FullMemory().bytes());
    // Aborting here and in the loop prevents a failed save or load from being reported as a fast
    // one.
    if (SaveImage(dir.WxPath(), L"BENCH", 1, image, L"H", L"bench") != SAVE_IMAGE_OK) std::abort();
    for (auto _ : state) {
        FMBlob loaded;
        wxString header;
        int plain = 0;
        if (LoadImage(dir.WxFile("BENCH.fm"), header, loaded, plain) != LOAD_IMAGE_OK) std::abort();
        benchmark::DoNotOptimize(loaded.data());
    }
    // Each iteration counts as 1 MiB, the size of the memory built above, which turns the time
    // into a throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 0x100000);
}
BENCHMARK(BM_LoadImageFile1MiB)->Unit(benchmark::kMillisecond);

void BM_AccumulateUpToFullIndex(benchmark::State& state) {
    const FmImageBuilder b = FullMemory();
    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), FLAG_FM_1MEG);
    // A rejected memory or a shorter index would make the timing meaningless, so it is checked
    // once before the loop.
    if (!fm.IsValid() || fm.IndexEntryCount() != FM_SolvarEV::kMaxIndexEntries) std::abort();
    for (auto _ : state) {
        // A new accumulator for each iteration keeps sums from carrying over.
        TaxAccumulator acc;
        acc.SetExemptIsZero(true);
        AccumulateUpTo(fm, acc, -1);
        benchmark::DoNotOptimize(acc.receiptTax[0].sum);
    }
}
BENCHMARK(BM_AccumulateUpToFullIndex)->Unit(benchmark::kMillisecond);

// Times building the interpreter over bytes prepared beforehand; reading IsValid keeps the result
// in use.
void BM_InterpreterConstruction1MiB(benchmark::State& state) {
    const FmImageBuilder b = FullMemory();
    for (auto _ : state) {
        const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), FLAG_FM_1MEG);
        benchmark::DoNotOptimize(fm.IsValid());
    }
}
BENCHMARK(BM_InterpreterConstruction1MiB)->Unit(benchmark::kMicrosecond);
}  // namespace
