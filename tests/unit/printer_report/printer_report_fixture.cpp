/*
 * Puts together a synthetic fiscal memory and runs the periodic report over it, so that tests can
 * compare the printed lines. RichMemory lays records down in date order through the image builder,
 * with Day filling the sales of each daily report. RunByNumbers and RunByDates turn plain
 * arguments into ReportParams and both end in RunReport, which pins the clock and returns message,
 * lines and parameters together. Find and ValueOf then search those lines, and an index from Find
 * can start the next search further down.
 */
#include "printer_report_fixture.h"

#include "fiscal/printer_report.h"

#include "core/report_clock.h"

// A rate is its percentage with two decimals, the digits written as hex: 0x2300 is 23,00 % and
// 0x0800 is 8,00 %. The position is the slot, A first.
const VatRates kRates23 = {0x2300, 0x0800, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt};

FmImageBuilder RichMemory(uint32_t flags) {
    FmImageBuilder b(0x80000, flags);
    b.UniqueSlot(0, "XXKLV 00012345");
    b.Fiscalisation(FmSeconds(2024, 3, 1, 8), "5260250274");
    b.Currency(FmSeconds(2024, 3, 1, 8, 30), "pln");
    b.VatRatesRecord(FmSeconds(2024, 3, 1, 9), kRates23);

    // The grand totals must run on from report to report, receipts and invoices together: 12300 +
    // 1080 + 500 + 2460 = 16340 here, then + 24600 = 40940, and so on. The cancelled 350 is not
    // part of it. Change an amount and every later total has to follow.
    DailyReportRecord d1 = Day({12300, 1080, 0, 0, 0, 0, 500}, 12, 16340);
    Cents12(d1.invoiceSales[0], 2460);
    d1.invoiceCount = 1;
    d1.cancelledReceiptCount = 1;
    Cents6(d1.cancelledReceiptAmount, 350);
    d1.salesStart = FmSeconds(2024, 3, 2, 8, 5);
    d1.salesEnd = FmSeconds(2024, 3, 2, 20, 55);
    b.Daily(FmSeconds(2024, 3, 2, 21), 1, d1);

    b.RamReset(FmSeconds(2024, 3, 3, 7), 1, 0x0800, 0);
    b.Entry(FmSeconds(2024, 3, 3, 7, 1), 1, 0xFFFF, 4);  // the reset's companion
    b.Daily(FmSeconds(2024, 3, 3, 21), 2, Day({24600}, 20, 40940));

    VatRates changed = kRates23;
    changed[0] = 0x2200;
    b.VatRatesRecord(FmSeconds(2024, 3, 4, 6), changed);
    DailyReportRecord d3 = Day({12200, 0, 1050}, 7, 56290);
    Cents12(d3.invoiceSales[2], 2100);
    d3.invoiceCount = 1;
    b.Daily(FmSeconds(2024, 3, 4, 21), 3, d3);

    b.RamReset(FmSeconds(2024, 3, 5, 7), 2, 0, 0);
    b.Daily(FmSeconds(2024, 3, 5, 21), 4, Day({5000}, 3, 61290));
    b.ReadOnly(FmSeconds(2024, 3, 6, 10));

    for (int n = 1; n <= 4; ++n) {
        Digest20 digest;
        // Gives each report a digest of its own: report 1 starts at 0x10, report 4 at 0x40.
        // Reports count from 1 but digest and medium slots from 0, hence n - 1.
        for (int i = 0; i < 20; ++i) digest[static_cast<size_t>(i)] = static_cast<uint8_t>(n * 16 + i);
        b.Digest(n - 1, digest);
        b.Medium(n - 1, 0x00);
    }
    Digest20 closure;
    closure.fill(0xAB);
    b.EjClosure(0, 3, 2, FmSeconds(2024, 3, 4, 21, 5), closure, 15);
    b.DailyMark(1);
    return b;
}

wxString W8(const char* utf8) { return wxString::FromUTF8(utf8); }

// Amounts go to slots by position, so {12200, 0, 1050} needs its zero to bring 1050 to slot C. The
// grand total is stored as given, not summed.
DailyReportRecord Day(std::vector<int64_t> sales, int receipts, int64_t grandTotal) {
    DailyReportRecord d;
    for (size_t k = 0; k < sales.size() && k < kVatSlotCount; ++k) Cents12(d.sales[k], sales[k]);
    d.receiptCount = static_cast<uint32_t>(receipts);
    Cents12(d.grandTotal, grandTotal);
    return d;
}

std::vector<std::string> ReportRun::Utf8() const {
    std::vector<std::string> out;
    for (const wxString& l : lines) out.push_back(l.utf8_string());
    return out;
}

// A -1 from an earlier search, passed on as from, becomes a huge size_t; the loop then does not
// run and the result is -1 again.
int ReportRun::Find(const wxString& text, bool contains, int from) const {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
        if (contains ? lines[i].Contains(text) : lines[i] == text) return static_cast<int>(i);
    return -1;
}

// The space after the label keeps a label from matching a longer one that begins alike. A missing
// label gives a marker text, which a test cannot mistake for an empty value.
wxString ReportRun::ValueOf(const wxString& label, int from) const {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
        if (lines[i].StartsWith(label + L" ")) return lines[i].Mid(label.length()).Strip(wxString::both);
    return W8("<missing>");
}

ReportRun RunReport(const FmImageBuilder& b, ReportParams params) {
    const FMDateTime now(2026, 11, 15, 9, 30, 0);
    SetReportNow(&now);
    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
    ReportRun run;
    // The report changes params as it runs, so they are copied into the result after this call,
    // not before.
    run.message = BuildPeriodicReport(fm, run.lines, params);
    run.params = params;
    // The clock was handed the address of a local, so it has to be released before now goes out of
    // scope.
    SetReportNow(nullptr);
    return run;
}

ReportRun RunByNumbers(const FmImageBuilder& b, int from, int to, bool detailed,
                       const wxString& header, bool settlement) {
    ReportParams p;
    p.rangeKind = ReportParams::kByNumbers;
    p.numberFrom = from;
    p.numberTo = to;
    p.options = detailed ? ReportParams::kOptionDetailed : 0;
    p.headerText = header;
    p.settlement = settlement ? 1 : 0;
    return RunReport(b, p);
}

ReportRun RunByDates(const FmImageBuilder& b, int fy, int fm, int fd, int ty, int tm, int td,
                     bool detailed) {
    ReportParams p;
    p.rangeKind = ReportParams::kByDates;
    // FMDateTime counts months from 0, while callers of this function pass 3 for March.
    p.dateFrom = FMDateTime(fy, fm - 1, fd, 0, 0, 0);
    p.dateTo = FMDateTime(ty, tm - 1, td, 0, 0, 0);
    p.options = detailed ? ReportParams::kOptionDetailed : 0;
    return RunReport(b, p);
}
