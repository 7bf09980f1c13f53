// Rate sets, the cumulative tax accumulator, period totals and the index
// walks that feed them.
#include "fiscal/period_totals.h"
#include "fiscal/rate_set.h"
#include "fiscal/tax_accumulator.h"
#include "fiscal/tax_walks.h"

#include "catalog/device_descriptor.h"
#include "support/fm_image_builder.h"

#include <gtest/gtest.h>

namespace {
constexpr VatRateCode U = kVatUnused;
constexpr VatRateCode X = kVatExempt;

class TaxTotals : public ::testing::Test {
protected:
    // The expected amounts are written with a decimal comma, so the separator must be set before
    // any text is compared.
    void SetUp() override { bcd_set_decimal_char(','); }
    static wxString Amount(const uint8_t* v12) { return BcdText(v12, 2, 12); }
    // Fills the slots from A onwards in the order given; slots not named keep the record's initial
    // value. Pass no more values than the record has sales slots.
    static DailyReportRecord Sales(std::initializer_list<int64_t> cents) {
        DailyReportRecord r;
        int k = 0;
        for (const int64_t c : cents) Cents12(r.sales[k++], c);
        return r;
    }
};
}  // namespace

// Bit 0 of each mask stands for slot A, bit 1 for B and so on. The masks gather history over the
// three updates, while currentRates holds just the latest codes and firstRates the first real one.
TEST_F(TaxTotals, RateSetMasks) {
    RateSet set;
    const VatRateCode first[7] = {0x2300, 0x2300, 0x0000, X, U, 0x0800, U};
    const VatRateCode unusedB[7] = {0x2200, U, 0x0000, U, U, 0x0800, U};
    const VatRateCode back[7] = {0x2200, 0x2300, 0x0000, U, 0x0500, 0x0800, U};
    set.Update(first);
    set.Update(unusedB);
    set.Update(back);
    EXPECT_EQ(set.changedMask, 0x01u);   // A: 23 -> 22; B: 23 -> unused -> 23 is no change
    // D was exempt in the first update only and unused afterwards, yet its bit stays set. Being
    // exempt does not put it in the active mask.
    EXPECT_EQ(set.exemptMask, 0x08u);
    EXPECT_EQ(set.activeMask, 0x37u);    // A B C E F
    EXPECT_EQ(set.nonzeroMask, 0x33u);   // C is 0,00 %
    EXPECT_EQ(set.currentRates[0], 0x2200);
    EXPECT_EQ(set.currentRates[3], U);
    EXPECT_EQ(set.firstRates[0], 0x2300);
    // E was unused in the first two updates; the first rate it gets counts, not the unused code
    // before it.
    EXPECT_EQ(set.firstRates[4], 0x0500);
    EXPECT_EQ(set.firstRates[6], U);
}

// Amounts are gross, so the tax is taken out of them: 12300 cents at 23 % give 12300 * 23 / 123 =
// 2300, and 1080 at 8 % give 1080 * 8 / 108 = 80.
TEST_F(TaxTotals, AccumulatorTaxesEachSlotWithTheRatesInForce) {
    const VatRateCode rates[7] = {0x2300, X, U, 0x0000, 0x0800, U, U};
    for (const bool exemptIsZero : {false, true}) {
        TaxAccumulator acc;
        acc.SetExemptIsZero(exemptIsZero);
        acc.SetRates(rates);
        DailyReportRecord r = Sales({12300, 5000, 1000, 7000, 10800});
        Cents12(r.invoiceSales[0], 24600);
        Cents12(r.fees[4], 1080);
        Cents12(r.grandTotal, 999900);
        acc.AddDailyReport(r);
        acc.AddDailyReport(DailyReportRecord());  // zero grand total keeps the last one
        EXPECT_EQ(Amount(acc.receiptTax[0].sum), L"23,00");
        // Without the option, an exempt slot adds its whole gross amount, 5000 cents, to the sum;
        // with it, the slot adds nothing.
        EXPECT_EQ(Amount(acc.receiptTax[1].sum), exemptIsZero ? L"0,00" : L"50,00");
        EXPECT_EQ(Amount(acc.receiptTax[2].sum), L"0,00");  // sales on a slot not in use
        EXPECT_EQ(Amount(acc.receiptTax[3].sum), L"0,00");
        EXPECT_EQ(Amount(acc.receiptTax[4].sum), L"8,00");
        EXPECT_EQ(Amount(acc.invoiceTax[0].sum), L"46,00");
        EXPECT_EQ(Amount(acc.feeTax[4].sum), L"0,80");
        EXPECT_EQ(Amount(acc.grandTotalNow.sum), L"9999,00");
        // The option must reach the last slot and the grand totals too, not just the slots that
        // have sales.
        EXPECT_EQ(acc.feeTax[6].exemptIsZero, exemptIsZero);
        EXPECT_EQ(acc.grandTotalBefore.exemptIsZero, exemptIsZero);
    }
}

// The checks move between receipts, invoices and fees, so SetRates has to keep the history in all
// three.
TEST_F(TaxTotals, RateHistoryFlags) {
    TaxAccumulator acc;
    EXPECT_EQ(acc.receiptTax[0].neverSet, 1);
    const VatRateCode r23[7] = {0x2300, U, U, U, U, U, U};
    const VatRateCode off[7] = {U, U, U, U, U, U, U};
    const VatRateCode ex[7] = {X, U, U, U, U, U, U};
    acc.SetRates(r23);
    EXPECT_EQ(acc.invoiceTax[0].neverSet, 0);
    // The first rate clears neverSet but is not yet a rate had: hadRate speaks of an earlier one.
    EXPECT_EQ(acc.invoiceTax[0].hadRate, 0);
    EXPECT_EQ(acc.invoiceTax[1].neverSet, 1);
    acc.SetRates(off);
    EXPECT_EQ(acc.feeTax[0].rate, U);
    EXPECT_EQ(acc.feeTax[0].previousRate, 0x2300);
    acc.SetRates(ex);  // the rate before the pause counts as a rate had
    EXPECT_EQ(acc.receiptTax[0].hadRate, 1);
    EXPECT_EQ(acc.receiptTax[0].exempt, 1);
    // previousRate holds the code just before the current one, here the pause, so the 23 % from
    // before it survives only as hadRate.
    EXPECT_EQ(acc.receiptTax[0].previousRate, U);
}

// The reset clears the tax sums and moves the current grand total into grandTotalBefore.
TEST_F(TaxTotals, CurrencyResetKeepsRatesAndSavesTheGrandTotal) {
    TaxAccumulator acc;
    const VatRateCode rates[7] = {0x2300, U, U, U, U, U, U};
    acc.SetRates(rates);
    DailyReportRecord r = Sales({12300});
    Cents12(r.grandTotal, 12300);
    acc.AddDailyReport(r);
    acc.ResetForCurrency();
    EXPECT_EQ(Amount(acc.receiptTax[0].sum), L"0,00");
    EXPECT_EQ(Amount(acc.grandTotalNow.sum), L"0,00");
    EXPECT_EQ(Amount(acc.grandTotalBefore.sum), L"123,00");
    acc.AddDailyReport(Sales({24600}));
    // No SetRates call came after the reset, so 46,00 from 24600 cents shows that the 23 % rate
    // was kept. A sum that had not been cleared would read 69,00.
    EXPECT_EQ(Amount(acc.receiptTax[0].sum), L"46,00");
}

TEST_F(TaxTotals, PeriodTotalsSplitExemptGrossAndCountTheDay) {
    RateSet set;
    const VatRateCode rates[7] = {0x2300, X, U, U, U, U, U};
    set.Update(rates);
    DailyReportRecord r = Sales({12300, 5000, 700});
    Cents12(r.invoiceSales[0], 24600);
    Cents12(r.invoiceSales[1], 100);
    Cents12(r.fees[0], 1230);
    Cents6(r.feeTotal, 1230);
    Cents6(r.cancelledReceiptAmount, 450);
    r.receiptCount = 10;
    r.cancelledReceiptCount = 2;
    r.invoiceCount = 3;
    r.goodsDbChanges = 5;
    r.valuationCount = 4;
    r.ticketCount = 6;
    r.foreignTicketCount = 1;
    r.cancelledTicketCount = 7;

    PeriodTotals plain;
    plain.AddDailyReport(r, set, 0);
    // The same day is added twice, so each sum expected below is double the day's value; the
    // receipt tax is 2 * 23,00 = 46,00.
    plain.AddDailyReport(r, set, 0);
    EXPECT_EQ(Amount(plain.receipts.gross[0]), L"246,00");
    EXPECT_EQ(Amount(plain.receipts.tax[0]), L"46,00");
    EXPECT_EQ(Amount(plain.receipts.exemptGross), L"100,00");
    // Exempt sales go to exemptGross instead of their slot, so the slot itself stays at zero.
    EXPECT_EQ(Amount(plain.receipts.gross[1]), L"0,00");
    EXPECT_EQ(Amount(plain.receipts.gross[2]), L"14,00");  // unused slot: gross, no tax
    EXPECT_EQ(Amount(plain.receipts.tax[2]), L"0,00");
    EXPECT_EQ(Amount(plain.invoices.tax[0]), L"92,00");
    EXPECT_EQ(Amount(plain.invoices.exemptGross), L"2,00");
    EXPECT_EQ(Amount(plain.receipts.cancelledAmount), L"9,00");
    EXPECT_EQ(plain.receipts.documentCount, 20);
    EXPECT_EQ(plain.receipts.cancelledCount, 4);
    EXPECT_EQ(plain.invoices.documentCount, 6);
    EXPECT_EQ(plain.goodsDbChanges, 2);  // a yes/no value per day
    EXPECT_EQ(plain.ticketCount, 12);
    EXPECT_EQ(plain.foreignTicketCount, 2);
    EXPECT_EQ(plain.cancelledTicketCount, 14);
    EXPECT_EQ(plain.valuationCount, 0);  // pharmacy fields only with FLAG_APTEKA
    EXPECT_EQ(Amount(plain.feeTotal), L"0,00");

    PeriodTotals pharmacy;
    pharmacy.AddDailyReport(r, set, FLAG_HOMOL_2015 | FLAG_APTEKA);
    // One day under these flags adds the stored count of 5, where the plain totals above added 1
    // per day.
    EXPECT_EQ(pharmacy.goodsDbChanges, 5);
    EXPECT_EQ(pharmacy.valuationCount, 4);
    EXPECT_EQ(Amount(pharmacy.feeTotal), L"12,30");
    // FLAG_APTEKA alone brings in the fee total but not the fees by slot. Those need
    // FLAG_APTEKA_EXT, as the next totals show: 1230 * 23 / 123 = 230 cents of tax.
    EXPECT_EQ(Amount(pharmacy.fees.gross[0]), L"0,00");
    PeriodTotals ext;
    ext.AddDailyReport(r, set, FLAG_APTEKA | FLAG_APTEKA_EXT);
    EXPECT_EQ(Amount(ext.fees.tax[0]), L"2,30");
}

TEST_F(TaxTotals, IndexWalksFeedFromTheStartOfTheMemory) {
    FmImageBuilder b(0x80000, FLAG_ID_SET2);
    b.VatRatesRecord(1, {0x2300, U, U, U, U, U, U});  // 0
    DailyReportRecord d = Sales({12300});
    // Deliberately different from the sales of 12300, so a walk that mixed up the two amounts
    // would be caught.
    Cents12(d.grandTotal, 10000);
    b.Daily(2, 1, d);  // 1
    b.Currency(3, "EUR");  // 2
    b.VatRatesRecord(4, {0x0800, U, U, U, U, U, U});  // 3
    d = Sales({10800});
    Cents12(d.grandTotal, 30000);
    b.Daily(5, 2, d);  // 4
    b.Currency(6, "PLN");  // 5
    d = Sales({10800});
    Cents12(d.grandTotal, 50000);
    b.Daily(7, 3, d);  // 6
    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), FLAG_ID_SET2);

    struct Case {
        int lastEntry;
        const wchar_t* tax;
        const wchar_t* grandTotal;
    };
    // The last entry is included: 1 takes in the first report. Up to entry 4 the tax is 23,00 +
    // 8,00 = 31,00, the second part at the 8 % set by entry 3. With -1 the walk runs to the end of
    // the memory.
    for (const Case& c : {Case{0, L"0,00", L"0,00"}, Case{1, L"23,00", L"100,00"},
                          Case{4, L"31,00", L"300,00"}, Case{-1, L"39,00", L"500,00"}}) {
        TaxAccumulator acc;
        AccumulateUpTo(fm, acc, c.lastEntry);  // currency changes do not reset here
        EXPECT_EQ(Amount(acc.receiptTax[0].sum), c.tax) << c.lastEntry;
        EXPECT_EQ(Amount(acc.grandTotalNow.sum), c.grandTotal) << c.lastEntry;
    }

    // Reused across the calls, so each one must overwrite it, not add to it.
    Bcd12 total;
    for (const auto& [firstEntry, want] :
         {std::pair<int, const wchar_t*>{2, L"0,00"}, {3, L"100,00"}, {5, L"100,00"},
          {6, L"300,00"}, {100, L"300,00"}}) {
        // Only currency changes before firstEntry count. For 2, the change at entry 2 itself is
        // left out and the total is zero; for 3 it gives the 100,00 of the report before it. An
        // index past the end finds the last change, at entry 5, and so 300,00, not the 500,00
        // reported later.
        GrandTotalAtCurrencyChange(fm, firstEntry, total);
        EXPECT_EQ(Amount(total), want) << firstEntry;
    }
}
