#include "core/report_lines.h"

#include <gtest/gtest.h>

#include "core/bcd.h"
#include "core/device_line.h"
#include "core/repeated_lines.h"
#include "core/short_text.h"
#include "core/ui_text.h"

#include <climits>
#include <cstring>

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

ShortText Short(const wxString& s) {
    ShortText t;
    t.length = s.length();
    std::memcpy(t.text, s.wx_str(), t.length * sizeof(wchar_t));
    return t;
}

// Lines composed on the stack, with the label in one piece or two, say what
// the string helpers say, the long ones that take the slow path included.
TEST(ReportLines, ComposedLinesMatchTheStringHelpers) {
    const struct {
        wxString head, tail, value;
        int maxWidth;
    } cases[] = {
        {W("RAPORT DOBOWY "), W("2024-01-02 21:00"), W("17"), 40},
        {PL("ŁĄCZNA NALEŻNOŚĆ"), W(""), W("123,45"), INT_MAX},
        {wxString(L'L', 30), W(""), wxString(L'V', 20), 40},              // two lines
        {wxString(L'L', 100), wxString(L'T', 25), W("1,00"), INT_MAX},   // line past the buffer
        {wxString(L'L', 100), wxString(L'T', 50), W("1,00"), INT_MAX},   // label past it
        {W(""), W(""), W(""), 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head + c.tail);
        wxArrayString expected, whole, parts;
        AddLabelValueLines(expected, c.head + c.tail, c.value, c.maxWidth);
        AddLabelValueLines(whole, c.head + c.tail, Short(c.value), c.maxWidth);
        if (c.tail.length() <= ShortText::kCapacity)
            AddLabelValueLines(parts, c.head, Short(c.tail), Short(c.value), c.maxWidth);
        else
            parts = expected;
        EXPECT_EQ(expected, whole);
        EXPECT_EQ(expected, parts);
        if (expected.size() == 1) {
            EXPECT_EQ(LabelValue(c.head + c.tail, c.value, 40), expected[0]);
        }
    }
    for (int len : {0, 5, 39, 40, 41, 200}) {
        wxArrayString centred;
        AddCentred(centred, wxString(L'x', static_cast<size_t>(len)), 40);
        ASSERT_EQ(1u, centred.size());
        EXPECT_EQ(CentreTo(wxString(L'x', static_cast<size_t>(len)), 40), centred[0]) << len;
    }
}

TEST(ReportLines, HexCodesAsPrintfWritesThem) {
    for (unsigned long v : {0ul, 9ul, 0xAul, 0x10ul, 0x1234ABCDul, 0xFFFFFFFFul, 0x80000001ul})
        EXPECT_EQ(wxString::Format(L"0x%lX", v), wxString(HexCodeText(v))) << v;
}

// A repeat is a copy of a line already there; anything that changes the
// text composes it again, and another array starts afresh.
TEST(ReportLines, RepeatedLinesOnlyRepeatTheSameText) {
    bcd_set_decimal_char(',');
    const wxString labelA = W("KWOTA PTU A "), labelB = W("KWOTA PTU B ");
    uint8_t one[12] = {}, two[12] = {};
    one[11] = 0x01;
    two[11] = 0x02;
    wxArrayString lines;
    RepeatedLines repeats;
    repeats.Add(lines, 0, labelA, one, INT_MAX);
    repeats.Add(lines, 1, labelB, one, INT_MAX);
    lines.Add(W("other"));
    repeats.Add(lines, 0, labelA, one, INT_MAX);  // a repeat
    repeats.Add(lines, 1, labelB, two, INT_MAX);  // new amount
    repeats.Add(lines, 0, labelB, one, INT_MAX);  // new label under the key
    const wxString expected[] = {LabelValue(labelA, W("0,01"), 40), LabelValue(labelB, W("0,01"), 40),
                                 W("other"), LabelValue(labelA, W("0,01"), 40),
                                 LabelValue(labelB, W("0,02"), 40), LabelValue(labelB, W("0,01"), 40)};
    ASSERT_EQ(6u, lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(expected[i], lines[i]) << i;

    wxArrayString fresh;
    fresh.Add(W("x"));
    repeats.Add(fresh, 0, labelB, one, INT_MAX);
    ASSERT_EQ(2u, fresh.size());
    EXPECT_EQ(expected[5], fresh[1]);

    // A line broken in two by maxWidth is never taken for a repeat.
    const wxString longLabel(L'L', 38);
    repeats.Add(fresh, 2, longLabel, one, 40);
    repeats.Add(fresh, 2, longLabel, one, 40);
    ASSERT_EQ(6u, fresh.size());
    EXPECT_EQ(fresh[2], fresh[4]);
    EXPECT_EQ(fresh[3], fresh[5]);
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
