#pragma once
// Interpreter of a cash register's record list: gives the record kinds and
// their fields a meaning. It refers to the reader's list while it works.
#include "daily_report_record.h"
#include "fiscal_record.h"

#include "core/fm_datetime.h"
#include "core/vat.h"

#include <wx/string.h>

#include <cstdint>

enum CashRecordKind : int32_t {
    CASH_DAILY_REPORT = 1,
    CASH_VAT_RATES = 2,
    CASH_RAM_RESET = 4,
    CASH_KIND_8 = 8,  // only its position matters (the RAM-reset mark)
    CASH_CURRENCY = 16,
    CASH_FISCALISATION = 128,
    CASH_READ_ONLY = 256,
};

struct CashRecordRef {
    int32_t index = -1;
    int32_t kind = 0;
    FMDateTime date;
    int32_t number = 0;  // field 0 of daily reports, rate changes and RAM resets
};

struct CashRamReset {
    int32_t codeA = 0;
    int32_t codeB = 0;
    wxString letters;  // "W", "Z" or "PW"
};

// "12345" -> "123,45", "5" -> "0,05", "" -> "0,00", "-150" -> "-1,50".
wxString DigitsToAmountText(const wxString& digits);

class FM_Kapra {
public:
    FM_Kapra(const FiscalRecordList& records, uint32_t flags, const wxString& uniqueNumber);
    virtual ~FM_Kapra() = default;
    FM_Kapra(const FM_Kapra&) = delete;
    FM_Kapra& operator=(const FM_Kapra&) = delete;

    bool IsValid() const { return valid != 0; }
    int Size() const { return static_cast<int>(records.size()); }
    uint32_t Flags() const { return flags; }
    const FiscalRecordList& Records() const { return records; }

    // False when i is outside the list. ref.number is left as it was for a
    // numbered kind without fields.
    bool RecordAt(int i, CashRecordRef& ref) const;
    // False with every value zero when the record has fewer than 12 fields.
    bool DecodeDailyReport(int i, DailyReportRecord& out) const;
    // False, rates untouched, when the record has fewer than 8 fields.
    bool DecodeVatRates(int i, VatRateCode rates[kVatSlotCount]) const;
    // False, out untouched, when the record has fewer than 3 fields.
    bool DecodeRamReset(int i, CashRamReset& out) const;
    // SVALUE of the first string field.
    bool FirstTextField(int i, wxString& text) const;
    // Cleared when there is no fiscalisation record.
    FMDateTime FiscalisationDate() const;
    bool IsReadOnly() const;
    int DailyReportCount() const;
    wxString UniqueNumber() const { return uniqueNumber; }

private:
    const FiscalRecord* At(int i) const;

    uint8_t valid = 0;
    const FiscalRecordList& records;
    wxString uniqueNumber;
    uint32_t flags = 0;
};
