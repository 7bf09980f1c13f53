#include "line_room.h"

void LineRoom::BeforeItem(wxArrayString& lines) {
    const size_t itemsLeft = itemsLeft_;
    if (itemsLeft_ > 0) --itemsLeft_;
    if (itemsSeen_++ == 0) firstLine_ = lines.size();
    if (capacity_ >= lines.size() + kSlack) return;
    const size_t done = itemsSeen_ - 1;
    if (done == 0) {
        // Room for the first few items only: the rate they show sizes the rest.
        Grow(lines, lines.size() + kFirstItems * kFirstGuessPerItem + kSlack);
        return;
    }
    const size_t perItem = (lines.size() - firstLine_ + done - 1) / done;
    // A little more than the rate seen, so that a slowly rising rate does not
    // grow the array again near the end.
    const size_t ahead = itemsLeft * perItem;
    Grow(lines, lines.size() + ahead + ahead / 32 + kSlack);
}

void LineRoom::Grow(wxArrayString& lines, size_t capacity) {
    wxArrayString bigger;
    bigger.Alloc(capacity);
    for (wxString& line : lines) {
        bigger.Add(wxString());
        bigger.Last().swap(line);
    }
    lines.swap(bigger);
    capacity_ = capacity;
}
