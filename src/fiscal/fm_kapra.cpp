/*
 * Decodes a cash register's records into typed results. Lookups by position go through At, which
 * checks the bounds, and the decoders that index fields test the field count first and return
 * false when it is too small. Amounts arrive as digit text and become packed BCD, directly for
 * plain digits and through amount text otherwise. The remaining methods scan the list by record
 * kind.
 */
#include "fm_kapra.h"

#include "catalog/device_descriptor.h"
#include "core/bcd.h"

#include <cstring>
#include <string>

namespace {
// Least field counts, with field 0 as the record's number: a daily report needs indexes 0 to 11,
// and index 12 is optional.
constexpr size_t kDailyReportFields = 12;
constexpr size_t kVatRateFields = 8;
constexpr size_t kRamResetFields = 3;

// A field of plain digits (what the register sends) is the amount in grosz:
// its digits packed right-aligned, with the text route's limits (too many
// digits, or a first digit of 5 or more, give zero). False for any other
// field, which takes that route. A report reads seven amounts per daily
// report, so the usual field skips the text.
bool ParsePlainDigits(const wxString& digits, uint8_t* out, int len) {
    const wchar_t* p = digits.wx_str();
    const size_t n = digits.length();
    for (size_t i = 0; i < n; ++i)
        if (p[i] < L'0' || p[i] > L'9') return false;
    size_t first = 0;
    while (first < n && p[first] == L'0') ++first;
    std::memset(out, 0, static_cast<size_t>(len));
    // The output is already zeroed here. True means the field was dealt with, not that it fitted:
    // 6 bytes hold at most 12 digits after leading zeros.
    if (n - first > 2 * static_cast<size_t>(len)) return true;
    // Digits are packed from the right, two to a byte, the first of each pair in the low half:
    // "12345" ends in the bytes 01 23 45.
    for (size_t i = n, d = 0; i > first; --i, ++d) {
        const uint8_t v = static_cast<uint8_t>(p[i - 1] - L'0');
        out[len - 1 - static_cast<int>(d / 2)] |= static_cast<uint8_t>(d % 2 ? v << 4 : v);
    }
    if ((out[0] >> 4) >= 5) std::memset(out, 0, static_cast<size_t>(len));
    return true;
}

// Zero when the text does not parse, never a partial value.
void ParseAmount(const wxString& digits, uint8_t* out, int len) {
    if (ParsePlainDigits(digits, out, len)) return;
    const std::string text(DigitsToAmountText(digits).utf8_str());
    if (bcd_from_text(out, nullptr, text.c_str(), 2, len) != 0) std::memset(out, 0, len);
}

bool IsNumberedKind(int32_t kind) {
    return kind == CASH_DAILY_REPORT || kind == CASH_VAT_RATES || kind == CASH_RAM_RESET;
}
}  // namespace

// The last two digits become the decimals, and padding to three keeps one before the comma: "5"
// gives "0,05", an empty text "0,00".
wxString DigitsToAmountText(const wxString& digits) {
    wxString text = digits;
    while (text.length() < 3) text.Prepend(L"0");
    return text.Left(text.length() - 2) + L"," + text.Right(2);
}

FM_Kapra::FM_Kapra(const FiscalRecordList& list, uint32_t deviceFlags, const wxString& unique)
    : records(list), uniqueNumber(unique), flags(deviceFlags) {
    valid = 1;
}

// i is a position in the list, not a MEMIDX; outside the list the result is null.
const FiscalRecord* FM_Kapra::At(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= records.size()) return nullptr;
    return &records[static_cast<size_t>(i)];
}

bool FM_Kapra::RecordAt(int i, CashRecordRef& ref) const {
    const FiscalRecord* r = At(i);
    if (!r) return false;
    ref.index = i;
    ref.kind = r->TYPE;
    ref.date = r->DATE;
    // Other kinds get number 0, whatever their first field holds.
    if (!IsNumberedKind(r->TYPE))
        ref.number = 0;
    else if (!r->FIELDS.empty())
        ref.number = r->FIELDS[0].IVALUE;
    return true;
}

bool FM_Kapra::DecodeDailyReport(int i, DailyReportRecord& out) const {
    // Reset first, so a failed decode leaves zeros and not the previous report's figures.
    out = DailyReportRecord();
    const FiscalRecord* r = At(i);
    if (!r || r->FIELDS.size() < kDailyReportFields) return false;
    const std::vector<RecordField>& f = r->FIELDS;
    out.receiptCount = static_cast<uint32_t>(f[1].IVALUE);
    out.cancelledReceiptCount = static_cast<uint32_t>(f[2].IVALUE);
    // The seven slots take fields 3 to 9, which puts the cancelled amount at 10.
    for (int k = 0; k < kVatSlotCount; ++k) ParseAmount(f[3 + k].SVALUE, out.sales[k], 12);
    ParseAmount(f[10].SVALUE, out.cancelledReceiptAmount, 6);
    out.goodsDbChanges = static_cast<uint32_t>(f[11].IVALUE);
    // The size test guards the index; the flag decides whether the extra field is read as
    // cancelled tickets.
    if (f.size() > kDailyReportFields && (flags & FLAG_KWITY_PARKING))
        out.cancelledTicketCount = static_cast<uint32_t>(f[12].IVALUE);
    return true;
}

// On false the rates are left as the caller had them.
bool FM_Kapra::DecodeVatRates(int i, VatRateCode rates[kVatSlotCount]) const {
    const FiscalRecord* r = At(i);
    if (!r || r->FIELDS.size() < kVatRateFields) return false;
    for (int k = 0; k < kVatSlotCount; ++k)
        rates[k] = static_cast<VatRateCode>(r->FIELDS[1 + k].IVALUE & 0xFFFF);
    return true;
}

bool FM_Kapra::DecodeRamReset(int i, CashRamReset& out) const {
    const FiscalRecord* r = At(i);
    if (!r || r->FIELDS.size() < kRamResetFields) return false;
    out.codeA = r->FIELDS[1].IVALUE;
    out.codeB = r->FIELDS[2].IVALUE;
    out.letters.clear();
    // 0xFFFF also has bit 0x800 set, so it is excluded by name. codeA 0x800 gives "PW", 0xFFFF
    // gives "W", and both codes 0 give "Z".
    if ((out.codeA & 0x800) && out.codeA != 0xFFFF) out.letters += L"P";
    out.letters += (out.codeA != 0 || out.codeB != 0) ? L"W" : L"Z";
    return true;
}

// Only string fields match; a numeric field is passed over although it also holds text. On false,
// text is unchanged.
bool FM_Kapra::FirstTextField(int i, wxString& text) const {
    const FiscalRecord* r = At(i);
    if (!r) return false;
    for (const RecordField& f : r->FIELDS) {
        if (f.TYPE == FIELD_STRING) {
            text = f.SVALUE;
            return true;
        }
    }
    return false;
}

// The first matching record in list order decides; without one the result is a default date.
FMDateTime FM_Kapra::FiscalisationDate() const {
    for (const FiscalRecord& r : records)
        if (r.TYPE == CASH_FISCALISATION) return r.DATE;
    return FMDateTime();
}

bool FM_Kapra::IsReadOnly() const {
    for (const FiscalRecord& r : records)
        if (r.TYPE == CASH_READ_ONLY) return true;
    return false;
}

int FM_Kapra::DailyReportCount() const {
    int n = 0;
    for (const FiscalRecord& r : records)
        if (r.TYPE == CASH_DAILY_REPORT) ++n;
    return n;
}
