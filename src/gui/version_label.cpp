/*
 * Composes the version label from a version and a build date. ComposeVersionLabel splits the
 * 32-bit halves into 16-bit numbers and gets the date from FormatBuildDate, which hands unparsed
 * text back, so such text appears in the label unchanged.
 */
#include "version_label.h"

#include "build_version.h"
#include "core/ui_text.h"

#include <wx/tokenzr.h>

FileVersion ProgramFileVersion() { return {KELVORRO_FILE_VERSION_MS, KELVORRO_FILE_VERSION_LS}; }

// The date on which this source file was compiled; a build that does not recompile it keeps the
// earlier date.
const char* ProgramBuildDate() { return __DATE__; }

wxString FormatBuildDate(const char* dateText) {
    static const wchar_t* const kMonths[12][2] = {
        {L"JAN", L"STY"}, {L"FEB", L"LUT"}, {L"MAR", L"MAR"}, {L"APR", L"KWI"},
        {L"MAY", L"MAJ"}, {L"JUN", L"CZE"}, {L"JUL", L"LIP"}, {L"AUG", L"SIE"},
        {L"SEP", L"WRZ"}, {L"OCT", L"PA\u0179"}, {L"NOV", L"LIS"}, {L"DEC", L"GRU"}};
    const wxString text = wxString::FromUTF8(dateText);
    // The compiler pads a one-digit day with a second space ("Mar  7 2020").
    const wxArrayString tokens = wxStringTokenize(text, L" ", wxTOKEN_STRTOK);
    if (tokens.size() != 3) return text;
    // towupper knows no Polish letters in the C locale; "ź" is the only one here.
    wxString month = tokens[0];
    // Must come before the table lookup, which holds only the capital form.
    month.Replace(L"\u017a", L"\u0179");
    month.MakeUpper();
    int monthNumber = 0;
    for (int m = 0; m < 12 && monthNumber == 0; ++m)
        if (month == kMonths[m][0] || month == kMonths[m][1]) monthNumber = m + 1;
    long day = 0, year = 0;
    if (monthNumber == 0 || !tokens[1].ToLong(&day) || !tokens[2].ToLong(&year)) return text;
    return wxString::Format(L"%04d-%02d-%02d", int(year), monthNumber, int(day));
}

wxString ComposeVersionLabel(const wxString& versionText, FileVersion version, const char* buildDate) {
    const int build = int(version.ls & 0xFFFF);
    const wxString date = FormatBuildDate(buildDate);
    if (!versionText.empty())
        return TR("Wersja: ") + versionText + wxString::Format(L" (Build %d, ", build) + date + L")";
    // Minor and release stand together without a dot: ms 0x00020009 with ls 0x00090911 gives 2.99
    // and build 2321.
    return wxString::Format(TR("Wersja: %d.%d%d (Build %d, "), int(version.ms >> 16), int(version.ms & 0xFFFF),
                            int(version.ls >> 16), build) +
           date + L")";
}
