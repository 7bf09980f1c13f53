#pragma once
// One section of a printer report, with the two counters the report builders
// read: itemCount (label/value pairs, centred and counted lines) and entryCount
// (the same plus separators added here, minus doubled separators dropped on a join).
#include "repeated_lines.h"
#include "short_text.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

class ReportSection {
public:
    wxArrayString lines;
    int32_t entryCount = 0;
    int32_t itemCount = 0;

    void AddLine(const wxString& text, bool counted);
    void AddCentred(const wxString& text, int width);
    void AddLabelValue(const wxString& label, const wxString& value, int maxWidth);
    void AddLabelValue(const wxString& label, const ShortText& value, int maxWidth);
    void AddLabelValue(const wxString& labelHead, const ShortText& labelTail,
                       const ShortText& value, int maxWidth);
    // AddLabelValue with an amount's text, through repeats (see RepeatedLines).
    void AddRepeatedAmount(RepeatedLines& repeats, size_t key, const wxString& label,
                           const uint8_t* amount12, int maxWidth);
    // Long labels (lists) are broken after a comma; see the source for the rule.
    void AddLabelValueWrapped(const wxString& label, const wxString& value, int maxWidth);
    void AddSeparator(bool force);
    void Append(const ReportSection& other, bool addCounts);
    void Prepend(const ReportSection& other, bool addCounts);
    void AppendTo(wxArrayString& out) const;
    void AddCounts(const ReportSection& other);
    void ResetCounts();
    int32_t ItemCount() const { return itemCount; }

private:
    void Count() {
        ++entryCount;
        ++itemCount;
    }
};
