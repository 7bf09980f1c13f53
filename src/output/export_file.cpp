#include "export_file.h"

#include "export_csv.h"
#include "export_json.h"
#include "output/safe_file.h"

std::string DailyExportBytes(const DailyExport& data, ExportFormat format,
                             const wxString& uniqueNumber, const wxString& deviceName) {
    if (format == ExportFormat::Csv) return DailyExportCsv(data);
    return DailyExportJson(data, uniqueNumber, deviceName);
}

SaveResult SaveExportFile(const wxString& path, const std::string& bytes) {
    SafeFileWriter file(path);
    const SaveResult opened = file.Open();
    if (opened != SaveResult::Saved) return opened;
    if (!file.Write(bytes.data(), bytes.size())) return SaveResult::CannotCreate;
    return file.Commit();
}
