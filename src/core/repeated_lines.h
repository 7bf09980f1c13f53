#pragma once
// Amount lines that a report prints again and again with the same text: the
// cumulative totals of every slot come with each daily report, and most did
// not change since the one before. A repeat copies the line already in the
// report instead of composing it again.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class RepeatedLines {
public:
    // AddLabelValueLines(lines, label, amount's text, maxWidth). The key
    // names the place in the layout; label must stay in place (a PL() text or
    // a slot label). The lines it has added must stay where they are; lines
    // of another array start afresh.
    void Add(wxArrayString& lines, size_t key, const wxString& label, const uint8_t* amount12,
             int maxWidth);

private:
    struct Last {
        const wxString* label = nullptr;
        uint8_t amount[12] = {};
        int maxWidth = 0;
        size_t line = 0;
    };
    std::vector<Last> last_;
    const wxArrayString* lines_ = nullptr;  // the array the lines went to
};
