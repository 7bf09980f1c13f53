// Arbitrary bytes as a cash register's record file: the loader, every query
// of the interpreter and the reports of every range kind must stay in bounds
// and end.
#include "devices/record_file.h"
#include "devices/saved_class.h"
#include "fiscal/cash_plausibility.h"
#include "fiscal/cash_report.h"
#include "fiscal/fm_kapra.h"

#include "catalog/device_descriptor.h"
#include "support/temp_dir.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// One folder for the whole run, removed at its end.
const std::string& TempFile() {
    static const TempDir dir;
    static const std::string path = dir.File("records.fm");
    return path;
}

void Report(const FM_Kapra& fm, ReportParams params) {
    wxArrayString lines;
    BuildPeriodicReport(fm, lines, params);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static wxInitializer init;
    FILE* f = std::fopen(TempFile().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    InspectSavedData(wxString::FromUTF8(TempFile().c_str()));
    FiscalRecordList records;
    wxString unique, header;
    if (LoadRecordFile(wxString::FromUTF8(TempFile().c_str()), records, unique, header) != 0)
        return 0;
    // Both flag sets that switch whole sections.
    const uint32_t flags = size % 2 ? FLAG_KWITY_PARKING | FLAG_HEAD_SEKCJA : FLAG_NO_EJ;
    const FM_Kapra fm(records, flags, unique);
    FindingsText(CheckCashRecords(records, flags));
    fm.FiscalisationDate();
    fm.IsReadOnly();
    const int last = fm.DailyReportCount();
    for (int i = 0; i < fm.Size(); ++i) {
        CashRecordRef ref;
        fm.RecordAt(i, ref);
        DailyReportRecord d;
        fm.DecodeDailyReport(i, d);
        VatRateCode rates[kVatSlotCount];
        fm.DecodeVatRates(i, rates);
        CashRamReset reset;
        fm.DecodeRamReset(i, reset);
        wxString text;
        fm.FirstTextField(i, text);
    }
    ReportParams byNumbers;
    byNumbers.headerText = header;
    byNumbers.numberFrom = 1;
    byNumbers.numberTo = last;
    byNumbers.options = ReportParams::kOptionDetailed;
    Report(fm, byNumbers);
    byNumbers.options = 0;
    Report(fm, byNumbers);
    ReportParams byDates = byNumbers;
    byDates.rangeKind = ReportParams::kByDates;
    byDates.dateFrom = FMDateTime(int64_t{1});
    byDates.dateTo = FMDateTime(FMDateTime::kMaxToSeconds);
    byDates.options = ReportParams::kOptionDetailed;
    Report(fm, byDates);
    return 0;
}
