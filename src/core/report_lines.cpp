/*
 * Composes report lines from a label, padding and a value, and adds them to an array. The
 * AddLabelValueLines overloads reduce their texts to pointers and lengths for AddLines, which
 * builds the line in a stack buffer through Compose and turns to AddLongLines when the line
 * exceeds the buffer or maxWidth. LabelValue uses the same layout through Join but returns a
 * string. Separator checks compare against the one shared string that SeparatorLine builds.
 */
#include "report_lines.h"

#include <cstring>
#include <cwchar>

namespace {
wxString Spaces(int n) { return n > 0 ? wxString(L' ', static_cast<size_t>(n)) : wxString(); }

// A longer line counts when the separator appears anywhere in it; at equal length the cheaper
// whole-line test gives the same answer.
bool HoldsSeparator(const wxString& line, const wxString& separator) {
    if (line.length() < separator.length()) return false;
    if (line.length() == separator.length()) return IsSeparatorLine(line);
    return line.Contains(separator);
}
}  // namespace

// Reads ReportLineWidth characters without looking at the length, so the caller must have checked
// it first, as IsSeparatorLine does.
bool SameAsSeparator(const wxString& line) {
    return std::wmemcmp(line.wx_str(), SeparatorLine().wx_str(), ReportLineWidth) == 0;
}

namespace {
// A line composed on the stack, so that it is copied once, into its place.
struct LineBuffer {
    // Not null-terminated: length alone says where the text ends.
    wchar_t text[128];
    size_t length = 0;
};

// At least one space always parts label and value. With width 40, lengths 10 and 6 give a gap of
// 24; lengths 30 and 12 give 1, and so a line of 43.
size_t Gap(size_t labelLength, size_t valueLength, int width) {
    const int used = static_cast<int>(labelLength + valueLength);
    return used < width ? static_cast<size_t>(width - used) : 1;
}

// False when the line is longer than the buffer.
bool Compose(LineBuffer& out, const wchar_t* label, size_t labelLength, const wchar_t* value,
             size_t valueLength, int width) {
    const size_t gap = Gap(labelLength, valueLength, width);
    out.length = labelLength + gap + valueLength;
    // Must come before the copies, which have no bounds check of their own.
    if (out.length > sizeof out.text / sizeof out.text[0]) return false;
    // memcpy straight: wmemcpy is a call more per copy.
    std::memcpy(out.text, label, labelLength * sizeof(wchar_t));
    std::wmemset(out.text + labelLength, L' ', gap);
    std::memcpy(out.text + labelLength + gap, value, valueLength * sizeof(wchar_t));
    return true;
}

wxString Join(const wxString& label, const wchar_t* value, size_t valueLength, int width) {
    LineBuffer buffer;
    if (Compose(buffer, label.wx_str(), label.length(), value, valueLength, width))
        return wxString(buffer.text, buffer.length);
    // Reached when the line exceeds the stack buffer; the text comes out by the same rule, and the
    // reserve spares regrowing the string.
    const size_t gap = Gap(label.length(), valueLength, width);
    wxString line;
    line.reserve(label.length() + gap + valueLength);
    line += label;
    line.append(gap, L' ');
    line.append(value, valueLength);
    return line;
}

// wxArrayString copies every line it is given (wxString cannot be moved in):
// an empty line costs no copy, and the text is then written into it once.
void AddChars(wxArrayString& lines, const wchar_t* text, size_t length) {
    static const wxString empty;
    lines.Add(empty);
    lines.Last().assign(text, length);
}
}  // namespace

wxString LabelValue(const wxString& label, const wxString& value, int width) {
    return Join(label, value.wx_str(), value.length(), width);
}

wxString LabelValue(const wxString& label, const ShortText& value, int width) {
    return Join(label, value.text, value.length, width);
}

// Pads on the left only: 11 characters centred in 40 get 14 spaces and make a line of 25. An odd
// remainder leaves the extra column on the right.
wxString CentreTo(const wxString& text, int width) {
    const int len = static_cast<int>(text.length());
    if (len >= width) return text;
    return Spaces((width - len) / 2) + text;
}

wxString CentreLine(const wxString& text) { return CentreTo(text, ReportLineWidth); }

void AddCentred(wxArrayString& lines, const wxString& text, int width) {
    const size_t len = text.length();
    LineBuffer buffer;
    // The signed comparison also catches a zero or negative width, so the unsigned arithmetic
    // below cannot wrap.
    if (static_cast<int>(len) >= width) {
        lines.Add(text);
        return;
    }
    if (static_cast<size_t>(width) > sizeof buffer.text / sizeof buffer.text[0]) {
        lines.Add(CentreTo(text, width));
        return;
    }
    const size_t pad = (static_cast<size_t>(width) - len) / 2;
    std::wmemset(buffer.text, L' ', pad);
    std::memcpy(buffer.text + pad, text.wx_str(), len * sizeof(wchar_t));
    AddChars(lines, buffer.text, pad + len);
}

wxString MarkSymbolAtText(const wxString& line) {
    const size_t text = line.find_first_not_of(L' ');
    const wchar_t escEsc[] = {0x1B, 0x1B, 0};
    wxString out = line;
    // The marker is inserted, not written over the text, so the string grows by two characters. A
    // line that is empty or all spaces gets it at the end.
    out.insert(text == wxString::npos ? line.length() : text, escEsc);
    return out;
}

// "ABC" becomes "A B C": n characters make 2n - 1, with no trailing space.
wxString LetterSpace(const wxString& text) {
    wxString out;
    for (size_t i = 0; i < text.length(); ++i) {
        if (i) out += L' ';
        out += text[i];
    }
    return out;
}

const wxString& SeparatorLine() {
    // Built on the first call and kept for the rest of the run, so callers may hold the reference.
    static const wxString line = [] {
        wxString s;
        for (int i = 0; i < ReportLineWidth / 2; ++i) s += L"- ";
        return s;
    }();
    return line;
}

// src must be a different array from dst, because adding can move the storage the loop is walking
// through.
void AppendLines(wxArrayString& dst, const wxArrayString& src) {
    for (const wxString& line : src) dst.Add(line);
}

namespace {
// A line too long for the buffer or for maxWidth; kept out of AddLines so
// that the common case carries no strings of its own.
__attribute__((noinline)) void AddLongLines(wxArrayString& lines, const wxString& label,
                                            const wchar_t* value, size_t valueLength,
                                            int maxWidth) {
    // Composed again because a line too long for the stack buffer may still fit a large maxWidth.
    const wxString line = Join(label, value, valueLength, ReportLineWidth);
    if (static_cast<int>(line.length()) <= maxWidth) {
        lines.Add(line);
        return;
    }
    // The empty value pads the label to 40; a label of 40 characters or more just gains one
    // trailing space.
    lines.Add(LabelValue(label, wxString(), ReportLineWidth));
    lines.Add(Join(wxString(), value, valueLength, ReportLineWidth));
}

// The layout width is always ReportLineWidth, and maxWidth only decides whether to break. Lengths
// 30 and 12 make 43 characters: one line at maxWidth 48, two at 42. As a composed line has at
// least 40 characters, any maxWidth below 40 breaks every pair.
void AddLines(wxArrayString& lines, const wchar_t* label, size_t labelLength,
              const wchar_t* value, size_t valueLength, int maxWidth) {
    LineBuffer buffer;
    if (Compose(buffer, label, labelLength, value, valueLength, ReportLineWidth) &&
        static_cast<int>(buffer.length) <= maxWidth) {
        AddChars(lines, buffer.text, buffer.length);
        return;
    }
    AddLongLines(lines, wxString(label, labelLength), value, valueLength, maxWidth);
}
}  // namespace

void AddLabelValueLines(wxArrayString& lines, const wxString& label, const wxString& value,
                        int maxWidth) {
    AddLines(lines, label.wx_str(), label.length(), value.wx_str(), value.length(), maxWidth);
}

void AddLabelValueLines(wxArrayString& lines, const wxString& label, const ShortText& value,
                        int maxWidth) {
    AddLines(lines, label.wx_str(), label.length(), value.text, value.length, maxWidth);
}

void AddLabelValueLines(wxArrayString& lines, const wxString& labelHead,
                        const ShortText& labelTail, const ShortText& value, int maxWidth) {
    wchar_t label[ShortText::kCapacity * 2];
    const size_t length = labelHead.length() + labelTail.length;
    // Head and tail are measured together before copying; a label too long for the array is joined
    // on the heap instead, with the same result.
    if (length > sizeof label / sizeof label[0]) {
        AddLabelValueLines(lines, labelHead + wxString(labelTail), value, maxWidth);
        return;
    }
    std::memcpy(label, labelHead.wx_str(), labelHead.length() * sizeof(wchar_t));
    std::memcpy(label + labelHead.length(), labelTail.text, labelTail.length * sizeof(wchar_t));
    AddLines(lines, label, length, value.text, value.length, maxWidth);
}

void AddSeparator(wxArrayString& lines, bool skipIfPresent) {
    const wxString& separator = SeparatorLine();
    // Looks at the last line only, and the empty test must precede Last().
    if (skipIfPresent && !lines.empty() && HoldsSeparator(lines.Last(), separator)) return;
    lines.Add(separator);
}

int CountItemsFrom(const wxArrayString& lines, size_t first, bool countSeparators) {
    int count = 0;
    for (size_t i = first > 1 ? first : 1; i < lines.size(); ++i)
        if (countSeparators || !IsSeparatorLine(lines[i])) ++count;
    return count;
}
