#include "report_lines.h"

const wxString kMarkerText = wxString::FromAscii("$!!$437$!!$");

namespace {
wxString Spaces(int n) { return n > 0 ? wxString(L' ', static_cast<size_t>(n)) : wxString(); }

bool IsMarker(const wxString& line) { return line.Contains(kMarkerText); }
}  // namespace

wxString LabelValue(const wxString& label, const wxString& value, int width) {
    const int used = static_cast<int>(label.length() + value.length());
    const size_t gap = used < width ? static_cast<size_t>(width - used) : 1;
    wxString line;
    line.reserve(label.length() + gap + value.length());
    line += label;
    line.append(gap, L' ');
    line += value;
    return line;
}

wxString CentreTo(const wxString& text, int width) {
    const int len = static_cast<int>(text.length());
    if (len >= width) return text;
    return Spaces((width - len) / 2) + text;
}

wxString CentreLine(const wxString& text) { return CentreTo(text, ReportLineWidth); }

wxString MarkSymbolAtText(const wxString& line) {
    const size_t text = line.find_first_not_of(L' ');
    const wchar_t escEsc[] = {0x1B, 0x1B, 0};
    wxString out = line;
    out.insert(text == wxString::npos ? line.length() : text, escEsc);
    return out;
}

wxString LetterSpace(const wxString& text) {
    wxString out;
    for (size_t i = 0; i < text.length(); ++i) {
        if (i) out += L' ';
        out += text[i];
    }
    return out;
}

wxString SeparatorLine() {
    static const wxString line = [] {
        wxString s;
        for (int i = 0; i < ReportLineWidth / 2; ++i) s += L"- ";
        return s;
    }();
    return line;
}

void AppendLines(wxArrayString& dst, const wxArrayString& src) {
    for (const wxString& line : src) dst.Add(line);
}

void AddTaken(wxArrayString& lines, wxString& line) {
    // wxArrayString can only copy into a slot; swapping into an empty one
    // hands the buffer over instead.
    lines.Add(wxString());
    lines.Last().swap(line);
}

void AddLabelValueLines(wxArrayString& lines, const wxString& label, const wxString& value,
                        int maxWidth) {
    wxString line = LabelValue(label, value, ReportLineWidth);
    if (static_cast<int>(line.length()) <= maxWidth) {
        AddTaken(lines, line);
        return;
    }
    lines.Add(LabelValue(label, wxString(), ReportLineWidth));
    lines.Add(LabelValue(wxString(), value, ReportLineWidth));
}

void AddSeparator(wxArrayString& lines, bool skipIfPresent) {
    const wxString separator = SeparatorLine();
    for (size_t i = lines.size(); i-- > 0;) {
        if (lines[i].Contains(separator)) {
            if (skipIfPresent) return;
            break;
        }
        if (!IsMarker(lines[i])) break;
    }
    lines.Add(separator);
}

void AddMarker(wxArrayString& lines) { lines.Add(kMarkerText); }

void RemoveMarkers(wxArrayString& lines) {
    // One compacting pass: removing one by one would move the tail once per
    // marker, and a long detailed report holds one marker per daily report.
    size_t kept = lines.empty() ? 0 : 1;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (IsMarker(lines[i])) continue;
        if (kept != i) lines[kept].swap(lines[i]);
        ++kept;
    }
    if (lines.size() > kept) lines.RemoveAt(kept, lines.size() - kept);
}

int CountItemsSinceMarker(const wxArrayString& lines, bool countSeparators) {
    const wxString separator = SeparatorLine();
    int count = 0;
    for (size_t i = lines.size(); i-- > 1;) {
        if (IsMarker(lines[i])) break;
        if (countSeparators || lines[i] != separator) ++count;
    }
    return count;
}
