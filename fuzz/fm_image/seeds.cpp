// Writes the seed corpus of fuzz_fm_image: builder images of several layouts
// in the fuzz input form (see fuzz_input.h), directly and through the data
// files.
#include <wx/init.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/device_descriptor.h"
#include "devices/image_file.h"
#include "devices/integrity_record.h"
#include "devices/record_file_text.h"
#include "fuzz_input.h"
#include "support/fm_image_builder.h"
#include "support/record_list_builder.h"

namespace {
using Bytes = std::vector<uint8_t>;

void Write(const std::string& folder, int n, uint8_t mode, uint32_t flags, const Bytes& rest) {
    Bytes input = {mode, static_cast<uint8_t>(flags >> 24), static_cast<uint8_t>(flags >> 16),
                   static_cast<uint8_t>(flags >> 8), static_cast<uint8_t>(flags)};
    input.insert(input.end(), rest.begin(), rest.end());
    const std::string path = folder + "/seed" + std::to_string(n);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
}

// What an input patches in: the image from 0x100 to `used`, then the table
// region the mode names.
Bytes Patch(uint8_t mode, const Bytes& image, size_t used) {
    Bytes rest(image.begin() + 0x100, image.begin() + static_cast<long>(used));
    if (mode & kModeTables) {
        const uint32_t at = TableRegion(mode);
        rest.insert(rest.end(), image.begin() + at, image.begin() + at + kTablePatch);
    }
    return rest;
}

FmImageBuilder Memory(uint32_t size, uint32_t flags) {
    FmImageBuilder b(size, flags);
    b.UniqueSlot(0, "NUABC12345678").WorkModePair(0, 1).WorkModePair(1, 3);
    b.VatRatesRecord(FmSeconds(2015, 1, 1),
                     {0x2300, 0x0800, 0x0500, 0x0000, kVatExempt, kVatUnused, kVatUnused});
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

// The head of an enciphered image file: initialisation vector, class text.
Bytes EncipheredHead(const char* className) {
    Bytes head(kImageFileHeaderSize, 0);
    for (int k = 0; k < 16; ++k) head[k] = static_cast<uint8_t>(0x30 + k);
    std::memcpy(head.data() + 16, className, std::strlen(className));
    return head;
}

void Append(Bytes& to, const std::string& part) {
    to.insert(to.end(), part.begin(), part.end());
}
}  // namespace

// The corpus folder is the last argument (the smoke runner may pass it twice).
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    wxInitializer init;
    const std::string folder = argv[argc - 1];
    const uint32_t flagSets[] = {0,
                                 FLAG_DATA_STARTSTOP | FLAG_ID_SET2,
                                 FLAG_MULTIMODE | FLAG_APTEKA | FLAG_APTEKA_EXT,
                                 FLAG_MULTIMODE | FLAG_BILET_2015,
                                 FLAG_KWITY_PARKING | FLAG_HOMOL_2015,
                                 FLAG_FM_512K_2015 | FLAG_DATA_STARTSTOP};
    // Only the first 45 KiB of an image are used.
    const size_t used = FmImageBuilder::kDefaultDataArea + 0x400;
    int n = 0;
    for (const uint32_t flags : flagSets)
        Write(folder, n++, 0, flags, Patch(0, Memory(0x80000, flags).bytes(), used));
    const FmImageBuilder large = Memory(0x100000, FLAG_FM_1MEG);
    for (const uint8_t region : {5, 6, 7}) {
        const uint8_t mode = kModeLarge | kModeTables | static_cast<uint8_t>(region << 5);
        Write(folder, n++, mode, FLAG_FM_1MEG, Patch(mode, large.bytes(), used));
    }

    // Through the data files: the plain and the enciphered form, and a plain
    // one beside a header file and an integrity record that holds.
    const FmImageBuilder plain = Memory(0x80000, 0);
    const Bytes image = Patch(0, plain.bytes(), used);
    Write(folder, n++, kModeFile, 0, image);
    Bytes enciphered = EncipheredHead("ZentoEV");
    enciphered.insert(enciphered.end(), image.begin(), image.end());
    Write(folder, n++, kModeFile | kModeRaw, 0, enciphered);
    const std::string header = u8"Sklep „Pod Lipą”\r\nul. Długa 1, Łódź\r\n";
    const std::string stem = kFileStem;
    Bytes withFiles = image;
    Append(withFiles, std::string(kPartMark, kPartMarkSize) + header);
    Append(withFiles,
           std::string(kPartMark, kPartMarkSize) + "# saved 2025-03-01 12:00\n" +
               DigestText(image.data(), image.size()) + "  " + stem + ".fm\n" +
               DigestText(reinterpret_cast<const uint8_t*>(header.data()), header.size()) + "  " +
               stem + ".hdr\n");
    Write(folder, n++, kModeFile | kModeHeader, 0, withFiles);
    // A plain image file is known by the test pattern it begins with.
    Write(folder, n++, kModeFile, 0, Bytes(plain.bytes().begin(), plain.bytes().begin() + 0x1000));
    // A cash register's record file where an image file is expected: the
    // sniffing reads its class.
    const FiscalRecordList records = SampleCashRecords();
    const std::string text = RecordFileText(
        L"ABC 12345678", FiscalRecordList(records.begin(), records.begin() + 4), L"KapraEJ");
    Write(folder, n++, kModeFile, 0, Bytes(text.begin(), text.end()));
    return 0;
}
