#pragma once
// Report text: an array of lines laid out 40 characters wide, and the helpers
// that compose them. Lengths are in characters, not bytes.
#include "short_text.h"

#include <wx/arrstr.h>
#include <wx/string.h>

constexpr int ReportLineWidth = 40;

// Label at the left and value ending in the last column; label, one space and
// value when together they take width characters or more.
wxString LabelValue(const wxString& label, const wxString& value, int width);
wxString LabelValue(const wxString& label, const ShortText& value, int width);
wxString CentreLine(const wxString& text);
wxString CentreTo(const wxString& text, int width);
wxString LetterSpace(const wxString& text);
// The symbol marker (ESC ESC) put directly before the first character other
// than a space, so drawn outputs show the symbol in place of the two
// characters there, beside the rest of the text.
wxString MarkSymbolAtText(const wxString& line);
// "- " twenty times.
const wxString& SeparatorLine();

// CentreTo's line added to lines.
void AddCentred(wxArrayString& lines, const wxString& text, int width);
// A line of ReportLineWidth characters is SeparatorLine().
bool SameAsSeparator(const wxString& line);
// The line is SeparatorLine(); the length and the first character settle it
// for nearly every line, without a call.
inline bool IsSeparatorLine(const wxString& line) {
    return line.length() == static_cast<size_t>(ReportLineWidth) && line.wx_str()[0] == L'-' &&
           SameAsSeparator(line);
}

void AppendLines(wxArrayString& dst, const wxArrayString& src);
// Label and value on one line when it fits maxWidth, else the label padded to
// 40 and the value right-aligned in 40 on the next line.
void AddLabelValueLines(wxArrayString& lines, const wxString& label, const wxString& value,
                        int maxWidth);
void AddLabelValueLines(wxArrayString& lines, const wxString& label, const ShortText& value,
                        int maxWidth);
// With the label labelHead + labelTail, composed without a string of its own.
void AddLabelValueLines(wxArrayString& lines, const wxString& labelHead,
                        const ShortText& labelTail, const ShortText& value, int maxWidth);
// With skipIfPresent a separator is never doubled: none is added after a
// line that holds one.
void AddSeparator(wxArrayString& lines, bool skipIfPresent);
// The lines from first on; line 0 is never counted (reports begin with
// header lines).
int CountItemsFrom(const wxArrayString& lines, size_t first, bool countSeparators);
