#pragma once
// Room ahead in a long report's array of lines. wxArrayString copies every
// line into a new buffer each time it grows, and it grows by 4096 lines at
// most: a report of 100,000 lines would pay for its size many times over.
// LineRoom grows the array itself, moving the lines (a swap each), to the
// room that the items still to come will need at the rate seen so far.
#include <wx/arrstr.h>

#include <cstddef>

class LineRoom {
public:
    // items: how many items (daily reports) the lines will hold at most.
    explicit LineRoom(size_t items) : itemsLeft_(items) {}
    // Called before each item. Lines between items and after the last one
    // (totals, footers) fit the slack kept after the last item.
    void BeforeItem(wxArrayString& lines);

    static constexpr size_t kSlack = 512;
    // Room made before any item was seen.
    static constexpr size_t kFirstItems = 16;
    static constexpr size_t kFirstGuessPerItem = 100;

private:
    void Grow(wxArrayString& lines, size_t capacity);

    size_t itemsLeft_;     // this one included
    size_t capacity_ = 0;  // the array's size after our last Alloc; 0 before it
    size_t firstLine_ = 0;
    size_t itemsSeen_ = 0;
};
