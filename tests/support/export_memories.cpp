/*
 * Builds memories with known figures for export tests, as printer images and as a cash register's
 * record list. The first two builders tell the same five days in both encodings, so their exports
 * can be compared. The other two write longer runs: two months with identical days, and about five
 * years with drawn figures and frequent rate changes. In each, a rate or currency record is
 * written before the report it first applies to.
 */
#include "export_memories.h"

#include "catalog/device_descriptor.h"

const char* const kExportPrinterUnique = "KLV 00012345";

namespace {

// The lists fill slots from A on, and slots left out keep their initial value: {100, 0, 1050, 700}
// sets A to D. A list must not be longer than the record's slot array, as k is not checked.
DailyReportRecord PrinterDay(std::initializer_list<int64_t> sales,
                             std::initializer_list<int64_t> invoiceSales, uint32_t receipts,
                             uint16_t invoices) {
    DailyReportRecord d;
    int k = 0;
    for (int64_t cents : sales) Cents12(d.sales[k++], cents);
    k = 0;
    for (int64_t cents : invoiceSales) Cents12(d.invoiceSales[k++], cents);
    d.receiptCount = receipts;
    d.invoiceCount = invoices;
    return d;
}

}  // namespace

FmImageBuilder ExportPrinterMemory(uint32_t flags) {
    FmImageBuilder b(0x80000, flags);
    b.UniqueSlot(0, std::string("XX") + kExportPrinterUnique);
    b.Fiscalisation(FmSeconds(2024, 3, 1, 8), "5260250274");
    b.Currency(FmSeconds(2024, 3, 1, 8, 30), "PLN");
    b.VatRatesRecord(FmSeconds(2024, 3, 1, 9),
                     {0x2300, 0x0800, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt});
    DailyReportRecord d1 =
        PrinterDay({12300, 1080, 0, 0, 0, 0, 500}, {2460, 0, 0, 0, 0, 0, 200}, 10, 1);
    d1.cancelledReceiptCount = 1;
    Cents6(d1.cancelledReceiptAmount, 350);
    b.Daily(FmSeconds(2024, 3, 2, 21), 1, d1);
    // 1,00 at 23 %: tax 0,19 only by rounding half up.
    b.Daily(FmSeconds(2024, 3, 3, 21), 2, PrinterDay({100, 0, 1050, 700}, {}, 3, 0));
    // Fourteen hours before report 3, which is the first under 22 % in A and exempt in B. Its 400
    // in slot B is therefore exempt, while the 1080 of report 1 was taxed at 8 %.
    b.VatRatesRecord(FmSeconds(2024, 3, 4, 7),
                     {0x2200, kVatExempt, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt});
    b.Daily(FmSeconds(2024, 3, 4, 21), 3, PrinterDay({12200, 400}, {1220}, 7, 2));
    b.Currency(FmSeconds(2024, 3, 5, 7), "EUR");
    b.Daily(FmSeconds(2024, 3, 5, 21), 4, PrinterDay({1230, 0, 0, 0, 0, 0, 100}, {}, 2, 0));
    // One grosz, the smallest sale that is not zero.
    b.Daily(FmSeconds(2024, 3, 6, 21), 5, PrinterDay({1}, {}, 1, 0));
    b.SideTables();
    return b;
}

// Keep the dates, rates, sales and receipt counts in step with ExportPrinterMemory; the invoices
// there have no counterpart here. The currency codes are given in lower case, unlike the
// printer's.
FiscalRecordList ExportCashRecords() {
    RecordListBuilder b;
    b.At(2024, 3, 1, 8, 0).Fiscalisation(L"KASA TESTOWA");
    b.Currency(L"pln");
    // 0xFFFF and 0xEEEE stand in the slots where the printer memory has kVatUnused and kVatExempt.
    b.VatRates({0x2300, 0x0800, 0x0500, 0x0000, 0xFFFF, 0xFFFF, 0xEEEE});
    CashDaily d1;
    d1.sales = {{"12300", "1080", "0", "0", "0", "0", "500"}};
    d1.receipts = 10;
    d1.cancelled = 1;
    d1.cancelledAmount = "350";
    b.At(2024, 3, 2, 21, 0).Daily(d1);
    CashDaily d2;
    d2.sales = {{"100", "0", "1050", "700", "0", "0", "0"}};
    d2.receipts = 3;
    b.At(2024, 3, 3, 21, 0).Daily(d2);
    b.At(2024, 3, 4, 7, 0).VatRates({0x2200, 0xEEEE, 0x0500, 0x0000, 0xFFFF, 0xFFFF, 0xEEEE});
    CashDaily d3;
    d3.sales = {{"12200", "400", "0", "0", "0", "0", "0"}};
    d3.receipts = 7;
    b.At(2024, 3, 4, 21, 0).Daily(d3);
    b.At(2024, 3, 5, 7, 0).Currency(L"eur");
    CashDaily d4;
    d4.sales = {{"1230", "0", "0", "0", "0", "0", "100"}};
    d4.receipts = 2;
    b.At(2024, 3, 5, 21, 0).Daily(d4);
    b.At(2024, 3, 6, 21, 0).DailyA("1");
    return b.Build();
}

FmImageBuilder MonthlyPrinterMemory(const std::string& unique, const std::string& nip) {
    FmImageBuilder b(0x80000, 0);
    b.UniqueSlot(0, "XX" + unique);
    b.Fiscalisation(FmSeconds(2024, 2, 28, 8), nip);
    b.Currency(FmSeconds(2024, 2, 28, 8, 30), "PLN");
    VatRates rates = {0x2300, 0x0800, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt};
    b.VatRatesRecord(FmSeconds(2024, 2, 28, 9), rates);
    uint16_t number = 0;
    // 31 days of March and 30 of April give reports 1 to 61, one a day, with the same sales each
    // day, so a period's totals are the daily figures times its number of days.
    for (int month = 3; month <= 4; ++month)
        for (int day = 1; day <= (month == 3 ? 31 : 30); ++day) {
            if (month == 3 && day == 15) {
                // Only slot C changes, from 5 % to 8 %, at 7:00; report 15 that evening is the
                // first under it.
                rates[2] = 0x0800;
                b.VatRatesRecord(FmSeconds(2024, 3, 15, 7), rates);
            }
            // Report 47 is the first in EUR, since 31 + 16 = 47, so April splits into 15 reports
            // in PLN and 15 in EUR.
            if (month == 4 && day == 16) b.Currency(FmSeconds(2024, 4, 16, 7), "EUR");
            b.Daily(FmSeconds(2024, month, day, 21), ++number,
                    PrinterDay({12300, 1080, 1050, 700, 0, 0, 500}, {2460}, 20, 1));
        }
    b.SideTables();
    return b;
}

FmImageBuilder FullExportMemory(const std::string& unique, const std::string& nip, uint32_t seed) {
    FmImageBuilder b(0x100000, FLAG_FM_1MEG);
    b.UniqueSlot(0, "XX" + unique);
    b.Fiscalisation(FmSeconds(2015, 1, 1, 8), nip);
    b.Currency(FmSeconds(2015, 1, 1, 8, 30), "PLN");
    VatRates rates = {0x2300, 0x0800, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt};
    b.VatRatesRecord(FmSeconds(2015, 1, 1, 9), rates);
    uint32_t r = seed;
    // Gives 0 to limit - 1. limit must be above 0, as it is the divisor.
    const auto next = [&r](int64_t limit) {
        r = r * 1103515245u + 12345u;
        return static_cast<int64_t>((r >> 8) % static_cast<uint32_t>(limit));
    };
    for (int n = 1; n <= 1830; ++n) {
        // Report 1 falls on 2015-01-03 at midnight and report 1830 on 2020-01-06.
        const uint32_t day = FmSeconds(2015, 1, 2) + static_cast<uint32_t>(n) * 86400u;
        if (n % 100 == 0 || n % 45 == 0) {
            // Slot A switches between 23 % and 22 % every 100 reports, slot C between 5 % and 8 %
            // every 45. At 900 and 1800 both switch in one record, so the loop writes 18 + 40 - 2
            // = 56 rate records.
            if (n % 100 == 0) rates[0] = rates[0] == 0x2300 ? 0x2200 : 0x2300;
            if (n % 45 == 0) rates[2] = rates[2] == 0x0500 ? 0x0800 : 0x0500;
            b.VatRatesRecord(day - 7200, rates);
        }
        // Report 1000 also brings a rate change; that record lies two hours before the report and
        // this one an hour, which keeps the time order.
        if (n == 1000) b.Currency(day - 3600, "EUR");
        DailyReportRecord d = PrinterDay(
            {next(500000), next(50000), next(30000), next(5000), 0, 0, next(10000)},
            {next(100000), next(20000)}, static_cast<uint32_t>(1 + next(300)),
            static_cast<uint16_t>(next(5)));
        b.Daily(day, static_cast<uint16_t>(n), d);
    }
    b.SideTables();
    return b;
}
