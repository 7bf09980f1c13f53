/*
 * Remembers for each key where its last composed line stands, and copies that line while label,
 * amount and width stay the same. Any difference composes the line anew and updates the entry.
 */
#include "repeated_lines.h"

#include "report_lines.h"
#include "short_text.h"

#include <cstring>

void RepeatedLines::Add(wxArrayString& lines, size_t key, const wxString& label,
                        const uint8_t* amount12, int maxWidth) {
    if (&lines != lines_) {
        last_.clear();
        lines_ = &lines;
    }
    if (key >= last_.size()) last_.resize(key + 1);
    Last& last = last_[key];
    // Labels are compared by address, not by text; the index check keeps the read inside an array
    // that has shrunk.
    if (last.label == &label && last.maxWidth == maxWidth &&
        std::memcmp(last.amount, amount12, sizeof last.amount) == 0 && last.line < lines.size()) {
        lines.Add(lines[last.line]);
        return;
    }
    const size_t before = lines.size();
    AddLabelValueLines(lines, label, BcdShortText(amount12, 2, 12), maxWidth);
    // A value that broke onto a second line is composed every time.
    if (lines.size() != before + 1) {
        last.label = nullptr;
        return;
    }
    last.label = &label;
    std::memcpy(last.amount, amount12, sizeof last.amount);
    last.maxWidth = maxWidth;
    last.line = before;
}
