#include "export_memories.h"

const char* const kExportPrinterUnique = "KLV 00012345";

namespace {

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
    b.VatRatesRecord(FmSeconds(2024, 3, 4, 7),
                     {0x2200, kVatExempt, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt});
    b.Daily(FmSeconds(2024, 3, 4, 21), 3, PrinterDay({12200, 400}, {1220}, 7, 2));
    b.Currency(FmSeconds(2024, 3, 5, 7), "EUR");
    b.Daily(FmSeconds(2024, 3, 5, 21), 4, PrinterDay({1230, 0, 0, 0, 0, 0, 100}, {}, 2, 0));
    b.Daily(FmSeconds(2024, 3, 6, 21), 5, PrinterDay({1}, {}, 1, 0));
    return b;
}

FiscalRecordList ExportCashRecords() {
    RecordListBuilder b;
    b.At(2024, 3, 1, 8, 0).Fiscalisation(L"KASA TESTOWA");
    b.Currency(L"pln");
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
