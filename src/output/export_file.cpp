#include "export_file.h"

#include "export_csv.h"
#include "export_json.h"
#include "core/safe_file.h"

std::string DailyExportBytes(const DailyExport& data, ExportFormat format,
                             const wxString& uniqueNumber, const wxString& deviceName) {
    if (format == ExportFormat::Csv) return DailyExportCsv(data);
    return DailyExportJson(data, uniqueNumber, deviceName);
}

SaveResult SaveExportFile(const wxString& path, const std::string& bytes) {
    return SaveResultOf(WriteFileAtomically(path, bytes.data(), bytes.size(), true));
}
