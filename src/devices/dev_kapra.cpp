#include "dev_kapra.h"

#include "driver_library.h"
#include "record_file.h"

#include "fiscal/cash_report.h"
#include "fiscal/fm_kapra.h"

DevKapra::DevKapra(const DeviceDescriptor& descriptor, int fromFile) : BaseDevice(descriptor) {
    if (!fromFile && !EnsureDriverLibrary(DriverLibrary::Kelvor))
        DriverLibraryFailed(DriverLibrary::Kelvor);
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
    return SaveRecordFile(directory, GetUniqueNumber(), overwrite, records, headerText,
                          catalogDescriptor.className);
}

int DevKapra::LoadData(const wxString& path) {
    errorCode = LoadRecordFile(path, records, uniqueNumber, headerText);
    // Files saved by earlier versions may hold the records in answer order.
    if (errorCode == 0) SortByPosition(records);
    return errorCode;
}

int DevKapra::MakeReport(wxArrayString& lines, ReportParams& params) {
    const FM_Kapra fm(records, catalogDescriptor.flags, uniqueNumber);
    params.headerText = headerText;
    wxArrayString report;
    return FinishReport(BuildPeriodicReport(fm, report, params), report, lines);
}
