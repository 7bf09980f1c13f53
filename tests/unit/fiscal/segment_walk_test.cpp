// The walk of one report segment: what a visitor is told, in which order, with
// which rates in force, for both memory kinds.
#include "fiscal/segment_walk.h"
#include "fiscal/tax_accumulator.h"

#include "support/fm_image_builder.h"
#include "support/record_list_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Rates as "A/B" in hexadecimal, slot A and B only.
std::string RatesText(const VatRateCode* r) {
    char text[16];
    // %X drops leading zeros, so 0x0800 reads 800 in the expected events.
    std::snprintf(text, sizeof text, "%X/%X", static_cast<unsigned>(r[0]),
                  static_cast<unsigned>(r[1]));
    return text;
}

// Turns each callback into one line of text, so a single vector comparison checks the kinds, their
// order and the rates together. The record type is a parameter because the cash register and the
// printer walks hand over different ones.
template <typename Record>
class Recorder : public SegmentVisitor<Record> {
public:
    std::vector<std::string> events;
    // A null record marks the rates in force before the segment begins and is logged as "start".
    // Logging both the given rates and the set shows that the set is already updated when the
    // visitor is called.
    void OnRates(const Record* r, const VatRateCode rates[kVatSlotCount],
                 const RateSet& inForce) override {
        events.push_back(std::string(r ? "rates " : "start ") + RatesText(rates) + " in force " +
                         RatesText(inForce.currentRates));
    }
    void OnReset(const Record& r, const RateSet&) override {
        events.push_back("reset " + std::to_string(r.number));
    }
    void OnCurrency(const Record&) override { events.push_back("currency"); }
    void OnDaily(const Record& r, const DailyReportRecord&, const RateSet& inForce) override {
        events.push_back("daily " + std::to_string(r.number) + " at " +
                         RatesText(inForce.currentRates));
    }
};

// Shared by both tests. It ends at the currency change: the daily report after it must not appear,
// even when the segment's last index includes it.
const std::vector<std::string> kExpected = {
    "start 2300/800 in force 2300/800", "daily 1 at 2300/800", "reset 1",
    "rates 2200/800 in force 2200/800", "daily 2 at 2200/800", "currency"};

}  // namespace

TEST(SegmentWalk, CashRegisterMeetsEveryKindInOrderWithTheRatesInForce) {
    RecordListBuilder b;
    b.At(2020, 1, 1).Fiscalisation(L"NIP").VatRates({0x2300, 0x0800});  // 0, 1
    b.DailyA("100").RamReset();                                         // 2, 3
    b.Raw(CASH_VAT_RATES, {RecordListBuilder::Long(9)});                // 4: short, keeps rates
    b.VatRates({0x2200, 0x0800}).DailyA("200");                         // 5, 6
    b.Currency(L"EUR").DailyA("300");                                   // 7, 8
    const FiscalRecordList records = b.Build();
    const FM_Kapra fm(records, 0, L"ABC 00000001");
    ReportParams state;
    // The rates record lies before the segment's first record, so it shows up as the "start" event
    // and not as a "rates" event.
    state.vatRecordIndex = 1;
    state.firstRecordIndex = 2;
    state.lastRecordIndex = 8;
    TaxAccumulator accumulator;
    state.accumulator = &accumulator;
    RateSet rates;
    Recorder<CashRecordRef> recorder;
    WalkSegment(fm, state, rates, recorder);
    std::vector<std::string> expected = kExpected;
    // The short rates record at index 4 is still announced, but with the old rates. Its event
    // belongs right after the reset, which is element 2 of the shared list.
    expected.insert(expected.begin() + 3, "rates 2300/800 in force 2300/800");
    EXPECT_EQ(recorder.events, expected);
    // Bit 0 is slot A, the only one whose rate moved (23 to 22); slot B stayed at 8.
    EXPECT_EQ(rates.changedMask, 0x01u);
    // The walk passes rate changes on to the accumulator in the state too, so slot A ends at the
    // later rate.
    EXPECT_EQ(accumulator.receiptTax[0].rate, 0x2200);
}

TEST(SegmentWalk, PrinterStopsAtTheLastRecordAndAtACurrencyChange) {
    FmImageBuilder b;
    b.Fiscalisation(FmSeconds(2020, 1, 1, 8), "5260250274");
    const int rates = b.VatRatesRecord(
        FmSeconds(2020, 1, 1, 9),
        {0x2300, 0x0800, kVatUnused, kVatUnused, kVatUnused, kVatUnused, kVatUnused});
    DailyReportRecord d;
    const int first = b.Daily(FmSeconds(2020, 1, 2), 1, d);
    b.RamReset(FmSeconds(2020, 1, 3, 8), 1, 0, 0);
    b.VatRatesRecord(FmSeconds(2020, 1, 3, 9),
                     {0x2200, 0x0800, kVatUnused, kVatUnused, kVatUnused, kVatUnused, kVatUnused});
    const int second = b.Daily(FmSeconds(2020, 1, 3), 2, d);
    b.Currency(FmSeconds(2020, 1, 4, 8), "eur");
    const int third = b.Daily(FmSeconds(2020, 1, 4), 3, d);
    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
    const PrinterIndex index(fm);
    ReportParams state;
    state.vatRecordIndex = rates;
    state.firstRecordIndex = first;
    // Points past the currency change on purpose, so the stop there comes from the change and not
    // from this limit.
    state.lastRecordIndex = third;
    RateSet set;
    Recorder<FMIndexEntry> all;
    WalkSegment(index, state, set, all);
    EXPECT_EQ(all.events, kExpected);

    // The second walk reuses the same rate set, left at 2200/800 by the first. Its "start" event
    // must again read 2300/800, so the walk has to reload the set from the rates record.
    state.lastRecordIndex = second;
    Recorder<FMIndexEntry> upToSecond;
    WalkSegment(index, state, set, upToSecond);
    EXPECT_EQ(upToSecond.events, std::vector<std::string>(kExpected.begin(), kExpected.end() - 1));
}
