// Arbitrary bytes as a printer memory image, directly or through the data
// files (image file, header file, integrity record, the sniffing of a saved
// file's form): every query, decoder, totals walk and the plausibility check
// must stay in bounds and end.
#include "fuzz_input.h"

#include "devices/image_cipher.h"
#include "devices/image_file.h"
#include "devices/image_key.h"
#include "devices/integrity_record.h"
#include "devices/saved_class.h"
#include "fiscal/fm_solvar_ev.h"
#include "fiscal/printer_plausibility.h"
#include "fiscal/period_totals.h"
#include "fiscal/rate_set.h"
#include "fiscal/tax_walks.h"
#include "fiscal/vat_rate_lines.h"

#include "support/temp_dir.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {
void Exercise(const FM_SolvarEV& fm) {
    fm.IsValid();
    fm.FiscalisationDate();
    fm.IsReadOnly();
    fm.DailyReportCount();
    fm.CurrentWorkMode();
    for (int s = -1; s <= 5; ++s) fm.UniqueNumberText(s);
    // The side tables sit at fixed places: their first entries and both ends
    // of each range are enough to cover every bound.
    for (const int n : {-1, 0, 1, 2, 3, 150, 199, 200, 201, 1829, 1830, 1831}) {
        fm.DailyDigestText(n);
        fm.DailyMediumByte(n);
        EjClosure c;
        fm.ReadEjClosure(n, c);
        fm.DailyMarked(n);
        fm.ResetMarked(n);
    }

    RateSet rates;
    PeriodTotals totals;
    ReportSection section;
    FMIndexEntry e;
    for (int i = 0; fm.ReadIndexEntry(i, e); ++i) {
        DailyReportRecord record;
        if (fm.DecodeDailyReport(e.dataOffset, record) || e.kind == KIND_DAILY_REPORT)
            totals.AddDailyReport(record, rates, fm.Flags());
        VatRateCode codes[kVatSlotCount];
        if (fm.DecodeVatRates(e.dataOffset, codes)) {
            rates.Update(codes);
            // Set out only where a report sets them out: thousands of
            // sections from one index cost more than the rest of the input.
            if (e.kind == KIND_VAT_RATES) AddVatRateSection(section, codes, &e.date);
        }
        RamResetRecord reset;
        fm.DecodeRamReset(e.dataOffset, reset);
        fm.ReadText(e.dataOffset, FM_SolvarEV::kTextLength);
        fm.CurrencyText(e.dataOffset);
    }
    TaxAccumulator accumulator;
    accumulator.SetExemptIsZero(true);
    AccumulateUpTo(fm, accumulator, -1);
    accumulator.ResetForCurrency();
    uint8_t total[12];
    GrandTotalAtCurrencyChange(fm, FM_SolvarEV::kMaxIndexEntries, total);
}

// One folder for the whole run, removed at its end.
std::string TempBase() {
    static const TempDir dir;
    static const std::string base = [] {
        SetImageKeyConfigPath(dir.WxFile("config.ini"));
        return dir.File(kFileStem);
    }();
    return base;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The head as given, the image bytes after it enciphered in whole blocks.
void WriteEnciphered(const std::string& path, std::string_view part) {
    // The key a load takes: TempBase has set the settings file by now.
    static const ImageKey key = CurrentImageFileKey();
    const std::string_view head = part.substr(0, kImageFileHeaderSize);
    const std::string_view plain = part.substr(head.size());
    const size_t blocks = (plain.size() + kImageFileBlock - 1) / kImageFileBlock;
    std::string file(kImageFileHeaderSize + blocks * kImageFileBlock, '\xFF');
    std::fill_n(file.begin(), kImageFileHeaderSize, '\0');
    file.replace(0, head.size(), head);
    file.replace(kImageFileHeaderSize, plain.size(), plain);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(file.data());
    EncryptCbc(key, bytes, bytes + kImageFileHeaderSize, bytes + kImageFileHeaderSize,
               file.size() - kImageFileHeaderSize);
    WriteFile(path, file);
}

// The plausibility check reads the same bytes under the same flags.
void Check(const uint8_t* image, size_t size, uint32_t flags) {
    const PlausibilityFindings findings = CheckPrinterMemory(image, size, flags);
    if (findings.kept().size() > PlausibilityFindings::kKept) std::abort();
    FindingsText(findings);
}

void Interpret(uint8_t mode, uint32_t flags, const uint8_t* bytes, size_t size) {
    static ImageCanvas canvas;
    if (!(mode & kModeRaw)) {
        const std::vector<uint8_t>& image = canvas.Patched(mode, bytes, size);
        bytes = image.data();
        size = image.size();
    }
    Exercise(FM_SolvarEV(bytes, size, flags));
    Check(bytes, size, flags);
}

// The image file, its header file and its integrity record on disk, read as a
// load reads them; what loads is interpreted like any other bytes.
void ThroughFiles(uint8_t mode, uint32_t flags, std::string_view rest) {
    std::string_view parts[3];
    size_t count = 1;
    parts[0] = rest;
    if (mode & kModeHeader) {
        const std::string_view mark(kPartMark, kPartMarkSize);
        for (; count < 3; ++count) {
            const size_t at = parts[count - 1].find(mark);
            if (at == std::string_view::npos) break;
            parts[count] = parts[count - 1].substr(at + mark.size());
            parts[count - 1] = parts[count - 1].substr(0, at);
        }
    }
    const std::string base = TempBase();
    if (mode & kModeRaw)
        WriteEnciphered(base + ".fm", parts[0]);
    else
        WriteFile(base + ".fm", parts[0]);
    // A part left out is no file.
    const char* const besides[] = {".hdr", ".sha256"};
    for (size_t k = 1; k < 3; ++k) {
        const std::string path = base + besides[k - 1];
        if (k < count)
            WriteFile(path, parts[k]);
        else
            std::remove(path.c_str());
    }
    const wxString path = wxString::FromUTF8(base + ".fm");
    InspectSavedData(path);
    CheckIntegrityRecord(path);
    FMBlob image;
    wxString header;
    int plain = 0;
    if (LoadImage(path, header, image, plain) == LOAD_IMAGE_OK)
        Interpret(static_cast<uint8_t>(mode & ~kModeRaw), flags, image.data(), image.size());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static wxInitializer init(*argc, *argv);
    bcd_set_decimal_char(',');
    return init.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kFuzzHeader) return 0;
    const uint8_t mode = data[0];
    const uint32_t flags =
        static_cast<uint32_t>(data[1]) << 24 | data[2] << 16 | data[3] << 8 | data[4];
    const uint8_t* rest = data + kFuzzHeader;
    const size_t restSize = size - kFuzzHeader;
    if (mode & kModeFile)
        ThroughFiles(mode, flags, std::string_view(reinterpret_cast<const char*>(rest), restSize));
    else
        Interpret(mode, flags, rest, restSize);
    return 0;
}
