#include "cash_plausibility.h"

#include "fm_kapra.h"

#include "core/ui_text.h"

#include <vector>

namespace {

constexpr size_t kMaxAmountDigits = 22;
// What the interpreter reads of a daily report and of a rate change.
constexpr size_t kDailyReportFields = 12;
constexpr size_t kVatRateFields = 8;
// A daily report's amounts: the sales of slots A..G, then the cancelled receipts.
constexpr size_t kFirstAmountField = 3;
constexpr size_t kLastAmountField = 10;

wxString KindName(int32_t kind) {
    switch (kind) {
        case CASH_DAILY_REPORT: return TR("raport dobowy");
        case CASH_VAT_RATES: return TR("zmiana stawek VAT");
        case CASH_RAM_RESET: return TR("zerowanie pamięci RAM");
        case CASH_CURRENCY: return TR("zmiana waluty");
        case CASH_FISCALISATION: return TR("fiskalizacja");
        case CASH_READ_ONLY: return TR("przejście w tryb tylko do odczytu");
        default: return TR("rekord");
    }
}

// An amount as the device sends it: decimal digits in hundredths, after
// leading spaces and a minus sign at most (what the amount parser takes).
bool IsAmountText(const wxString& text) {
    size_t i = 0;
    while (i < text.length() && text[i] == ' ') ++i;
    if (i < text.length() && text[i] == '-') ++i;
    if (text.length() - i > kMaxAmountDigits) return false;
    for (; i < text.length(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

PlausibilityFindings CheckCashRecords(const FiscalRecordList& records, uint32_t flags) {
    PlausibilityFindings out;
    const FM_Kapra fm(records, flags, wxString());
    const int64_t fiscalised = fm.FiscalisationDate().seconds;
    // The device answers each position once.
    std::vector<bool> seen(kRecordPositions, false);
    int64_t lastDate = 0;
    for (int i = 0; i < fm.Size(); ++i) {
        const FiscalRecord& r = records[static_cast<size_t>(i)];
        CashRecordRef ref;
        fm.RecordAt(i, ref);
        // Named only for a finding: a sound memory costs no text.
        auto kind = [&r] { return KindName(r.TYPE); };
        if (r.MEMIDX < 0 || r.MEMIDX >= kRecordPositions)
            out.Add(kind(), -1, r.DATE,
                    wxString::Format(TR("pozycja %d poza pamięcią"), r.MEMIDX));
        else if (seen[static_cast<size_t>(r.MEMIDX)])
            out.Add(kind(), -1, r.DATE, wxString::Format(TR("pozycja %d powtórzona"), r.MEMIDX));
        else
            seen[static_cast<size_t>(r.MEMIDX)] = true;

        if (r.TYPE == CASH_VAT_RATES) {
            VatRateCode rates[kVatSlotCount];
            if (r.FIELDS.size() < kVatRateFields || !fm.DecodeVatRates(i, rates)) {
                out.Add(kind(), ref.number, r.DATE, TR("za mało pól"));
            } else {
                for (const VatRateCode rate : rates)
                    if (!IsRateCode(rate)) {
                        out.Add(kind(), ref.number, r.DATE, TR("stawka nie jest poprawną liczbą"));
                        break;
                    }
            }
        }
        if (r.TYPE != CASH_DAILY_REPORT) continue;
        if (r.FIELDS.size() < kDailyReportFields) {
            out.Add(kind(), ref.number, r.DATE, TR("za mało pól"));
        } else {
            for (size_t k = kFirstAmountField; k <= kLastAmountField; ++k)
                if (!IsAmountText(r.FIELDS[k].SVALUE)) {
                    out.Add(kind(), ref.number, r.DATE, TR("kwota nie składa się z samych cyfr"));
                    break;
                }
        }
        // A range of dates ends at the first report after it: a date running
        // back would leave reports out of the range they belong to.
        if (r.DATE.seconds < lastDate)
            out.Add(kind(), ref.number, r.DATE, TR("data wcześniejsza niż poprzedniego raportu dobowego"));
        else if (fiscalised > 0 && r.DATE.seconds < fiscalised)
            out.Add(kind(), ref.number, r.DATE, TR("data wcześniejsza niż fiskalizacja"));
        if (r.DATE.seconds > lastDate) lastDate = r.DATE.seconds;
    }
    return out;
}
