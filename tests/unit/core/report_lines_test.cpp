#include "core/report_lines.h"

#include <gtest/gtest.h>

#include "core/device_line.h"
#include "core/ui_text.h"

namespace {

wxString Sp(int n) { return wxString(L' ', static_cast<size_t>(n)); }
wxString W(const char* s) { return wxString::FromUTF8(s); }

TEST(ReportLines, Composition) {
    EXPECT_EQ(W("Od:") + Sp(27) + W("2024-01-01"), LabelValue(W("Od:"), W("2024-01-01"), 40));
    const wxString l25(L'L', 25), v15(L'V', 15);
    EXPECT_EQ(l25 + L" " + v15, LabelValue(l25, v15, 40));
    // Width counts characters, not UTF-8 bytes.
    const wxString polish = PL("ŁĄCZNA NALEŻNOŚĆ");
    EXPECT_EQ(16u, polish.length());
    EXPECT_EQ(40u, LabelValue(polish, W("12,34"), 40).length());

    EXPECT_EQ(Sp(12) + W("RAPORT OKRESOWY"), CentreLine(W("RAPORT OKRESOWY")));
    const wxString long40(L'x', 40);
    EXPECT_EQ(long40, CentreLine(long40));
    EXPECT_EQ(Sp(20), CentreTo(wxString(), 40));
    EXPECT_EQ(Sp(2) + W("ab"), CentreTo(W("ab"), 7));

    EXPECT_EQ(W("A B C"), LetterSpace(W("ABC")));
    EXPECT_EQ(wxString(), LetterSpace(wxString()));

    const wxString sep = SeparatorLine();
    EXPECT_EQ(40u, sep.length());
    EXPECT_EQ(L' ', sep.Last());
    EXPECT_EQ(W("- - "), sep.Left(4));
}

TEST(ReportLines, DeviceHeaderLines) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&c&wABC", "                 A B C"},
        {"A&&B", "A&B"},
        {"&bBold&u&i", "Bold"},
        {"X\x1b!Y", "XY"},   // ESC and the character after it
        {"XY\x1b", "XY"},    // ESC at the very end goes alone
        {"\x0e" "AB", "A B"},  // shift-out means double width
        {"&cŁÓDŹ", "                  ŁÓDŹ"},
    };
    for (const auto& c : cases) EXPECT_EQ(W(c.out), RenderDeviceLine(W(c.in))) << c.in;
    EXPECT_EQ(W("A&B"), StripDeviceCodes(W("A&&B")));
}

TEST(ReportLines, LabelValueLinesSplitWhenTooWide) {
    wxArrayString lines;
    AddLabelValueLines(lines, W("Od:"), W("1"), 40);
    ASSERT_EQ(1u, lines.size());
    const wxString label(L'L', 30), value(L'V', 20);
    AddLabelValueLines(lines, label, value, 40);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(label + Sp(10), lines[1]);
    EXPECT_EQ(Sp(20) + value, lines[2]);
}

TEST(ReportLines, SeparatorsAreNotDoubled) {
    wxArrayString lines;
    AddSeparator(lines, true);  // empty: always added
    ASSERT_EQ(1u, lines.size());
    lines.Add(W("text"));
    AddSeparator(lines, true);
    AddSeparator(lines, true);
    EXPECT_EQ(3u, lines.size());
    AddSeparator(lines, false);
    EXPECT_EQ(4u, lines.size());
    EXPECT_EQ(SeparatorLine(), lines.back());
    // A longer line that holds a separator counts as one.
    lines.Add(W(">") + SeparatorLine());
    AddSeparator(lines, true);
    EXPECT_EQ(5u, lines.size());
    // A line as long as the separator but another text does not.
    lines.Add(wxString(L'-', SeparatorLine().length()));
    AddSeparator(lines, true);
    EXPECT_EQ(7u, lines.size());
}

TEST(ReportLines, ItemsCountedFromAPosition) {
    wxArrayString lines;
    lines.Add(W("h0"));  // line 0 is never counted
    lines.Add(W("a"));
    lines.Add(W("b"));
    lines.Add(SeparatorLine());
    lines.Add(W("c"));
    EXPECT_EQ(2, CountItemsFrom(lines, 2, false));
    EXPECT_EQ(3, CountItemsFrom(lines, 2, true));
    EXPECT_EQ(3, CountItemsFrom(lines, 0, false));
    EXPECT_EQ(0, CountItemsFrom(lines, lines.size(), true));
}

TEST(ReportLines, AppendLinesKeepsTheirOrder) {
    wxArrayString more;
    more.Add(W("h0"));
    more.Add(W("h1"));
    more.Add(W("h2"));
    wxArrayString dst;
    dst.Add(W("x"));
    AppendLines(dst, more);
    EXPECT_EQ(4u, dst.size());
    EXPECT_EQ(W("h2"), dst[3]);
}

}  // namespace
