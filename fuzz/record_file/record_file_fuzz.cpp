// Arbitrary bytes as a cash register's record file, checked and parsed from
// memory (a file per input cost more than the parse): the structural check,
// the parser, every query of the interpreter, the plausibility check and the
// reports of every range kind must stay in bounds and end. The sniffing of a
// saved file's form reads files: fuzz_fm_image covers it, a record file among
// its seeds.
#include "devices/record_file.h"
#include "devices/record_file_audit.h"
#include "fiscal/cash_plausibility.h"
#include "fiscal/cash_report.h"
#include "fiscal/fm_kapra.h"

#include "catalog/device_descriptor.h"

#include <wx/init.h>

#include <cstdlib>
#include <string>

namespace {
void Report(const FM_Kapra& fm, ReportParams params) {
    wxArrayString lines;
    BuildPeriodicReport(fm, lines, params);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static wxInitializer init(*argc, *argv);
    return init.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* chars = reinterpret_cast<const char*>(data);
    // The structural check runs before a load, on any text.
    const RecordFileAudit audit = AuditRecordText(chars, size);
    if (audit.findings.kept().size() > PlausibilityFindings::kKept) std::abort();
    FindingsText(audit.findings);
    FiscalRecordList records;
    wxString unique;
    if (!ParseRecordText(std::string(chars, size), records, unique)) return 0;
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
