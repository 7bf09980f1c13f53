/*
 * Checks that a new ReportParams has its numbers and indexes at -1 and its dates, texts and
 * options unset, and that a copy shares the accumulator pointer but not the text.
 */
#include "core/report_params.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportParams, NewRecordIsUnsetAndCopiesAreShallow) {
    ReportParams p;
    EXPECT_EQ(ReportParams::kByNumbers, p.rangeKind);
    EXPECT_EQ(0u, p.options);
    EXPECT_FALSE(p.dateFrom.IsSet());
    EXPECT_FALSE(p.dateTo.IsSet());
    for (int32_t v : {p.numberFrom, p.numberTo, p.vatRecordIndex, p.firstRecordIndex,
                      p.lastRecordIndex, p.nextSegmentIndex, p.segmentFound})
        EXPECT_EQ(-1, v);
    EXPECT_EQ(0, p.settlement);
    EXPECT_EQ(0, p.extendedHeader);
    EXPECT_TRUE(p.currencyText.empty() && p.headerText.empty() && p.documentTitle.empty());
    EXPECT_EQ(nullptr, p.accumulator);

    int dummy = 0;
    // The pointer is only compared, never followed, so the address of an int will do.
    p.accumulator = reinterpret_cast<TaxAccumulator*>(&dummy);
    p.headerText = wxString::FromUTF8("NAGŁÓWEK");
    ReportParams copy = p;
    EXPECT_EQ(p.accumulator, copy.accumulator);
    copy.headerText += L"!";
    EXPECT_EQ(wxString::FromUTF8("NAGŁÓWEK"), p.headerText);
    p.options = ReportParams::kOptionDetailed;
    EXPECT_TRUE(p.Detailed());
}

}  // namespace
