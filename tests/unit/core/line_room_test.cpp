#include "core/line_room.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A line long enough to live on the heap, so that a copy shows as a new buffer.
wxString LineText(size_t n) { return wxString::Format(L"%-36s%04zu", L"POZYCJA", n % 10000); }

// A report of `items` items whose line counts follow perItem, with room asked
// before each; the first line's buffer tells whether the lines were ever copied.
struct Walk {
    wxArrayString lines;
    const wchar_t* firstBuffer = nullptr;

    void Run(size_t header, size_t items, size_t (*perItem)(size_t), size_t footer) {
        LineRoom room(items);
        size_t n = 0;
        for (size_t i = 0; i < header; ++i) lines.Add(LineText(n++));
        firstBuffer = lines[0].wx_str();
        for (size_t item = 0; item < items; ++item) {
            room.BeforeItem(lines);
            for (size_t i = 0; i < perItem(item); ++i) lines.Add(LineText(n++));
        }
        for (size_t i = 0; i < footer; ++i) lines.Add(LineText(n++));
    }
};

size_t Steady(size_t) { return 58; }
size_t Rising(size_t item) { return 40 + item / 50; }  // a rate change adds slots later on
size_t Uneven(size_t item) { return item % 7 == 0 ? 90 : 30; }

TEST(LineRoom, LinesAreMovedNeverCopiedAndKeepTheirOrder) {
    struct Case {
        const char* name;
        size_t header, items;
        size_t (*perItem)(size_t);
        size_t footer;
    };
    const Case cases[] = {
        {"steady", 12, 1830, Steady, 300},
        {"rising", 12, 1830, Rising, 300},
        {"uneven", 12, 1830, Uneven, 300},
        {"one item", 3, 1, Steady, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Walk w;
        w.Run(c.header, c.items, c.perItem, c.footer);
        // wxArrayString's own growth copies every line; the room never lets it.
        EXPECT_EQ(w.lines[0].wx_str(), w.firstBuffer);
        size_t expected = c.header + c.footer;
        for (size_t item = 0; item < c.items; ++item) expected += c.perItem(item);
        ASSERT_EQ(w.lines.size(), expected);
        for (size_t n = 0; n < expected; n += 997) EXPECT_EQ(w.lines[n], LineText(n)) << n;
        EXPECT_EQ(w.lines.back(), LineText(expected - 1));
    }
}

TEST(LineRoom, AnItemLongerThanTheSlackStillKeepsEveryLine) {
    wxArrayString lines;
    LineRoom room(20);
    size_t n = 0;
    for (size_t item = 0; item < 20; ++item) {
        room.BeforeItem(lines);
        const size_t count = item == 10 ? 3 * LineRoom::kSlack : 5;
        for (size_t i = 0; i < count; ++i) lines.Add(LineText(n++));
    }
    ASSERT_EQ(lines.size(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(lines[i], LineText(i)) << i;
}

}  // namespace
