#include "report_lines.h"

#include <cwchar>

namespace {
wxString Spaces(int n) { return n > 0 ? wxString(L' ', static_cast<size_t>(n)) : wxString(); }

bool IsSeparator(const wxString& line, const wxString& separator) {
    return line.length() == separator.length() &&
           std::wmemcmp(line.wx_str(), separator.wx_str(), separator.length()) == 0;
}

bool HoldsSeparator(const wxString& line, const wxString& separator) {
    if (line.length() < separator.length()) return false;
    if (line.length() == separator.length()) return IsSeparator(line, separator);
    return line.Contains(separator);
}
}  // namespace

namespace {
// A line composed on the stack, so that it is copied once, into its place.
struct LineBuffer {
    wchar_t text[128];
    size_t length = 0;
};

size_t Gap(const wxString& label, size_t valueLength, int width) {
    const int used = static_cast<int>(label.length() + valueLength);
    return used < width ? static_cast<size_t>(width - used) : 1;
}

// False when the line is longer than the buffer.
bool Compose(LineBuffer& out, const wxString& label, const wchar_t* value, size_t valueLength,
             int width) {
    const size_t gap = Gap(label, valueLength, width);
    out.length = label.length() + gap + valueLength;
    if (out.length > sizeof out.text / sizeof out.text[0]) return false;
    std::wmemcpy(out.text, label.wx_str(), label.length());
    std::wmemset(out.text + label.length(), L' ', gap);
    std::wmemcpy(out.text + label.length() + gap, value, valueLength);
    return true;
}

wxString Join(const wxString& label, const wchar_t* value, size_t valueLength, int width) {
    LineBuffer buffer;
    if (Compose(buffer, label, value, valueLength, width))
        return wxString(buffer.text, buffer.length);
    const size_t gap = Gap(label, valueLength, width);
    wxString line;
    line.reserve(label.length() + gap + valueLength);
    line += label;
    line.append(gap, L' ');
    line.append(value, valueLength);
    return line;
}
}  // namespace

wxString LabelValue(const wxString& label, const wxString& value, int width) {
    return Join(label, value.wx_str(), value.length(), width);
}

wxString LabelValue(const wxString& label, const ShortText& value, int width) {
    return Join(label, value.text, value.length, width);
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

const wxString& SeparatorLine() {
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

namespace {
template <typename Value>
void AddLines(wxArrayString& lines, const wxString& label, const Value& value, int maxWidth) {
    wxString line = LabelValue(label, value, ReportLineWidth);
    if (static_cast<int>(line.length()) <= maxWidth) {
        AddTaken(lines, line);
        return;
    }
    lines.Add(LabelValue(label, wxString(), ReportLineWidth));
    lines.Add(LabelValue(wxString(), value, ReportLineWidth));
}
}  // namespace

void AddLabelValueLines(wxArrayString& lines, const wxString& label, const wxString& value,
                        int maxWidth) {
    AddLines(lines, label, value, maxWidth);
}

void AddLabelValueLines(wxArrayString& lines, const wxString& label, const ShortText& value,
                        int maxWidth) {
    LineBuffer buffer;
    if (Compose(buffer, label, value.text, value.length, ReportLineWidth) &&
        static_cast<int>(buffer.length) <= maxWidth) {
        // Built in the array's own slot: no line to copy or hand over.
        lines.Add(wxString());
        lines.Last().assign(buffer.text, buffer.length);
        return;
    }
    AddLines(lines, label, value, maxWidth);
}

void AddSeparator(wxArrayString& lines, bool skipIfPresent) {
    const wxString& separator = SeparatorLine();
    if (skipIfPresent && !lines.empty() && HoldsSeparator(lines.Last(), separator)) return;
    lines.Add(separator);
}

int CountItemsFrom(const wxArrayString& lines, size_t first, bool countSeparators) {
    const wxString& separator = SeparatorLine();
    int count = 0;
    for (size_t i = first > 1 ? first : 1; i < lines.size(); ++i)
        if (countSeparators || !IsSeparator(lines[i], separator)) ++count;
    return count;
}
