// Writes the seed corpus of fuzz_fm_image: builder images of several layouts
// in the fuzz input form (see fuzz_input.h).
#include "fuzz_input.h"

#include "catalog/device_descriptor.h"
#include "support/fm_image_builder.h"

#include <cstdio>
#include <string>

namespace {
void Write(const std::string& folder, int n, uint8_t mode, uint32_t flags,
           const std::vector<uint8_t>& image, size_t used) {
    std::vector<uint8_t> input = {mode, static_cast<uint8_t>(flags >> 24),
                                  static_cast<uint8_t>(flags >> 16), static_cast<uint8_t>(flags >> 8),
                                  static_cast<uint8_t>(flags)};
    input.insert(input.end(), image.begin() + 0x100, image.begin() + used);
    if (mode & kModeTables) {
        const uint32_t at = TableRegion(mode);
        input.insert(input.end(), image.begin() + at, image.begin() + at + kTablePatch);
    }
    const std::string path = folder + "/seed" + std::to_string(n);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
}

FmImageBuilder Memory(uint32_t size, uint32_t flags) {
    FmImageBuilder b(size, flags);
    b.UniqueSlot(0, "NUABC12345678").WorkModePair(0, 1).WorkModePair(1, 3);
    b.VatRatesRecord(FmSeconds(2015, 1, 1), {0x2300, 0x0800, 0x0500, 0x0000, kVatExempt,
                                             kVatUnused, kVatUnused});
    b.Fiscalisation(FmSeconds(2015, 1, 2), "5260001234");
    DailyReportRecord r;
    Cents12(r.sales[0], 12300);
    Cents12(r.sales[4], 500);
    Cents12(r.grandTotal, 12800);
    r.receiptCount = 3;
    const int first = b.Daily(FmSeconds(2015, 1, 2), 1, r);
    b.RamReset(FmSeconds(2015, 1, 3), 1, 0x0800, 0);
    Cents12(r.sales[0], 24600);
    r.link = static_cast<uint16_t>(first);
    b.Daily(FmSeconds(2015, 1, 3), 2, r);
    b.Currency(FmSeconds(2015, 2, 1), "EUR");
    b.ReadOnly(FmSeconds(2016, 1, 1));
    Digest20 digest{};
    b.Digest(0, digest).Medium(0, 0x0F).EjClosure(0, 2, 1, FmSeconds(2015, 1, 4), digest, 15);
    b.ResetMark(1).DailyMark(2);
    return b;
}
}  // namespace

// The corpus folder is the last argument (the smoke runner may pass it twice).
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string folder = argv[argc - 1];
    const uint32_t flagSets[] = {0,
                                 FLAG_DATA_STARTSTOP | FLAG_ID_SET2,
                                 FLAG_MULTIMODE | FLAG_APTEKA | FLAG_APTEKA_EXT,
                                 FLAG_MULTIMODE | FLAG_BILET_2015,
                                 FLAG_KWITY_PARKING | FLAG_HOMOL_2015,
                                 FLAG_FM_512K_2015 | FLAG_DATA_STARTSTOP};
    int n = 0;
    for (const uint32_t flags : flagSets) {
        const FmImageBuilder b = Memory(0x80000, flags);  // only its first 45 KiB are used
        Write(folder, n++, 0, flags, b.bytes(), FmImageBuilder::kDefaultDataArea + 0x400);
    }
    const FmImageBuilder large = Memory(0x100000, FLAG_FM_1MEG);
    for (const uint8_t region : {5, 6, 7}) {
        const uint8_t mode = kModeLarge | kModeTables | static_cast<uint8_t>(region << 5);
        Write(folder, n++, mode, FLAG_FM_1MEG, large.bytes(), FmImageBuilder::kDefaultDataArea + 0x400);
    }
    return 0;
}
