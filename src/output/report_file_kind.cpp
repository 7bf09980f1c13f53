/*
 * Maps between file names, dialog filters and ReportFileKind. The enum values serve as indexes:
 * the extension table, the filter string and filterIndex follow the enum's order, so a new kind
 * must take the same place in each.
 */
#include "report_file_kind.h"

#include "core/ui_text.h"

#include <wx/filename.h>

namespace {
const char* const kExtensions[] = {"txt", "pdf", "csv", "json", "csv", "json"};
constexpr int kKinds = 6;
constexpr int kByExtension = 4;  // the kinds an extension names by itself
}  // namespace

ReportFileKind ReportFileKindOf(const wxString& path) {
    const wxString ext = wxFileName(path).GetExt().Lower();
    // Starts at 1 because text is the fallback, and stops before 4 because csv and json come again
    // there for the by-rate kinds.
    for (int k = 1; k < kByExtension; ++k)
        if (ext == wxString::FromAscii(kExtensions[k])) return static_cast<ReportFileKind>(k);
    return ReportFileKind::Text;
}

wxString ReportFileFilters() {
    return TR(
        "Pliki tekstowe (*.txt)|*.txt|Pliki PDF (*.pdf)|*.pdf|Pliki CSV (*.csv)|*.csv|"
        "Pliki JSON (*.json)|*.json|Rozliczenie miesięczne CSV (*.csv)|*.csv|"
        "Rozliczenie miesięczne JSON (*.json)|*.json");
}

ReportFileKind SavedFileKind(const wxString& path, int filterIndex) {
    const ReportFileKind kind = ReportFileKindOf(path);
    const bool byRate = filterIndex == static_cast<int>(ReportFileKind::ByRateCsv) ||
                        filterIndex == static_cast<int>(ReportFileKind::ByRateJson);
    if (!byRate) return kind;
    if (kind == ReportFileKind::Csv) return ReportFileKind::ByRateCsv;
    if (kind == ReportFileKind::Json) return ReportFileKind::ByRateJson;
    return kind;
}

bool IsExport(ReportFileKind kind) {
    return kind != ReportFileKind::Text && kind != ReportFileKind::Pdf;
}

bool IsByRate(ReportFileKind kind) {
    return kind == ReportFileKind::ByRateCsv || kind == ReportFileKind::ByRateJson;
}

wxString WithFilterExtension(const wxString& path, int filterIndex) {
    // An index outside the table, such as -1, leaves the name alone.
    if (filterIndex < 0 || filterIndex >= kKinds) return path;
    wxFileName name(path);
    if (name.GetFullName().empty() || name.HasExt()) return path;
    name.SetExt(wxString::FromAscii(kExtensions[filterIndex]));
    return name.GetFullPath();
}
