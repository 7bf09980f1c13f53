// The exported figures against the reports of the same memory: every day as
// the detailed report prints it, every currency segment's totals as the
// summary report prints them, and netto + ptu = brutto everywhere.
#include <gtest/gtest.h>

#include "catalog/device_descriptor.h"
#include "core/ui_text.h"
#include "fiscal/cash_report.h"
#include "fiscal/daily_figures.h"
#include "fiscal/printer_report.h"
#include "output/export_fields.h"
#include "support/export_memories.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Values = std::map<std::string, std::string>;

// The decimal comma makes the result directly comparable with the values cut from report lines and
// with literals such as "123,00", so amounts are compared as text throughout.
std::string Text(const uint8_t* amount12) {
    return AmountText(amount12, ',');
}
// Maps a slot index to its printed letter: 0 gives "A" and 6 gives "G".
std::string Letter(int k) {
    return std::string(1, static_cast<char>('A' + k));
}
// A rate of 0x0000 counts as taxed: a zero-rated slot still has a net sales line in the reports,
// unlike an exempt or an unused one.
bool Taxed(VatRateCode r) {
    return r != kVatExempt && r != kVatUnused;
}

// label/value lines of lines[from, to): the first line of a label wins (the
// cumulative counters after a day's own lines reuse its labels).
Values ValuesOf(const wxArrayString& lines, size_t from, size_t to) {
    // Takes a half-open range, so ValuesOf(lines, n, n + 1) reads a single line.
    Values values;
    for (size_t i = from; i < to && i < lines.size(); ++i) {
        std::string s = lines[i].utf8_string();
        while (!s.empty() && s.back() == ' ') s.pop_back();
        // The last space separates label from value, since labels contain spaces themselves.
        // "KWOTA PTU A   23,00" gives the label "KWOTA PTU A" and the value "23,00". A value with
        // a space inside would lose its first part to the label.
        const size_t space = s.rfind(' ');
        // Blank lines and single words have no label/value pair and are passed over.
        if (space == std::string::npos) continue;
        std::string label = s.substr(0, space);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        // emplace leaves an existing key alone, which is what makes the first line of a label win;
        // assigning through operator[] would keep the last one instead.
        if (!label.empty()) values.emplace(label, s.substr(space + 1));
    }
    return values;
}

// Printers and cash registers word the two cancelled-receipt lines in a different order, so the
// expected labels travel with the device.
struct Labels {
    const char* cancelledCount;
    const char* cancelledAmount;
};
const Labels kPrinterLabels = {"ILOŚĆ PARAGONÓW ANULOWANYCH", "KWOTA PARAGONÓW ANULOWANYCH"};
const Labels kCashLabels = {"ILOŚĆ ANULOWANYCH PARAGONÓW", "KWOTA ANULOWANYCH PARAGONÓW"};

// bcd_add accumulates into its first argument, so net is copied to a local buffer and the exported
// figures stay untouched. For 0,81 net and 0,19 tax the sum must print as 1,00.
void ExpectAddsUp(const SlotFigures& f, const std::string& where) {
    uint8_t sum[12];
    std::memcpy(sum, f.net, 12);
    bcd_add(sum, f.tax, 12);
    EXPECT_EQ(Text(f.gross), Text(sum)) << where;
}

// Each exported day equals its section of the detailed report, in order.
void ExpectDaysAsDetailed(const DailyExport& e, const wxArrayString& lines, const Labels& labels) {
    // Search position carried from one day to the next. It moves forward only, so a day printed
    // before its predecessor is not found and fails the check.
    size_t at = 0;
    for (const DailyFigures& day : e.days) {
        const std::string where = "report " + std::to_string(day.number);
        const std::string head = day.date.FormatDate().utf8_string();
        size_t start = at;
        for (; start < lines.size(); ++start) {
            // A section starts at a line whose label is the formatted date and whose value is the
            // report number. Both must match, since either one alone could turn up in another
            // line.
            const Values v = ValuesOf(lines, start, start + 1);
            const auto it = v.find(head);
            if (it != v.end() && it->second == std::to_string(day.number)) break;
        }
        // A fatal assertion leaves this helper but not the calling test, so the remaining days are
        // skipped while the caller goes on to the summary check. It also keeps the code below from
        // working on a section that was not found.
        ASSERT_LT(start, lines.size()) << where << " missing from the detailed report";
        // The section runs up to the first line starting with "ILOŚĆ POZYCJI", or to the end of
        // the report when there is none.
        size_t end = start;
        while (end < lines.size() && !lines[end].StartsWith(PL("ILOŚĆ POZYCJI"))) ++end;
        // The heading is left out by start + 1. Labels are read with at(), so a line missing from
        // the section throws and fails the test instead of comparing against an empty string.
        const Values v = ValuesOf(lines, start + 1, end);
        at = end;

        // The day's gross is added up again from the slots, receipts and invoices together, to
        // check the exported grossTotal independently of the printed total.
        uint8_t gross[12] = {};
        for (int k = 0; k < kVatSlotCount; ++k) {
            const std::string x = Letter(k), slot = where + " slot " + x;
            ExpectAddsUp(day.receipts[k], slot);
            ExpectAddsUp(day.invoices[k], slot + " FV");
            bcd_add(gross, day.receipts[k].gross, 12);
            bcd_add(gross, day.invoices[k].gross, 12);
            const VatRateCode rate = day.rates[k];
            // Pairs a label suffix with its figures so that both kinds of sale go through the same
            // checks. For slot A the invoice label ends in "PTU AFV". Without invoice sales the
            // report is not asked for FV lines.
            std::vector<std::pair<std::string, const SlotFigures*>> kinds = {
                {"", &day.receipts[k]}};
            if (e.invoices) kinds.push_back({"FV", &day.invoices[k]});
            for (const auto& [fv, f] : kinds) {
                if (Taxed(rate)) {
                    EXPECT_EQ(Text(f->net), v.at("SPRZEDAŻ OPODATK. PTU " + x + fv)) << slot << fv;
                    // A zero-rated slot may lack a tax line, so the comparison is skipped when the
                    // rate is 0 and the label is absent. With any other taxed rate the line is
                    // required, and at() throws if it is missing.
                    if (v.count("KWOTA PTU " + x + fv) || rate != 0) {
                        EXPECT_EQ(Text(f->tax), v.at("KWOTA PTU " + x + fv)) << slot << fv;
                    }
                } else if (rate == kVatExempt) {
                    // An exempt slot has one printed amount, compared with gross. Together with
                    // the zero tax below and the sum check above, this also fixes net as equal to
                    // gross.
                    EXPECT_EQ(Text(f->gross), v.at("SPRZEDAŻ ZWOLN. " + x + fv)) << slot << fv;
                    EXPECT_EQ("0,00", Text(f->tax)) << slot << fv;
                }
            }
            // With no FV lines to compare against, the exported invoice gross must be zero;
            // otherwise it would enter the day's total unnoticed.
            if (!e.invoices) {
                EXPECT_EQ("0,00", Text(day.invoices[k].gross)) << slot;
            }
        }
        EXPECT_EQ(Text(gross), Text(day.grossTotal)) << where;
        EXPECT_EQ(Text(day.taxTotal), v.at("ŁĄCZNA KWOTA PTU")) << where;
        EXPECT_EQ(Text(day.grossTotal), v.at("ŁĄCZNA NALEŻNOŚĆ")) << where;
        EXPECT_EQ(day.currency.utf8_string(), v.at("EWIDENCJA")) << where;
        EXPECT_EQ(std::to_string(day.receiptCount), v.at("ILOŚĆ PARAGONÓW")) << where;
        if (e.invoices) {
            EXPECT_EQ(std::to_string(day.invoiceCount), v.at("ILOŚĆ FAKTUR")) << where;
        }
        // The cancelled lines are looked up only for a nonzero count, because at() would throw on
        // a report that leaves them out.
        if (day.cancelledReceiptCount > 0) {
            EXPECT_EQ(std::to_string(day.cancelledReceiptCount), v.at(labels.cancelledCount))
                << where;
            EXPECT_EQ(Text(day.cancelledAmount), v.at(labels.cancelledAmount)) << where;
        }
    }
}

// Each segment's totals equal the totals block of its summary report.
void ExpectTotalsAsSummary(const DailyExport& e, const wxArrayString& lines) {
    // Line indexes where each summary block begins. The spaced-out heading occurs once per block,
    // so the number of headings must equal the number of exported segments.
    std::vector<size_t> starts;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Strip(wxString::both) == PL("N I E F I S K A L N Y")) starts.push_back(i);
    ASSERT_EQ(e.segments.size(), starts.size());
    // An end marker, so that starts[s + 1] is valid for the last segment too.
    starts.push_back(lines.size());
    for (size_t s = 0; s < e.segments.size(); ++s) {
        const SegmentTotals& t = e.segments[s];
        const std::string where = "segment " + std::to_string(s);
        Values v;
        for (const auto& [label, value] : ValuesOf(lines, starts[s], starts[s + 1])) {
            // Works on a copy because the map's key is const. If a label occurred both with and
            // without the "+", the plain one would sort first and win the emplace.
            std::string key = label;
            if (!key.empty() && key.back() == '+') key.pop_back();  // rate changed in the period
            v.emplace(key, value);
        }
        EXPECT_EQ(std::to_string(t.numberFrom), v.at("Od raportu:")) << where;
        EXPECT_EQ(std::to_string(t.numberTo), v.at("Do raportu:")) << where;
        EXPECT_EQ(t.currency.utf8_string(), v.at("EWIDENCJA")) << where;
        for (int k = 0; k < kVatSlotCount; ++k) {
            const std::string x = Letter(k);
            ExpectAddsUp(t.receipts[k], where + " slot " + x);
            // Bit k of activeMask stands for slot k, bit 0 being A. A slot outside the mask must
            // have no taxed sales line in the report, which is checked before moving on to the
            // next slot.
            if (!(t.activeMask & (1u << k))) {
                EXPECT_EQ(0u, v.count("SPRZED. OPODATK. PTU " + x)) << where;
                continue;
            }
            EXPECT_EQ(Text(t.receipts[k].net), v.at("SPRZED. OPODATK. PTU " + x)) << where;
            if (e.invoices) {
                EXPECT_EQ(Text(t.invoices[k].net), v.at("SPRZED. OPODATK. PTU " + x + "FV"))
                    << where;
            }
            // The report may omit the tax line of an active slot. The exported tax must then be
            // zero, so an omitted line cannot hide an amount.
            if (v.count("KWOTA PTU " + x)) {
                EXPECT_EQ(Text(t.receipts[k].tax), v.at("KWOTA PTU " + x)) << where;
            } else {
                EXPECT_EQ("0,00", Text(t.receipts[k].tax)) << where;
            }
        }
        // The text after "SPRZED. ZWOLN. " varies, so these lines are found by prefix and not by
        // an exact key. One containing "FV" goes to the invoice amount, any other to the receipt
        // amount.
        std::string exempt, invoiceExempt;
        for (const auto& [label, value] : v) {
            if (label.rfind("SPRZED. ZWOLN. ", 0) != 0) continue;
            (label.find("FV") != std::string::npos ? invoiceExempt : exempt) = value;
        }
        // If the mask says there were exempt sales but no such line was found, the string is still
        // empty and the comparison fails.
        if (t.exemptMask) {
            EXPECT_EQ(Text(t.exemptGross), exempt) << where;
        }
        if (t.exemptMask && e.invoices) {
            EXPECT_EQ(Text(t.invoiceExemptGross), invoiceExempt) << where;
        }
        EXPECT_EQ(Text(t.taxTotal), v.at("ŁĄCZNA KWOTA PTU")) << where;
        EXPECT_EQ(Text(t.grossTotal), v.at("ŁĄCZNA NALEŻNOŚĆ")) << where;
        EXPECT_EQ(std::to_string(t.receiptCount), v.at("ILOŚĆ PARAGONÓW")) << where;
        if (t.invoiceCount > 0) {
            EXPECT_EQ(std::to_string(t.invoiceCount), v.at("ILOŚĆ FAKTUR")) << where;
        }
    }
}

// Leaves rangeKind at its default, while ByDates has to set it. Both bounds belong to the range: 2
// to 4 selects reports 2, 3 and 4.
ReportParams ByNumbers(int from, int to) {
    ReportParams p;
    p.numberFrom = from;
    p.numberTo = to;
    return p;
}

// Months count from zero in FMDateTime, so 2 is March. Both bounds are at midnight, yet the last
// day belongs to the range: 3 to 5 must still select report 4, made on 5 March at 21:00.
ReportParams ByDates(int fromDay, int toDay) {
    ReportParams p;
    p.rangeKind = ReportParams::kByDates;
    p.dateFrom = FMDateTime(2024, 2, fromDay, 0, 0, 0);
    p.dateTo = FMDateTime(2024, 2, toDay, 0, 0, 0);
    return p;
}

// A memory, its reports and its export for one request.
struct Device {
    const char* name;
    Labels labels;
    // The callbacks hide the different memory classes behind one signature. Both return an error
    // message, empty on success, and take the parameters by non-const reference, so each caller
    // passes its own copy.
    std::function<wxString(wxArrayString&, ReportParams&)> report;
    std::function<wxString(DailyExport&, ReportParams&)> collect;
};

// numbers and currencies run in parallel, one entry for each day the request should yield, in
// report order.
struct Request {
    const char* name;
    ReportParams params;
    std::vector<int> numbers;
    std::vector<const char*> currencies;
};

class DailyFiguresTest : public ::testing::Test {
protected:
    // The memories are fixture members because the Device callbacks refer to them instead of
    // holding copies. Each test gets a fresh fixture, so no test sees changes made by another.
    FmImageBuilder printer = ExportPrinterMemory();
    FmImageBuilder printerNoInvoices = ExportPrinterMemory(FLAG_NO_FV_PRN);
    FiscalRecordList cash = ExportCashRecords();

    // The lambdas capture b by reference, so the builder must outlive the returned Device. The
    // name is kept as a bare pointer; string literals are passed for it.
    Device Printer(const FmImageBuilder& b, const char* name) {
        return {name, kPrinterLabels,
                [&b](wxArrayString& lines, ReportParams& p) {
                    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
                    return BuildPeriodicReport(fm, lines, p);
                },
                [&b](DailyExport& e, ReportParams& p) {
                    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
                    return CollectDailyFigures(fm, p, e);
                }};
    }
    // Captures this to reach the cash records, so the Device must not be used after the fixture is
    // gone.
    Device Cash() {
        return {"cash register", kCashLabels,
                [this](wxArrayString& lines, ReportParams& p) {
                    const FM_Kapra fm(cash, 0, L"ABC 12345678");
                    return BuildPeriodicReport(fm, lines, p);
                },
                [this](DailyExport& e, ReportParams& p) {
                    const FM_Kapra fm(cash, 0, L"ABC 12345678");
                    return CollectDailyFigures(fm, p, e);
                }};
    }
};

TEST_F(DailyFiguresTest, EveryDayAsDetailedAndTotalsAsSummary) {
    // The currency changes between reports 3 and 4, so the first three requests cross the change
    // and the last one stays within a single currency.
    const Request requests[] = {
        {"numbers 1-5", ByNumbers(1, 5), {1, 2, 3, 4, 5}, {"PLN", "PLN", "PLN", "EUR", "EUR"}},
        {"numbers 2-4", ByNumbers(2, 4), {2, 3, 4}, {"PLN", "PLN", "EUR"}},
        {"dates 03-03..03-05", ByDates(3, 5), {2, 3, 4}, {"PLN", "PLN", "EUR"}},
        {"dates 03-06..03-06", ByDates(6, 6), {5}, {"EUR"}},
    };
    for (const Device& device : {Printer(printer, "printer"),
                                 Printer(printerNoInvoices, "printer without invoices"), Cash()}) {
        for (const Request& r : requests) {
            // Adds the device and the request to each failure message, including those raised
            // inside the two Expect helpers.
            SCOPED_TRACE(std::string(device.name) + ", " + r.name);
            DailyExport e;
            ReportParams forExport = r.params;
            // Stops here on an error message, since the comparisons below would have no figures to
            // work on.
            ASSERT_EQ(wxString(), device.collect(e, forExport));
            std::vector<int> numbers;
            std::vector<std::string> currencies;
            for (const DailyFigures& d : e.days) {
                numbers.push_back(d.number);
                currencies.push_back(d.currency.utf8_string());
            }
            EXPECT_EQ(r.numbers, numbers);
            // The expected C strings are turned into std::string so that their contents are
            // compared, not their pointers.
            EXPECT_EQ(std::vector<std::string>(r.currencies.begin(), r.currencies.end()),
                      currencies);

            wxArrayString detailed, summary;
            ReportParams p = r.params;
            p.options = ReportParams::kOptionDetailed;
            ASSERT_EQ(wxString(), device.report(detailed, p));
            ExpectDaysAsDetailed(e, detailed, device.labels);
            // Starting again from r.params drops the detailed option and whatever the first report
            // call may have changed in p.
            p = r.params;
            ASSERT_EQ(wxString(), device.report(summary, p));
            ExpectTotalsAsSummary(e, summary);
        }
    }
}

// Figures worked out by hand, so a fault shared with the report shows too:
// the rate in force after the change, rounding half up, the exempt slot.
TEST_F(DailyFiguresTest, FiguresWorkedOutByHand) {
    // day is the report number, counted from 1, while slot is counted from 0.
    struct Expected {
        int day, slot;
        VatRateCode rate;
        const char *gross, *net, *tax, *invoiceGross, *invoiceNet, *invoiceTax;
    };
    // Tax is taken out of the gross amount. On day 2 a gross of 1,00 at 23 % gives 1,00 * 23 / 123
    // = 0,187, rounded to 0,19, which leaves 0,81 net. On day 3 a gross of 122,00 at 22 % gives
    // exactly 22,00.
    const Expected cases[] = {
        {1, 0, 0x2300, "123,00", "100,00", "23,00", "24,60", "20,00", "4,60"},
        {1, 6, kVatExempt, "5,00", "5,00", "0,00", "2,00", "2,00", "0,00"},
        {2, 0, 0x2300, "1,00", "0,81", "0,19", "0,00", "0,00", "0,00"},
        {2, 3, 0x0000, "7,00", "7,00", "0,00", "0,00", "0,00", "0,00"},
        {3, 0, 0x2200, "122,00", "100,00", "22,00", "12,20", "10,00", "2,20"},
        {3, 1, kVatExempt, "4,00", "4,00", "0,00", "0,00", "0,00", "0,00"},
        {3, 4, kVatUnused, "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"},
    };
    DailyExport e;
    ReportParams p = ByNumbers(1, 5);
    ASSERT_EQ(wxString(), Printer(printer, "printer").collect(e, p));
    // Guards the indexing below, where report n is expected at index n - 1.
    ASSERT_EQ(5u, e.days.size());
    for (const Expected& c : cases) {
        SCOPED_TRACE("report " + std::to_string(c.day) + " slot " + Letter(c.slot));
        const DailyFigures& d = e.days[static_cast<size_t>(c.day - 1)];
        EXPECT_EQ(c.rate, d.rates[c.slot]);
        EXPECT_EQ(c.gross, Text(d.receipts[c.slot].gross));
        EXPECT_EQ(c.net, Text(d.receipts[c.slot].net));
        EXPECT_EQ(c.tax, Text(d.receipts[c.slot].tax));
        EXPECT_EQ(c.invoiceGross, Text(d.invoices[c.slot].gross));
        EXPECT_EQ(c.invoiceNet, Text(d.invoices[c.slot].net));
        EXPECT_EQ(c.invoiceTax, Text(d.invoices[c.slot].tax));
    }
    EXPECT_EQ("165,40", Text(e.days[0].grossTotal));  // 123 + 10,80 + 5 + 24,60 + 2
    EXPECT_EQ("28,40", Text(e.days[0].taxTotal));     // 23 + 0,80 + 4,60
    EXPECT_EQ("3,50", Text(e.days[0].cancelledAmount));
    ASSERT_EQ(2u, e.segments.size());
    // PLN: A taxed at 23 % and then 22 %; B taxed on days 1-2, exempt on day 3.
    const SegmentTotals& pln = e.segments[0];
    // 123,00 + 1,00 + 122,00 from reports 1 to 3.
    EXPECT_EQ("246,00", Text(pln.receipts[0].gross));
    // 23,00 + 0,19 + 22,00, the sum of the daily taxes. Applying 23 % to the whole 246,00 would
    // give 46,00, so the total has to be built day by day.
    EXPECT_EQ("45,19", Text(pln.receipts[0].tax));
    EXPECT_EQ("9,00", Text(pln.exemptGross));  // G 5,00 + B 4,00
    EXPECT_EQ(3, pln.invoiceCount);
    EXPECT_EQ(4, e.segments[1].numberFrom);
    // Reports 4 and 5 together: 12,30 and 0,01.
    EXPECT_EQ("12,31", Text(e.segments[1].receipts[0].gross));
}

TEST_F(DailyFiguresTest, RefusesAsTheReportDoes) {
    // The memories hold reports 1 to 5, made from 2 to 6 March, so both requests lie wholly
    // outside them.
    const struct {
        const char* name;
        ReportParams params;
    } cases[] = {{"no daily report in the range", ByDates(20, 25)},
                 {"numbers beyond the memory", ByNumbers(7, 9)}};
    for (const Device& device : {Printer(printer, "printer"), Cash()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(device.name) + ", " + c.name);
            wxArrayString lines;
            ReportParams forReport = c.params, forExport = c.params;
            const wxString message = device.report(lines, forReport);
            // Requires a real message first; otherwise two empty strings, meaning two successes,
            // would compare as equal.
            ASSERT_FALSE(message.empty());
            DailyExport e;
            EXPECT_EQ(message, device.collect(e, forExport));
        }
    }
    // A memory without any rate record.
    FmImageBuilder bare;
    bare.Fiscalisation(FmSeconds(2024, 3, 1, 8), "5260250274");
    bare.Daily(FmSeconds(2024, 3, 2, 21), 1, DailyReportRecord());
    DailyExport e;
    ReportParams p = ByNumbers(1, 1);
    // Compared with the literal text, as no report is built from this memory. The export must also
    // leave no day behind when it refuses.
    EXPECT_EQ(PL("Brak danych w podanym okresie."), Printer(bare, "bare").collect(e, p));
    EXPECT_TRUE(e.days.empty());
}

}  // namespace

namespace {

// The figures only some devices keep: a pharmacy's fees per slot (as the
// detailed report's "OPŁATY WEDŁUG STAWEK VAT"), tickets in a ticket work
// mode, cancelled parking tickets; empty on every other device.
TEST(DailyExtras, FeesAndTicketsWhereTheDeviceKeepsThem) {
    // Builds a one-day memory that differs between cases only in its flags and work mode. A
    // negative workMode leaves the work mode record out.
    const auto memory = [](uint32_t flags, const DailyReportRecord& d, int workMode) {
        FmImageBuilder b(0x80000, flags);
        b.UniqueSlot(0, "XXKLV 00000007");
        if (workMode >= 0) b.WorkModePair(0, static_cast<uint8_t>(workMode));
        b.Fiscalisation(FmSeconds(2024, 3, 1, 8), "5260250274");
        b.Currency(FmSeconds(2024, 3, 1, 8, 30), "PLN");
        b.VatRatesRecord(FmSeconds(2024, 3, 1, 9),
                         {0x2300, 0x0800, kVatUnused, kVatUnused, kVatUnused, kVatUnused, kVatExempt});
        b.Daily(FmSeconds(2024, 3, 2, 21), 1, d);
        return b;
    };
    // The same record, with fees and all three ticket counts filled in, goes into each memory. A
    // field that comes out empty is therefore left out because of the device and not for want of
    // data.
    DailyReportRecord d;
    Cents12(d.sales[0], 12300);
    // A fee of 12,30 gross at 23 % splits into 10,00 net and 2,30 tax. The 1,08 in slot B at 8 %
    // splits into 1,00 and 0,08, and the exempt 2,00 in slot G carries no tax.
    Cents12(d.fees[0], 1230);
    Cents12(d.fees[1], 108);
    Cents12(d.fees[6], 200);
    d.ticketCount = 12;
    d.foreignTicketCount = 3;
    d.cancelledTicketCount = 4;
    const struct {
        const char* name;
        uint32_t flags;
        int workMode;
        const char *feeA, *feeTaxA, *feeG, *tickets, *foreign, *cancelled;
    } cases[] = {
        {"pharmacy", FLAG_APTEKA | FLAG_APTEKA_EXT, -1, "10,00", "2,30", "2,00", "", "", ""},
        {"ticket mode", FLAG_MULTIMODE | FLAG_BILET_2015, 3, "", "", "", "12", "3", ""},
        {"parking", FLAG_KWITY_PARKING, -1, "", "", "", "", "", "4"},
        {"plain", 0, -1, "", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FmImageBuilder b = memory(c.flags, d, c.workMode);
        // Built over the builder's bytes, so b is kept in a local variable for as long as fm is
        // used.
        const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
        DailyExport e;
        ReportParams p = ByNumbers(1, 1);
        ASSERT_EQ(wxString(), CollectDailyFigures(fm, p, e));
        ASSERT_EQ(1u, e.days.size());
        ExportRow row;
        DailyRow(e, e.days[0], L"KLV 00000007", row);
        std::map<std::string, std::string> v;
        // Brings amounts, counts and texts to one string form, keyed by field name, so that a
        // single table of literals can describe them all.
        for (const ExportValue& x : row)
            v[x.name] = x.kind == ExportValue::Amount  ? Text(x.amount)
                        : x.kind == ExportValue::Count ? std::to_string(x.count)
                                                       : x.text;
        // operator[] yields an empty string for a name that is not in the row, so "" matches a
        // field that is absent as well as one that is empty.
        EXPECT_EQ(c.feeA, v["oplata_A"]);
        EXPECT_EQ(c.feeTaxA, v["oplata_ptu_A"]);
        EXPECT_EQ(c.feeG, v["oplata_G"]);
        EXPECT_EQ(c.tickets, v["bilety"]);
        EXPECT_EQ(c.foreign, v["bilety_zagraniczne"]);
        EXPECT_EQ(c.cancelled, v["kwity_anulowane"]);
        // The comparison with the detailed report needs fee lines, which are expected from the
        // pharmacy case alone.
        if (!(c.flags & FLAG_APTEKA_EXT)) continue;
        ExpectAddsUp(e.days[0].fees[1], "fee B");
        wxArrayString lines;
        p = ByNumbers(1, 1);
        p.options = ReportParams::kOptionDetailed;
        ASSERT_EQ(wxString(), BuildPeriodicReport(fm, lines, p));
        // The whole report can be read at once because it covers a single day, so no other day's
        // section repeats the labels.
        const Values report = ValuesOf(lines, 0, lines.size());
        EXPECT_EQ(Text(e.days[0].fees[1].net), report.at("OPŁATA OPODATK. PTU B"));
        EXPECT_EQ(Text(e.days[0].fees[1].tax), report.at("OPŁATA KWOTA PTU B"));
        EXPECT_EQ(v["oplata_A"], report.at("OPŁATA OPODATK. PTU A"));
        EXPECT_EQ(v["oplata_G"], report.at("OPŁATA ZWOLN. G"));
    }
}

}  // namespace
