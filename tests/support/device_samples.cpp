/*
 * Composes printer memories for the samples and for small test fixtures by feeding dated records
 * to an FmImageBuilder. BuildSampleImage walks the calendar day by day: it writes that day's rate,
 * currency or reset records first, then the daily report whose figures Day draws from a seeded
 * generator. The generator and the running grand total pass through the whole walk, so each report
 * depends on those before it. SmallZentoEjMemory skips the generator and lets the caller fill in
 * each report.
 */
#include "device_samples.h"

#include <wx/datetime.h>

#include <algorithm>
#include <numeric>

#include "catalog/device_descriptor.h"
#include "fm_image_builder.h"

namespace {

// A fixed generator: every build writes the same samples.
class Amounts {
public:
    explicit Amounts(uint32_t seed) : state_(seed) {}
    // Uniform enough between low and high, both included: Next(0, 4) gives 0 to 4. The range must
    // be non-empty and its width must fit 32 bits, since the modulo is taken in uint32_t.
    int64_t Next(int64_t low, int64_t high) {
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped before the modulo.
        return low + static_cast<int64_t>((state_ >> 8) % static_cast<uint32_t>(high - low + 1));
    }

private:
    uint32_t state_;
};

const VatRates kRatesOpening = {0x2300, 0x0800, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt};
// From the second quarter slot C carries 8 % instead of 5 %.
const VatRates kRatesChanged = {0x2300, 0x0800, 0x0800, 0x0000, kVatUnused, kVatUnused, kVatExempt};

uint32_t Seconds(const wxDateTime& day, int hour, int minute = 0) {
    // wxDateTime counts months from 0, FmSeconds is given them from 1.
    return FmSeconds(day.GetYear(), day.GetMonth() + 1, day.GetDay(), hour, minute);
}

// Each Next call moves the shared generator on, so adding, removing or reordering a draw changes
// the figures that follow it, in this report and in later ones. Some draws depend on the device
// flags, so one seed can give different figures under different flags.
DailyReportRecord Day(const FmImageBuilder& b, Amounts& amounts, const wxDateTime& day,
                      int64_t& grandTotal) {
    const uint32_t f = b.flags();
    DailyReportRecord d;
    // Elements of a braced list are evaluated left to right, which fixes the order of these draws.
    // Slots E and F stay at zero because both rate tables leave them unused.
    const int64_t sales[kVatSlotCount] = {amounts.Next(80000, 400000),
                                          amounts.Next(20000, 150000),
                                          amounts.Next(10000, 90000),
                                          amounts.Next(0, 20000),
                                          0,
                                          0,
                                          amounts.Next(0, 30000)};
    int64_t dayTotal = 0;
    for (size_t k = 0; k < kVatSlotCount; ++k) {
        Cents12(d.sales[k], sales[k]);
        dayTotal += sales[k];
    }
    d.receiptCount = static_cast<uint32_t>(amounts.Next(40, 180));
    // One value in five is 0, so about every fifth report has a cancelled receipt.
    if (amounts.Next(0, 4) == 0) {
        d.cancelledReceiptCount = 1;
        Cents6(d.cancelledReceiptAmount, amounts.Next(500, 9000));
    }
    // A device that prints no invoices issues none.
    if (day.GetDay() % 10 == 3 && !(f & (FLAG_NO_FV_PRN | FLAG_NO_FV_MF))) {
        // Falls on the 3rd, 13th and 23rd. The invoice goes to slot A and counts toward the grand
        // total beside the receipt sales.
        const int64_t invoice = amounts.Next(10000, 120000);
        Cents12(d.invoiceSales[0], invoice);
        d.invoiceCount = 1;
        dayTotal += invoice;
    }
    if (f & FLAG_APTEKA) {
        d.valuationCount = static_cast<uint16_t>(amounts.Next(0, 6));
        // A multiple of 500 from 0 to 2000, written alike to its fee slot and to the fee total.
        const int64_t fee = amounts.Next(0, 4) * 500;
        Cents12(d.fees[1], fee);
        Cents6(d.feeTotal, fee);
    }
    if (f & (FLAG_BILET_2015 | FLAG_BILET_IGNORED_MODE)) {
        d.ticketCount = static_cast<uint16_t>(amounts.Next(20, 200));
        d.foreignTicketCount = static_cast<uint16_t>(amounts.Next(0, 12));
    }
    if ((f & FLAG_KWITY_PARKING) && amounts.Next(0, 3) == 0)
        d.cancelledTicketCount = static_cast<uint32_t>(amounts.Next(1, 4));
    d.goodsDbChanges = static_cast<uint32_t>(amounts.Next(0, 3) == 0 ? amounts.Next(1, 25) : 0);
    // Without FLAG_HOMOL_2015 the field only tells whether there were changes: a drawn 17 becomes
    // 1, 0 stays 0.
    if (!(f & FLAG_HOMOL_2015) && d.goodsDbChanges) d.goodsDbChanges = 1;
    d.salesStart = Seconds(day, 8, static_cast<int>(amounts.Next(0, 20)));
    d.salesEnd = Seconds(day, 20, static_cast<int>(amounts.Next(30, 59)));
    // The caller's total is updated in place, so this report holds the sum up to and including its
    // own day.
    grandTotal += dayTotal;
    Cents12(d.grandTotal, grandTotal);
    return d;
}

const char kShopHeader[] = "&c&wSKLEP \"POD LIPĄ\"\n&cul. Długa 1, 00-001 Warszawa";

}  // namespace

// A shop fiscalised on 2024-01-02 with a daily report every day but Sunday
// up to 2025-03-31, and every table its device keeps beside the index.
std::vector<uint8_t> BuildSampleImage(const PrinterSample& sample, uint32_t flags) {
    FmImageBuilder b(FmImageBuilder::SizeFor(flags), flags);
    Amounts amounts(sample.seed);
    b.UniqueSlot(0, "XX" + sample.unique);
    b.Fiscalisation(FmSeconds(2024, 1, 2, 8), "5260250274");
    b.Currency(FmSeconds(2024, 1, 2, 8, 30), "PLN");
    b.VatRatesRecord(FmSeconds(2024, 1, 2, 9), kRatesOpening);

    int64_t grandTotal = 0;
    uint16_t number = 0;
    uint16_t resets = 0;
    const wxDateTime last(31, wxDateTime::Mar, 2025);
    for (wxDateTime day(2, wxDateTime::Jan, 2024); day <= last; day += wxDateSpan::Day()) {
        const int month = day.GetMonth() + 1;
        // Five past midnight puts the new rates ahead of that day's report at 21:00, which is then
        // the first one under them.
        if (day.GetYear() == 2024 && month == 4 && day.GetDay() == 1)
            b.VatRatesRecord(Seconds(day, 0, 5), kRatesChanged);
        if (sample.currencyChange && day.GetYear() == 2025 && month == 1 && day.GetDay() == 2)
            b.Currency(Seconds(day, 0, 5), "EUR");
        // A service call after a power fault, with its code, marked by the
        // daily report before it.
        if (day.GetYear() == 2024 && month == 6 && day.GetDay() == 12) {
            b.RamReset(Seconds(day, 7, 10), ++resets, 0x0800, 0);
            b.MarkReset();
        }
        // A board exchange: a reset before it and one after, marked by the first.
        if (day.GetYear() == 2024 && month == 11 && day.GetDay() == 5) {
            b.RamReset(Seconds(day, 7, 10), ++resets, 0, 0);
            b.RamReset(Seconds(day, 7, 40), ++resets, 0, 0);
            b.MarkReset();
        }
        // Comes after the dated events, so a record due on a Sunday would still be written; only
        // the report and its number are skipped.
        if (day.GetWeekDay() == wxDateTime::Sun) continue;
        ++number;
        b.Daily(Seconds(day, 21), number, Day(b, amounts, day, grandTotal));
        // The journal's medium is closed after the last report it holds.
        if (sample.ejClosure && !(flags & FLAG_NO_EJ) && number == 200) {
            Digest20 closure;
            closure.fill(0xAB);
            b.EjClosure(0, 200, 199, Seconds(day, 21, 5), closure, 15);
        }
    }
    if (sample.readOnly) b.ReadOnly(FmSeconds(2025, 4, 1, 10));
    // A negative workMode means the sample names none and gets the standard mode.
    b.SideTables(static_cast<uint8_t>(sample.workMode >= 0 ? sample.workMode : WORKMODE_STANDARD));
    return b.bytes();
}

const char* const kSampleCashDevice = "KAPRA HS EJ 4.0x";

const std::vector<PrinterSample>& PrinterSamples() {
    static const std::vector<PrinterSample> samples = [] {
        // The brace assignments below set the first four fields; the flags and workMode keep their
        // defaults unless a later line sets them.
        std::vector<PrinterSample> all(5);
        all[0] = {"ZENTO EJ 1.01", "ZEJ 00004242", kShopHeader, 4242};
        all[0].readOnly = true;
        all[0].ejClosure = true;
        all[1] = {"VIX EJ 1.01", "VEJ 00001717", kShopHeader, 1717};
        all[1].currencyChange = true;
        all[2] = {"SOLVAR O 1MB", "SOL 00000815", kShopHeader, 815};
        all[3] = {"PELTA 1.04 BILET", "PEB 00000303",
                  "&c&wPRZEWOZY \"SZYBKI KURS\"\n&cDworzec Autobusowy, stanowisko 3", 303};
        all[3].workMode = WORKMODE_BILET;
        all[4] = {"PELTA 1.03", "PEA 00000036",
                  "&c&wAPTEKA \"POD ORŁEM\"\n&cul. Zielna 7, 00-108 Warszawa", 36};
        return all;
    }();
    return samples;
}

FmImageBuilder SmallZentoEjMemory(int reports,
                                  const std::function<void(int n, DailyReportRecord& d)>& fill,
                                  const char* uniqueSlot) {
    // A negative count is clamped to 0, since converted to size_t it would ask for a huge vector.
    // For 3 reports iota gives 1, 2, 3.
    std::vector<int> numbers(static_cast<size_t>(std::max(reports, 0)));
    std::iota(numbers.begin(), numbers.end(), 1);
    return SmallZentoEjMemory(numbers, fill, uniqueSlot);
}

FmImageBuilder SmallZentoEjMemory(const std::vector<int>& numbers,
                                  const std::function<void(int n, DailyReportRecord& d)>& fill,
                                  const char* uniqueSlot) {
    FmImageBuilder b(0x100000, FLAG_FM_1MEG | FLAG_DATA_STARTSTOP | FLAG_HOMOL_2015);
    b.UniqueSlot(0, uniqueSlot);
    b.Fiscalisation(FmSeconds(2024, 3, 1, 8), "5260250274");
    b.VatRatesRecord(FmSeconds(2024, 3, 1, 9),
                     {0x2300, 0x0800, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt});
    for (const int n : numbers) {
        DailyReportRecord d;
        // An empty std::function throws when called, so without fill the record keeps its initial
        // values.
        if (fill) fill(n, d);
        // The day is 1 + n with no carry into the next month, so numbers up to 30 stay within
        // March.
        b.Daily(FmSeconds(2024, 3, 1 + n, 21), static_cast<uint16_t>(n), d);
    }
    b.SideTables();
    return b;
}
