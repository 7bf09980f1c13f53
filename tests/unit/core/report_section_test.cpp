/*
 * Exercises ReportSection, which keeps report lines together with two counts, itemCount and
 * entryCount. Adding a line, joining two sections or wrapping a long label must keep text and
 * counts in step. The counts are not the number of lines: a pair spread over two lines is one
 * item, and entryCount takes in separators as well.
 */
#include "core/report_section.h"

#include <gtest/gtest.h>

#include "core/report_lines.h"

namespace {

wxString Sp(int n) { return wxString(L' ', static_cast<size_t>(n)); }
wxString W(const char* s) { return wxString::FromUTF8(s); }

TEST(ReportSection, CountersFollowWhatIsAdded) {
    ReportSection s;
    EXPECT_EQ(0, s.entryCount);
    s.AddSeparator(false);  // empty: added
    s.AddSeparator(false);  // last line is a separator: skipped
    EXPECT_EQ(1u, s.lines.size());
    // True adds the separator even after another one, the opposite sense to the flag of the free
    // AddSeparator, where true avoids doubling.
    s.AddSeparator(true);
    EXPECT_EQ(2u, s.lines.size());
    EXPECT_EQ(2, s.entryCount);
    EXPECT_EQ(0, s.itemCount);

    s.AddLine(W("plain"), false);
    s.AddLine(W("counted"), true);
    s.AddCentred(W("ab"), 10);
    EXPECT_EQ(Sp(4) + W("ab"), s.lines.back());
    s.AddLabelValue(wxString(L'L', 30), wxString(L'V', 20), 40);  // two lines, one item
    EXPECT_EQ(7u, s.lines.size());
    EXPECT_EQ(3, s.itemCount);
    // Three items (counted, ab and the pair) plus two separators; the plain line is in neither
    // count.
    EXPECT_EQ(5, s.entryCount);
    EXPECT_EQ(3, s.ItemCount());

    ReportSection other;
    other.AddLine(W("x"), true);
    s.AddCounts(other);
    EXPECT_EQ(4, s.itemCount);
    s.ResetCounts();
    EXPECT_EQ(0, s.itemCount);
    EXPECT_EQ(0, s.entryCount);
}

TEST(ReportSection, JoinsDropDoubledSeparator) {
    ReportSection a, b;
    a.AddLine(W("a"), true);
    a.AddSeparator(false);
    b.AddSeparator(false);
    b.AddLine(W("b"), true);

    ReportSection appended = a;
    appended.Append(b, false);
    ASSERT_EQ(3u, appended.lines.size());
    EXPECT_EQ(W("a"), appended.lines[0]);
    EXPECT_EQ(SeparatorLine(), appended.lines[1]);
    EXPECT_EQ(W("b"), appended.lines[2]);
    // The separator dropped at the seam was one of the entries, so the count goes from 2 to 1 even
    // though the counts of b are left out.
    EXPECT_EQ(a.entryCount - 1, appended.entryCount);  // also without adding counts
    EXPECT_EQ(a.itemCount, appended.itemCount);

    ReportSection withCounts = a;
    withCounts.Append(b, true);
    // In numbers: 2 - 1 + 2 = 3 entries and 1 + 1 = 2 items.
    EXPECT_EQ(a.entryCount - 1 + b.entryCount, withCounts.entryCount);
    EXPECT_EQ(a.itemCount + b.itemCount, withCounts.itemCount);

    ReportSection prepended = b;
    prepended.Prepend(a, true);
    EXPECT_EQ(appended.lines, prepended.lines);
    EXPECT_EQ(withCounts.entryCount, prepended.entryCount);
    EXPECT_EQ(2u, a.lines.size());  // the other section is left as it was

    ReportSection empty;
    empty.Append(b, true);
    // With no line before it, the leading separator of b has nothing to double and stays.
    EXPECT_EQ(b.lines, empty.lines);

    wxArrayString out;
    out.Add(W("head"));
    appended.AppendTo(out);
    EXPECT_EQ(4u, out.size());
}

TEST(ReportSection, WrappedLabels) {
    const wxString value = W("123,45");
    {
        ReportSection s;
        s.AddLabelValueWrapped(W("A, B"), value, 40);
        ASSERT_EQ(1u, s.lines.size());
        EXPECT_EQ(40u, s.lines[0].length());
    }
    {
        // Label fits, value does not: label padded, value on the next line.
        ReportSection s;
        const wxString label(L'L', 38);
        s.AddLabelValueWrapped(label, value, 40);
        ASSERT_EQ(2u, s.lines.size());
        EXPECT_EQ(label + Sp(2), s.lines[0]);
        // 38 + 1 + 6 characters exceed 40, so the value moves down and is set right: 34 + 6 = 40.
        EXPECT_EQ(Sp(34) + value, s.lines[1]);
        EXPECT_EQ(1, s.itemCount);
        EXPECT_EQ(1, s.entryCount);
    }
    {
        // A long list breaks after the last comma at index <= 40.
        ReportSection s;
        const wxString label = W("RAPORTY: 0001, 0002, 0003, 0004, 0005, 0006, 0007, 0008");
        s.AddLabelValueWrapped(label, value, 40);
        ASSERT_EQ(2u, s.lines.size());
        // The first piece is 38 characters long with its comma at index 37; the next comma would
        // be at 43, past the limit.
        EXPECT_EQ(W("RAPORTY: 0001, 0002, 0003, 0004, 0005,") + Sp(2), s.lines[0]);
        EXPECT_EQ(W("   0006, 0007, 0008") + Sp(15) + value, s.lines[1]);
        EXPECT_EQ(1, s.itemCount);
    }
    {
        // Long label without a usable comma: padded label, value below, nothing cut.
        ReportSection s;
        const wxString label(L'L', 60);
        s.AddLabelValueWrapped(label, value, 40);
        ASSERT_EQ(2u, s.lines.size());
        // A label already wider than the line gets a single space instead of padding to 40.
        EXPECT_EQ(label + L" ", s.lines[0]);
        EXPECT_EQ(Sp(34) + value, s.lines[1]);
        EXPECT_EQ(1, s.itemCount);
    }
}

}  // namespace
