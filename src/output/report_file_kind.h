#pragma once
// What "Zapis raportu" writes for a chosen name: the kind follows the
// extension, and a name without one takes the extension of the chosen filter.
#include <wx/string.h>

enum class ReportFileKind { Text, Pdf, Csv, Json, ByRateCsv, ByRateJson };

// "pdf", "csv", "json" in any letter case; any other extension, or none: text.
ReportFileKind ReportFileKindOf(const wxString& path);
// As ReportFileKindOf, but a CSV or JSON name saved under a "Rozliczenie
// miesięczne" filter gets the figures per month and rate.
ReportFileKind SavedFileKind(const wxString& path, int filterIndex);
bool IsExport(ReportFileKind kind);
bool IsByRate(ReportFileKind kind);
// The filters of the save dialog, in the order of ReportFileKind.
wxString ReportFileFilters();
// path with the extension of filter filterIndex when its name has none.
wxString WithFilterExtension(const wxString& path, int filterIndex);
