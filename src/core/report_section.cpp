/*
 * Collects the lines of one report section and keeps two counters beside them. The counters follow
 * entries, not lines: a pair that breaks over two lines counts once, so neither can be derived
 * from lines.size(). Finished sections are joined with Append or Prepend, which merge a doubled
 * separator at the seam, or copied out with AppendTo, which passes on no counts.
 */
#include "report_section.h"

#include "report_lines.h"

// An uncounted line changes neither counter, though it still takes a place in lines.
void ReportSection::AddLine(const wxString& text, bool counted) {
    lines.Add(text);
    if (counted) Count();
}

void ReportSection::AddCentred(const wxString& text, int width) {
    ::AddCentred(lines, text, width);
    Count();
}

void ReportSection::AddLabelValue(const wxString& label, const wxString& value, int maxWidth) {
    AddLabelValueLines(lines, label, value, maxWidth);
    Count();
}

void ReportSection::AddLabelValue(const wxString& label, const ShortText& value, int maxWidth) {
    AddLabelValueLines(lines, label, value, maxWidth);
    Count();
}

void ReportSection::AddLabelValue(const wxString& labelHead, const ShortText& labelTail,
                                  const ShortText& value, int maxWidth) {
    AddLabelValueLines(lines, labelHead, labelTail, value, maxWidth);
    Count();
}

void ReportSection::AddRepeatedAmount(RepeatedLines& repeats, size_t key, const wxString& label,
                                      const uint8_t* amount12, int maxWidth) {
    repeats.Add(lines, key, label, amount12, maxWidth);
    Count();
}

void ReportSection::AddLabelValueWrapped(const wxString& label, const wxString& value,
                                         int maxWidth) {
    // Counted up front because the method returns from several places.
    Count();
    // Laid out to maxWidth rather than 40, so it fits only if label and value leave room for at
    // least one space.
    const wxString line = LabelValue(label, value, maxWidth);
    if (static_cast<int>(line.length()) <= maxWidth) {
        lines.Add(line);
        return;
    }
    // Break a long list after the last comma that leaves a head of at most
    // maxWidth characters; the rest goes on the next line with the value.
    if (static_cast<int>(label.length()) > maxWidth) {
        // Each pass cuts head at its last comma, so the loop ends. With maxWidth 10,
        // "1111,2222,3333" is cut at index 9, giving "1111,2222," and then "  3333" with the
        // value. The comma put back can make the head one character longer than maxWidth, and the
        // rest is not broken again.
        wxString head = label;
        int cut = wxNOT_FOUND;
        for (;;) {
            const int d = head.Find(L',', true);
            if (d == wxNOT_FOUND) break;
            head.Truncate(static_cast<size_t>(d));
            if (d <= maxWidth) {
                cut = d;
                break;
            }
        }
        if (cut != wxNOT_FOUND) {
            lines.Add(LabelValue(head + L",", wxString(), ReportLineWidth));
            lines.Add(LabelValue(L"  " + label.Mid(static_cast<size_t>(cut) + 1), value,
                                 ReportLineWidth));
            return;
        }
    }
    // No usable comma (or a short label): label padded, value on the next line.
    lines.Add(LabelValue(label, wxString(), ReportLineWidth));
    lines.Add(LabelValue(wxString(), value, ReportLineWidth));
}

// An empty section gets its separator even without force. Separators raise entryCount but not
// itemCount.
void ReportSection::AddSeparator(bool force) {
    if (force || lines.empty() || !IsSeparatorLine(lines.back())) {
        lines.Add(SeparatorLine());
        ++entryCount;
    }
}

void ReportSection::Append(const ReportSection& other, bool addCounts) {
    const wxString& separator = SeparatorLine();
    if (!lines.empty() && !other.lines.empty() && lines.back() == separator &&
        other.lines.front() == separator) {
        lines.RemoveAt(lines.size() - 1);
        // Corrected whether or not addCounts is set, since the dropped line was this section's
        // own. Sections with 3 and 4 entries then join to 6.
        --entryCount;
    }
    AppendLines(lines, other.lines);
    if (addCounts) AddCounts(other);
}

void ReportSection::Prepend(const ReportSection& other, bool addCounts) {
    const wxString& separator = SeparatorLine();
    size_t take = other.lines.size();
    if (!lines.empty() && !other.lines.empty() && other.lines.back() == separator &&
        lines.front() == separator) {
        // The other section is const, so its last separator is left out of the copy instead of
        // being removed.
        --take;
        --entryCount;
    }
    // Built in a second array and swapped in, which puts the new lines in front without shifting
    // the old ones for each insert.
    wxArrayString joined;
    joined.reserve(take + lines.size());
    for (size_t i = 0; i < take; ++i) joined.Add(other.lines[i]);
    AppendLines(joined, lines);
    lines.swap(joined);
    if (addCounts) AddCounts(other);
}

void ReportSection::AppendTo(wxArrayString& out) const { AppendLines(out, lines); }

void ReportSection::AddCounts(const ReportSection& other) {
    entryCount += other.entryCount;
    itemCount += other.itemCount;
}

// Leaves the lines in place; only the counting starts again.
void ReportSection::ResetCounts() { entryCount = itemCount = 0; }
