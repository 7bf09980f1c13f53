#include "cli_export.h"

#include "core/ui_text.h"
#include "output/export_file.h"

int RunCliExport(const CliOptions& o, BaseDevice& reader, ReportParams& params, std::ostream& out,
                 std::ostream& err) {
    DailyExport data;
    if (reader.MakeDailyExport(data, params) != 0) {
        err << (TR("Błąd wykonania raportu: ") + reader.GetErrorText()).utf8_string() << "\n";
        return 1;
    }
    // The command line has a format for every export.
    const std::string bytes = DailyExportBytes(data, *o.format, reader.GetUniqueNumber(),
                                               reader.CatalogDescriptor().devName);
    if (o.outFile.empty()) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return out ? 0 : 1;
    }
    const SaveResult saved = SaveExportFile(o.outFile, bytes);
    if (saved == SaveResult::Saved) return 0;
    err << SaveErrorText(saved).utf8_string() << "\n";
    return 1;
}
