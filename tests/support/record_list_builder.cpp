/*
 * Builds register memories for tests. Each chained call appends one record through Add, which
 * takes the index from the list size and the date from next_, and the caller then fills the fields
 * by position. Daily reports, rate tables and RAM resets draw their numbers from separate counters
 * that start at 1 and that Raw leaves alone. SampleCashRecords drives the builder to make a fixed
 * memory for the tests.
 */
#include "record_list_builder.h"

#include "fiscal/fm_kapra.h"

RecordListBuilder::RecordListBuilder() { At(2024, 1, 2, 8, 0); }

RecordListBuilder& RecordListBuilder::At(int year, int month, int day, int hour, int minute) {
    // FMDateTime counts months from 0 while At takes 1 to 12, so March comes in as 3 and is passed
    // on as 2.
    next_ = FMDateTime(year, month - 1, day, hour, minute, 0);
    return *this;
}

FiscalRecord& RecordListBuilder::Add(int32_t type) {
    FiscalRecord r;
    r.MEMIDX = static_cast<int32_t>(records_.size());
    r.TYPE = type;
    r.DATE = next_;
    next_ = FMDateTime(next_.seconds + 60);
    records_.push_back(std::move(r));
    // The reference points into records_ and holds until the next Add, which may move the records,
    // so callers fill FIELDS at once.
    return records_.back();
}

RecordListBuilder& RecordListBuilder::Fiscalisation(const wxString& text) {
    Add(CASH_FISCALISATION).FIELDS = {Text(text)};
    return *this;
}

RecordListBuilder& RecordListBuilder::VatRates(std::initializer_list<uint16_t> rates) {
    FiscalRecord& r = Add(CASH_VAT_RATES);
    r.FIELDS.push_back(Word(++vatNumber_));
    // Slots follow the table number in field 0: {0x2300} becomes the number, 0x2300 and six times
    // 0xFFFF.
    for (uint16_t rate : rates) r.FIELDS.push_back(Word(rate));
    while (r.FIELDS.size() < 8) r.FIELDS.push_back(Word(0xFFFF));
    return *this;
}

RecordListBuilder& RecordListBuilder::Daily(const CashDaily& d) {
    FiscalRecord& r = Add(CASH_DAILY_REPORT);
    // Position gives a field its meaning: 0 to 2 number, receipts and cancelled, 3 to 9 the slots,
    // 10 the cancelled amount, 11 the goods changes, 12 the tickets if present.
    r.FIELDS = {Long(++dailyNumber_), Long(d.receipts), Long(d.cancelled)};
    for (const char* s : d.sales) r.FIELDS.push_back(Numeric(wxString::FromUTF8(s)));
    r.FIELDS.push_back(Numeric(wxString::FromUTF8(d.cancelledAmount)));
    r.FIELDS.push_back(Long(d.goodsDbChanges));
    if (d.cancelledTickets >= 0) r.FIELDS.push_back(Long(d.cancelledTickets));
    return *this;
}

RecordListBuilder& RecordListBuilder::DailyA(const char* salesA, int32_t receipts) {
    CashDaily d;
    d.sales[0] = salesA;
    d.receipts = receipts;
    return Daily(d);
}

RecordListBuilder& RecordListBuilder::RamReset(int32_t codeA, int32_t codeB) {
    Add(CASH_RAM_RESET).FIELDS = {Word(++resetNumber_), Word(codeA), Word(codeB)};
    return *this;
}

RecordListBuilder& RecordListBuilder::Kind8() {
    Add(CASH_KIND_8);
    return *this;
}

RecordListBuilder& RecordListBuilder::Currency(const wxString& text) {
    Add(CASH_CURRENCY).FIELDS = {Byte(1), Text(text)};
    return *this;
}

RecordListBuilder& RecordListBuilder::ReadOnly() {
    Add(CASH_READ_ONLY);
    return *this;
}

RecordListBuilder& RecordListBuilder::Raw(int32_t type, std::initializer_list<RecordField> fields) {
    Add(type).FIELDS = fields;
    return *this;
}

const wchar_t* const kSampleCashUnique = L"ABC 12345678";
const char* const kSampleCashHeader =
    "&c&wKASA\n&cSKLEP \"POD LIPĄ\"\nul. Długa 1, 00-001 Warszawa";

FiscalRecordList SampleCashRecords() {
    RecordListBuilder b;
    b.At(2024, 3, 1, 9, 0)
        .Fiscalisation(wxString::FromUTF8("NIP 525-000-11-22"))
        .VatRates({0x2300, 0x0800, 0x0500, 0x0000, 0xEEEE})
        .Currency(L"pln");
    CashDaily d;
    d.sales = {{"12300", "10800", "0", "5000", "2000", "0", "0"}};
    d.receipts = 14;
    b.At(2024, 3, 1, 21, 0).Daily(d);
    // d is reused, so whatever is not assigned again carries over until it is replaced by a new
    // CashDaily.
    d.sales = {{"24600", "0", "10500", "0", "0", "0", "0"}};
    d.receipts = 9;
    d.cancelled = 1;
    d.cancelledAmount = "350";
    b.At(2024, 3, 2, 21, 0).Daily(d);
    // The Kind8 record right behind the reset is what gives it the asterisk in the report.
    b.At(2024, 3, 3, 7, 30).RamReset(0x800, 0).Kind8();
    d = CashDaily();
    d.sales = {{"100", "200", "300", "400", "500", "0", "0"}};
    d.receipts = 3;
    d.goodsDbChanges = 2;
    b.At(2024, 3, 3, 21, 0).Daily(d);
    // The sixth rate opens slot F, which the 999 in the next daily report needs.
    b.At(2024, 4, 1, 0, 5).VatRates({0x2300, 0x0800, 0x0500, 0x0000, 0xEEEE, 0x2300});
    d = CashDaily();
    d.sales = {{"123456", "7890", "0", "0", "0", "999", "0"}};
    d.receipts = 41;
    b.At(2024, 4, 2, 21, 0).Daily(d);
    b.At(2024, 4, 3, 6, 0).RamReset(0, 0);
    b.At(2024, 4, 3, 21, 0).DailyA("1", 1);
    b.At(2024, 4, 4, 20, 0).RamReset(0xFFFF, 0);
    b.At(2024, 5, 1, 0, 1).Currency(L"EUR");
    b.At(2024, 5, 2, 21, 0).DailyA("5000", 2);
    return b.Build();
}
