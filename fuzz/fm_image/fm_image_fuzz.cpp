// Arbitrary bytes as a printer memory image (directly, or through the image
// file loader): every query, decoder and totals walk must stay in bounds and
// end.
#include "fuzz_input.h"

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

#include <cstdio>
#include <cstdlib>
#include <string>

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
            AddVatRateSection(section, codes, &e.date);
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
        return dir.File("image");
    }();
    return base;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}
// The plausibility check reads the same bytes under the same flags.
void Check(const uint8_t* image, size_t size, uint32_t flags) {
    const PlausibilityFindings findings =
        CheckPrinterMemory(image, size, flags);
    if (findings.kept().size() > PlausibilityFindings::kKept) std::abort();
    FindingsText(findings);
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
    const uint32_t flags = static_cast<uint32_t>(data[1]) << 24 | data[2] << 16 | data[3] << 8 | data[4];
    const uint8_t* rest = data + kFuzzHeader;
    const size_t restSize = size - kFuzzHeader;

    if (mode & kModeFile) {
        const std::string base = TempBase();
        WriteFile(base + ".fm", rest, restSize);
        // The same bytes as header file and integrity record: both are
        // outside input too.
        if (mode & kModeHeader) {
            WriteFile(base + ".hdr", rest, restSize);
            WriteFile(base + ".sha256", rest, restSize);
        } else {
            std::remove((base + ".hdr").c_str());
            std::remove((base + ".sha256").c_str());
        }
        InspectSavedData(wxString::FromUTF8(base + ".fm"));
        CheckIntegrityRecord(wxString::FromUTF8(base + ".fm"));
        FMBlob image;
        wxString header;
        int plain = 0;
        if (LoadImage(wxString::FromUTF8(base + ".fm"), header, image, plain) == LOAD_IMAGE_OK) {
            Exercise(FM_SolvarEV(image.data(), image.size(), flags));
            Check(image.data(), image.size(), flags);
        }
        return 0;
    }
    if (mode & kModeRaw) {
        Exercise(FM_SolvarEV(rest, restSize, flags));
        Check(rest, restSize, flags);
        return 0;
    }
    const std::vector<uint8_t> image = PatchedImage(mode, rest, restSize);
    Exercise(FM_SolvarEV(image.data(), image.size(), flags));
    Check(image.data(), image.size(), flags);
    return 0;
}
