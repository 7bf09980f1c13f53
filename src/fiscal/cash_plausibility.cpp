#include "cash_plausibility.h"

#include "fm_kapra.h"

#include "core/ui_text.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr size_t kMaxAmountDigits = 22;
// What the interpreter reads of a daily report.
constexpr size_t kDailyReportFields = 12;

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

bool KnownKind(int32_t kind) {
    switch (kind) {
        case CASH_DAILY_REPORT:
        case CASH_VAT_RATES:
        case CASH_RAM_RESET:
        case CASH_KIND_8:
        case CASH_CURRENCY:
        case CASH_FISCALISATION:
        case CASH_READ_ONLY:
            return true;
        default:
            return false;
    }
}

// An amount as the device sends it: decimal digits, a minus sign first at most.
bool IsAmountText(const wxString& text) {
    size_t start = text.StartsWith(L"-") ? 1 : 0;
    if (text.length() > kMaxAmountDigits + start) return false;
    for (size_t i = start; i < text.length(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

PlausibilityFindings CheckCashRecords(const FiscalRecordList& records, uint32_t flags,
                                      const FMDateTime& today) {
    PlausibilityFindings out;
    const FM_Kapra fm(records, flags, wxString());
    const int64_t latest = today.seconds - today.seconds % kDay + kDay;
    const int64_t fiscalised = fm.FiscalisationDate().seconds;
    int32_t lastPosition = -1;
    int lastNumber = 0;
    int64_t lastDate = 0;
    for (int i = 0; i < fm.Size(); ++i) {
        const FiscalRecord& r = records[static_cast<size_t>(i)];
        CashRecordRef ref;
        fm.RecordAt(i, ref);
        // Named only for a finding: a sound memory costs no text.
        auto kind = [&r] { return KindName(r.TYPE); };
        if (r.MEMIDX < 0 || r.MEMIDX >= kRecordPositions || r.MEMIDX <= lastPosition)
            out.Add(kind(), -1, r.DATE,
                    wxString::Format(TR("pozycja %d w pamięci poza kolejnością"), r.MEMIDX));
        lastPosition = r.MEMIDX;
        if (!KnownKind(r.TYPE)) {
            out.Add(kind(), -1, r.DATE, wxString::Format(TR("nieznany rodzaj rekordu %d"), r.TYPE));
            continue;
        }
        if (r.DATE.seconds >= latest) out.Add(kind(), -1, r.DATE, TR("data późniejsza niż dzisiejsza"));
        for (const RecordField& f : r.FIELDS)
            if (f.TYPE == FIELD_NUMERIC && !IsAmountText(f.SVALUE)) {
                out.Add(kind(), ref.number, r.DATE, TR("kwota nie składa się z samych cyfr"));
                break;
            }
        if (r.TYPE == CASH_VAT_RATES) {
            VatRateCode rates[kVatSlotCount];
            if (!fm.DecodeVatRates(i, rates)) {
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
        if (r.FIELDS.size() < kDailyReportFields) out.Add(kind(), ref.number, r.DATE, TR("za mało pól"));
        if (lastNumber > 0 && ref.number != lastNumber + 1)
            out.Add(kind(), ref.number, r.DATE,
                    wxString::Format(TR("numer nie następuje po %d"), lastNumber));
        lastNumber = ref.number;
        if (r.DATE.seconds < lastDate)
            out.Add(kind(), ref.number, r.DATE, TR("data wcześniejsza niż poprzedniego raportu dobowego"));
        else if (fiscalised > 0 && r.DATE.seconds < fiscalised)
            out.Add(kind(), ref.number, r.DATE, TR("data wcześniejsza niż fiskalizacja"));
        if (r.DATE.seconds > lastDate) lastDate = r.DATE.seconds;
    }
    return out;
}
