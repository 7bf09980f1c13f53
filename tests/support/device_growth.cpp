/*
 * Writes one run of daily reports in two encodings, a printer's memory image and a cash register's
 * record list. Apart from the changed day, a report's date and figures come from its number n
 * alone, so a build with more days repeats the shorter one and adds to it. Both builders write the
 * first days, then the optional rate change and RAM reset, then the remaining days, and take sales
 * A from SalesOf.
 */
#include "device_growth.h"

#include "fm_image_builder.h"
#include "record_list_builder.h"

#include <string>

int64_t GrowthSalesA(int n) {
    return 1000 * n + 123;
}

namespace {
int64_t SalesOf(const Growth& g, int n) {
    return n == g.changedDay ? g.changedSalesA : GrowthSalesA(n);
}
}  // namespace

std::vector<uint8_t> GrowingPrinterMemory(uint32_t size, uint32_t flags, const std::string& unique,
                                          const Growth& g) {
    FmImageBuilder b(size, flags);
    b.UniqueSlot(0, "NU" + unique);
    b.VatRatesRecord(FmSeconds(2016, 1, 1),
                     {0x2300, 0x0800, kVatUnused, kVatUnused, kVatUnused, kVatUnused, kVatExempt});
    b.Fiscalisation(FmSeconds(2016, 1, 2, 10), "5260001234");
    uint16_t resets = 0;
    auto day = [&](int n) {
        DailyReportRecord r;
        r.receiptCount = static_cast<uint32_t>(n);
        Cents12(r.sales[0], SalesOf(g, n));
        Cents12(r.grandTotal, 1000 * n);
        const uint32_t date = FmSeconds(2016, 1, 3) + static_cast<uint32_t>(n) * 86400u;
        b.Daily(date, static_cast<uint16_t>(n), r);
        Digest20 digest{};
        digest.fill(static_cast<uint8_t>(n));
        b.Digest(n - 1, digest);
        b.Medium(n - 1, 0x01);
    };
    for (int n = 1; n <= g.firstDays; ++n) day(n);
    if (g.changes) {
        // One hour after the last of the first reports and 23 hours before the next, so the
        // records stay in time order.
        const uint32_t date =
            FmSeconds(2016, 1, 3) + static_cast<uint32_t>(g.firstDays) * 86400u + 3600u;
        b.VatRatesRecord(date,
                         {0x2300, 0x0800, 0x0500, kVatUnused, kVatUnused, kVatUnused, kVatExempt});
        b.RamReset(date + 60, ++resets, 0x800, 0);
        b.ResetMark(resets);
    }
    for (int n = g.firstDays + 1; n <= g.firstDays + g.moreDays; ++n) day(n);
    return b.bytes();
}

FiscalRecordList GrowingCashRecords(const Growth& g) {
    RecordListBuilder b;
    b.At(2019, 12, 1, 9, 0)
        .Fiscalisation(wxString::FromUTF8("NIP 525-000-11-22"))
        .VatRates({0x2300, 0x0800, 0x0500});
    auto day = [&](int n) {
        const int d = n - 1;
        // Months of 28 days and years of 336 keep the dates valid: report 30 has d = 29 and falls
        // on 2020-02-02, report 337 on 2021-01-01.
        b.At(2020 + d / 336, 1 + d % 336 / 28, 1 + d % 28, 21, 0);
        b.DailyA(std::to_string(SalesOf(g, n)).c_str(), n);
    };
    for (int n = 1; n <= g.firstDays; ++n) day(n);
    if (g.changes) {
        b.VatRates({0x2300, 0x0800, 0x0500, 0x0000});
        b.RamReset(0x800, 0).Kind8();
    }
    for (int n = g.firstDays + 1; n <= g.firstDays + g.moreDays; ++n) day(n);
    return b.Build();
}
