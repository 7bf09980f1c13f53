#pragma once
// Builds a cash register's record list in code, record by record, with the
// kinds and fields the device writes. Each record takes the builder's current
// date, which then moves on by one minute so records stay in time order.
#include "fiscal/fiscal_record.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <initializer_list>

struct CashDaily {
    // Gross sales of slots A..G as the device's digit texts (grosze).
    std::array<const char*, 7> sales{{"0", "0", "0", "0", "0", "0", "0"}};
    int32_t receipts = 1;
    int32_t cancelled = 0;
    const char* cancelledAmount = "0";
    int32_t goodsDbChanges = 0;
    int32_t cancelledTickets = -1;  // -1: the record has no field 12
};

class RecordListBuilder {
public:
    RecordListBuilder();

    // Date of the next record.
    RecordListBuilder& At(int year, int month, int day, int hour = 12, int minute = 0);
    RecordListBuilder& Fiscalisation(const wxString& text);
    RecordListBuilder& VatRates(std::initializer_list<uint16_t> rates);  // A.. ; missing = 0xFFFF
    RecordListBuilder& Daily(const CashDaily& d);
    // A daily report with slot A sales only.
    RecordListBuilder& DailyA(const char* salesA, int32_t receipts = 1);
    RecordListBuilder& RamReset(int32_t codeA = 0, int32_t codeB = 0);
    RecordListBuilder& Kind8();
    RecordListBuilder& Currency(const wxString& text);
    RecordListBuilder& ReadOnly();
    // Any record; its MEMIDX and date are set by the builder.
    RecordListBuilder& Raw(int32_t type, std::initializer_list<RecordField> fields);

    const FiscalRecordList& Records() const { return records_; }
    FiscalRecordList Build() const { return records_; }

    static RecordField Long(int32_t v) { return {FIELD_LONG, v, wxString()}; }
    static RecordField Word(int32_t v) { return {FIELD_WORD, v & 0xFFFF, wxString()}; }
    static RecordField Byte(int32_t v) { return {FIELD_BYTE, v & 0xFF, wxString()}; }
    static RecordField Numeric(const wxString& s) { return {FIELD_NUMERIC, 0, s}; }
    static RecordField Text(const wxString& s) { return {FIELD_STRING, 0, s}; }

private:
    FiscalRecord& Add(int32_t type);

    FiscalRecordList records_;
    FMDateTime next_;
    int32_t dailyNumber_ = 0;
    int32_t vatNumber_ = 0;
    int32_t resetNumber_ = 0;
};

// A sample memory: fiscalisation, rates, a currency, daily reports over two
// months with a rate change, RAM resets (one marked) and a currency change.
FiscalRecordList SampleCashRecords();
// Its unique number and the fiscal header the sample file carries.
extern const wchar_t* const kSampleCashUnique;
extern const char* const kSampleCashHeader;
