/*
 * Answers the questions about a cash register's record list, and saves and loads that list. No
 * interpreted result is kept: the count, date, report and export methods each build an FM_Kapra
 * from records, the catalog flags and uniqueNumber, so they follow whatever LoadData or SetRecords
 * last put there. Reports and exports are collected in a local object, and FinishReport or
 * FinishExport decides whether the caller's object changes.
 */
#include "dev_kapra.h"

#include "driver_library.h"
#include "kapra_read.h"
#include "integrity_record.h"
#include "core/ui_text.h"
#include "record_file.h"

#include "core/safe_file.h"
#include "fiscal/cash_plausibility.h"
#include "fiscal/cash_report.h"
#include "fiscal/fm_kapra.h"

#include <wx/filename.h>

#include <algorithm>

DevKapra::DevKapra(const DeviceDescriptor& descriptor, int fromFile) : BaseDevice(descriptor) {
    if (!fromFile && !EnsureDriverLibrary(kLibrary)) DriverLibraryFailed(kLibrary);
}

int DevKapra::GetLastReportNumber() const {
    const FM_Kapra fm(records, catalogDescriptor.flags, uniqueNumber);
    return fm.IsValid() ? fm.DailyReportCount() : 0;
}

FMDateTime DevKapra::GetFiscalisationDate() const {
    const FM_Kapra fm(records, catalogDescriptor.flags, uniqueNumber);
    return fm.IsValid() ? fm.FiscalisationDate() : FMDateTime();
}

int DevKapra::SaveData(const wxString& directory, int overwrite) {
    return SaveDataAs(directory, GetUniqueNumber(), overwrite);
}

int DevKapra::SaveDataAs(const wxString& directory, const wxString& name, int overwrite) {
    const int saved = SaveRecordFileAs(directory, name, uniqueNumber, overwrite, records, headerText,
                                       catalogDescriptor.className);
    // Other codes, such as the one for an existing file with overwrite 0, write no integrity
    // record here, so one already beside that file is left alone.
    if (saved == SAVE_RECORDS_OK || saved == SAVE_RECORDS_HEADER_FAILED)
        WriteIntegrityRecord(wxFileName(directory, SafeFileNameOf(name) + L".fm").GetFullPath(),
                             SavedDeviceOf(catalogDescriptor));
    return saved;
}

PlausibilityFindings DevKapra::CheckData(uint32_t flags) const {
    // Findings from the loaded file's text come first and do not depend on flags, so a file that
    // has any fits no kind in OtherFittingKind either.
    PlausibilityFindings findings = fileFindings;
    findings.Append(CheckCashRecords(records, flags));
    return findings;
}

PartialRead DevKapra::HeldPart() const {
    const size_t open = static_cast<size_t>(std::count(answered.begin(), answered.end(), 0));
    PartialRead part;
    part.percent = answered.empty() ? 0 : KapraProgress(open);
    // The answers take one character per position and no separator follows them, so splitting the
    // body again needs the number of positions.
    part.body.assign(answered.begin(), answered.end());
    part.body += RecordFileText(uniqueNumber, records, catalogDescriptor.className);
    return part;
}

int DevKapra::LoadData(const wxString& path) {
    RecordFileAudit audit;
    errorCode = LoadRecordFile(path, records, uniqueNumber, headerText, &audit);
    errorText.clear();
    if (errorCode == LOAD_RECORDS_INCOMPLETE)
        errorText = wxString::Format(TR("Plik danych jest niekompletny: %d z %lld rekordów"),
                                     static_cast<int>(audit.recordsPresent),
                                     static_cast<long long>(audit.count));
    else if (errorCode == LOAD_RECORDS_BAD_COUNT)
        errorText = audit.countKnown
                        ? wxString::Format(TR("Plik danych jest uszkodzony: liczba rekordów %lld, a "
                                              "pamięć kasy ma %d pozycji"),
                                           static_cast<long long>(audit.count), kRecordPositions)
                        : TR("Plik danych jest uszkodzony: brak liczby rekordów");
    // Every failure leaves here, before fileFindings is replaced, so the findings stay those of
    // the data held before. Codes other than the two above return with an empty errorText.
    if (errorCode != 0) return errorCode;
    fileFindings = std::move(audit.findings);
    // Files saved by earlier versions may hold the records in answer order.
    SortByPosition(records);
    return errorCode;
}

int DevKapra::MakeReport(wxArrayString& lines, ReportParams& params) {
    const FM_Kapra fm(records, catalogDescriptor.flags, uniqueNumber);
    // This changes the caller's params, and has to come before the report is built from them.
    params.headerText = headerText;
    wxArrayString report;
    return FinishReport(BuildPeriodicReport(fm, report, params), report, lines);
}

int DevKapra::MakeDailyExport(DailyExport& out, ReportParams& params) {
    const FM_Kapra fm(records, catalogDescriptor.flags, uniqueNumber);
    DailyExport collected;
    return FinishExport(CollectDailyFigures(fm, params, collected), collected, out);
}
