#include "printer_plausibility.h"

#include <cctype>

#include "catalog/device_descriptor.h"
#include "core/ui_text.h"
#include "fm_solvar_ev.h"

namespace {

constexpr int32_t kPatternSize = 256;
constexpr int32_t kDigestEntrySize = 26;

// The size the readers read for these flags (the test pattern sits at its end).
int32_t ExpectedSize(uint32_t flags) {
    if (flags & FLAG_FM_1MEG) return 0x100000;
    if (flags & FLAG_FM_256K) return 0x40000;
    return 0x80000;
}

wxString KindName(int kind) {
    switch (kind) {
        case KIND_DAILY_REPORT:
            return TR("raport dobowy");
        case KIND_FISCALISATION:
            return TR("fiskalizacja");
        case KIND_RAM_RESET:
            return TR("zerowanie pamięci RAM");
        case KIND_VAT_RATES:
            return TR("zmiana stawek VAT");
        case KIND_READ_ONLY:
            return TR("przejście w tryb tylko do odczytu");
        case KIND_CURRENCY:
            return TR("zmiana waluty");
        default:
            return TR("rekord");
    }
}

class PrinterCheck {
public:
    PrinterCheck(const FM_SolvarEV& fm, uint32_t catalogFlags, PlausibilityFindings& out)
        : fm_(fm), catalogFlags_(catalogFlags), out_(out) {}

    void Run();

private:
    // The problem's text is made only when the finding is kept: a memory
    // read under another layout gives one per record.
    template <typename Problem>
    void Memory(Problem problem) {
        if (!Counted()) out_.Add(TR("pamięć"), -1, FMDateTime(), problem());
    }
    template <typename Problem>
    void Found(const FMIndexEntry& e, int number, Problem problem) {
        if (!Counted()) out_.Add(KindName(e.kind), number, e.date, problem());
    }
    // True, with the finding counted, when no more are kept.
    bool Counted() {
        if (!out_.Full()) return false;
        out_.CountUnkept();
        return true;
    }
    void Layout();
    void Entry(const FMIndexEntry& e, const FMIndexEntry* next);
    void Daily(const FMIndexEntry& e, const FMIndexEntry* next);
    void Amounts(const FMIndexEntry& e, const DailyReportRecord& r);

    const FM_SolvarEV& fm_;
    // As the catalog gives them; the interpreter adjusts its own to the work mode.
    const uint32_t catalogFlags_;
    PlausibilityFindings& out_;
    int64_t fiscalised_ = 0;
    int64_t lastDailyDate_ = 0;
    int lastNumber_ = 0;
};

void PrinterCheck::Layout() {
    const uint32_t flags = fm_.Flags();
    // The reader reads a memory of the size its flags give, test pattern at its end.
    const int32_t expected = ExpectedSize(flags);
    if (fm_.MemorySize() != expected)
        Memory([&] {
            return wxString::Format(TR("rozmiar %d KiB, a urządzenie ma pamięć %d KiB"),
                                    fm_.MemorySize() / 1024, expected / 1024);
        });
    // Only a multimode device keeps its work mode in the pairs.
    if (!(flags & FLAG_MULTIMODE) && fm_.WorkModePairCount() > 0)
        Memory([&] { return TR("zapis trybu pracy, którego to urządzenie nie prowadzi"); });
}

void PrinterCheck::Amounts(const FMIndexEntry& e, const DailyReportRecord& r) {
    bool valid = IsPackedBcd(r.grandTotal, 12) && IsPackedBcd(r.cancelledReceiptAmount, 6) &&
                 IsPackedBcd(r.feeTotal, 6);
    for (int k = 0; k < kVatSlotCount; ++k)
        valid = valid && IsPackedBcd(r.sales[k], 12) && IsPackedBcd(r.invoiceSales[k], 12) &&
                IsPackedBcd(r.fees[k], 12);
    if (!valid)
        Found(e, e.number, [&] { return TR("kwota nie jest poprawną liczbą (cyfra powyżej 9)"); });
}

void PrinterCheck::Daily(const FMIndexEntry& e, const FMIndexEntry* next) {
    const int number = e.number;
    // Reports are selected and numbered by their place among the daily
    // reports: the n-th must carry number n.
    if (number != lastNumber_ + 1)
        Found(e, number, [&] {
            return lastNumber_ == 0
                       ? wxString(TR("pierwszy raport dobowy ma numer inny niż 1"))
                       : wxString::Format(TR("numer nie następuje po %d"), lastNumber_);
        });
    lastNumber_ = number;
    // A range of dates ends at the first report after it: a date running
    // back would leave reports out of the range they belong to.
    const int64_t date = e.dateSeconds;
    if (date < lastDailyDate_)
        Found(e, number, [&] { return TR("data wcześniejsza niż poprzedniego raportu dobowego"); });
    else if (fiscalised_ > 0 && date < fiscalised_)
        Found(e, number, [&] { return TR("data wcześniejsza niż fiskalizacja"); });
    if (date > lastDailyDate_) lastDailyDate_ = date;
    // Every daily report of a device with an electronic journal prints its
    // digest; a wrong check byte reads as no digest. A memory too small for
    // the table has none to print.
    const int64_t digestEnd =
        FM_SolvarEV::DailyDigestBase(fm_.Flags()) + static_cast<int64_t>(kDigestEntrySize) * number;
    if (!(catalogFlags_ & FLAG_NO_EJ) && number >= 1 && number <= FM_SolvarEV::kDailyTableEntries &&
        digestEnd <= fm_.MemorySize() && fm_.DailyDigestText(number - 1).empty() && !Counted())
        out_.Add(wxString::Format(TR("skrót raportu dobowego nr %d uszkodzony"), number), -1,
                 FMDateTime(), wxString());

    // Every daily report has its block of figures, inside the memory.
    if (e.dataOffset < 0) {
        Found(e, number, [&] { return TR("brak bloku danych"); });
        return;
    }
    DailyReportRecord r;
    int32_t length = 0;
    if (!fm_.DecodeStoredDaily(e.dataOffset, r, length)) {
        Found(e, number, [&] { return TR("blok danych wychodzi poza pamięć"); });
        return;
    }
    // Amounts are packed decimal digits.
    Amounts(e, r);
    // The first and last sale of the day come before the report that closes it.
    if (r.salesEnd != 0 && (r.salesEnd > e.dateSeconds || r.salesStart > r.salesEnd))
        Found(e, number, [&] { return TR("czas sprzedaży poza okresem raportu"); });
    // Its reports leave invoices out, so sales on them would be lost.
    if (catalogFlags_ & FLAG_NO_FV_PRN) {
        bool invoices = r.invoiceCount != 0;
        for (int k = 0; k < kVatSlotCount && !invoices; ++k)
            invoices = !bcd_is_zero(r.invoiceSales[k]);
        if (invoices)
            Found(e, number,
                  [&] { return TR("sprzedaż na fakturach, których urządzenie nie wystawia"); });
    }
    // A link names an earlier daily report, whose figures are subtracted.
    if (r.link != 0) {
        FMIndexEntry linked;
        if (r.link >= e.entry || !fm_.ReadIndexEntry(r.link, linked) ||
            linked.kind != KIND_DAILY_REPORT || linked.dataOffset < 0)
            Found(e, number, [&] { return TR("odwołanie poza obszar raportów dobowych"); });
    }
    // The memory is written once: the next block cannot begin inside this
    // one. A block read under another device's layout often does.
    if (next && next->dataOffset >= e.dataOffset && next->dataOffset < e.dataOffset + length)
        Found(e, number, [&] {
            return wxString::Format(TR("długość bloku (%d B) nie zgadza się z układem pamięci"),
                                    static_cast<int>(next->dataOffset - e.dataOffset));
        });
}

void PrinterCheck::Entry(const FMIndexEntry& e, const FMIndexEntry* next) {
    // Each set of record codes has its own; a code outside it is no record of this device.
    if (e.kind < 0) {
        if (!Counted())
            out_.Add(TR("rekord"), e.entry, e.date,
                     wxString::Format(TR("nieznany kod rekordu %d"), e.code));
        return;
    }
    // Blocks lie between the data area's start and the mirrored test pattern.
    if (e.dataOffset >= 0 &&
        (e.dataOffset < fm_.DataAreaOffset() || e.dataOffset >= fm_.MemorySize() - kPatternSize)) {
        const bool numbered = e.kind == KIND_DAILY_REPORT || e.kind == KIND_RAM_RESET;
        Found(e, numbered ? e.number : -1, [&] { return TR("blok danych poza obszarem danych"); });
        return;
    }
    switch (e.kind) {
        case KIND_DAILY_REPORT:
            Daily(e, next);
            break;
        case KIND_FISCALISATION:
            if (fiscalised_ == 0) fiscalised_ = e.dateSeconds;
            break;
        case KIND_VAT_RATES: {
            // Seven rates, each a percentage in packed digits, exempt or unused.
            VatRateCode rates[kVatSlotCount];
            if (e.dataOffset < 0 || !fm_.DecodeVatRates(e.dataOffset, rates)) {
                Found(e, -1, [&] { return TR("brak bloku danych"); });
                break;
            }
            for (const VatRateCode rate : rates)
                if (!IsRateCode(rate)) {
                    Found(e, -1, [&] { return TR("stawka nie jest poprawną liczbą"); });
                    break;
                }
            break;
        }
        case KIND_RAM_RESET: {
            // A wrong check byte reads as no reset, while the index holds one.
            RamResetRecord reset;
            if (e.dataOffset < 0 || !fm_.DecodeRamReset(e.dataOffset, reset))
                Found(e, e.number, [&] { return TR("błędny bajt kontrolny"); });
            break;
        }
        case KIND_CURRENCY: {
            // The recording currency: three characters, upper-cased.
            const wxString code = e.dataOffset < 0 ? wxString() : fm_.CurrencyText(e.dataOffset);
            bool letters = code.length() == 3;
            for (const wxUniChar c : code) letters = letters && c >= 'A' && c <= 'Z';
            if (!letters)
                Found(e, -1, [&] { return TR("kod waluty nie składa się z trzech liter"); });
            break;
        }
        default:
            break;
    }
}

void PrinterCheck::Run() {
    if (!fm_.IsValid()) {
        Memory([&] { return TR("brak poprawnego obszaru danych"); });
        return;
    }
    Layout();
    const int count = fm_.IndexEntryCount();
    // The next entry with a block inside the data area, for the length of
    // the blocks before it; count when there is none.
    int after = -1;
    FMIndexEntry e, blockAfter;
    for (int i = 0; i < count && fm_.ReadIndexEntry(i, e); ++i) {
        if (after <= i) {
            after = count;
            for (int j = i + 1; j < count; ++j) {
                if (fm_.ReadIndexEntry(j, blockAfter) &&
                    blockAfter.dataOffset >= fm_.DataAreaOffset() &&
                    blockAfter.dataOffset < fm_.MemorySize() - kPatternSize) {
                    after = j;
                    break;
                }
            }
        }
        Entry(e, after < count ? &blockAfter : nullptr);
    }
}

}  // namespace

PlausibilityFindings CheckPrinterMemory(const uint8_t* image, size_t size, uint32_t flags) {
    PlausibilityFindings findings;
    const FM_SolvarEV fm(image, size, flags);
    PrinterCheck(fm, flags, findings).Run();
    return findings;
}
