#include "report_file_kind.h"

#include "core/ui_text.h"

#include <wx/filename.h>

namespace {
const char* const kExtensions[] = {"txt", "pdf", "csv", "json"};
constexpr int kKinds = 4;
}  // namespace

ReportFileKind ReportFileKindOf(const wxString& path) {
    const wxString ext = wxFileName(path).GetExt().Lower();
    for (int k = 1; k < kKinds; ++k)
        if (ext == wxString::FromAscii(kExtensions[k])) return static_cast<ReportFileKind>(k);
    return ReportFileKind::Text;
}

wxString ReportFileFilters() {
    return TR(
        "Pliki tekstowe (*.txt)|*.txt|Pliki PDF (*.pdf)|*.pdf|Pliki CSV (*.csv)|*.csv|"
        "Pliki JSON (*.json)|*.json");
}

wxString WithFilterExtension(const wxString& path, int filterIndex) {
    if (filterIndex < 0 || filterIndex >= kKinds) return path;
    wxFileName name(path);
    if (name.GetFullName().empty() || name.HasExt()) return path;
    name.SetExt(wxString::FromAscii(kExtensions[filterIndex]));
    return name.GetFullPath();
}
