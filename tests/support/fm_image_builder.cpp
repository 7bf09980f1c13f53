/*
 * Builds a fiscal memory image in one byte vector that starts out erased (0xFF). Record methods
 * encode their data, let Block place it in the data area, and add a 10-byte index entry pointing
 * at the returned block number. Layout flags fixed at construction choose block unit, record
 * codes, daily-report fields and table addresses. The builder also remembers daily report numbers,
 * valid EJ closures and the last two markable records, so MarkReset must directly follow its
 * RamReset, and SideTables belongs after the reports and closures it derives from.
 */
#include "fm_image_builder.h"

#include "catalog/device_descriptor.h"

#include <cstring>
#include <stdexcept>

namespace {
// Big-endian, least significant byte written last; at() makes a write past the image throw instead
// of corrupting memory.
void PutBe(std::vector<uint8_t>& v, uint32_t at, uint64_t value, int n) {
    for (int i = n - 1; i >= 0; --i, value >>= 8) v.at(at + i) = static_cast<uint8_t>(value);
}

uint32_t GetBe4(const std::vector<uint8_t>& v, uint32_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | v.at(at + i);
    return value;
}

// Entries of the daily tables and numbers the mark tables hold.
constexpr int kDailyTableEntries = 1831;
constexpr int kDailyMarks = 1830;
constexpr int kResetMarks = 200;

// A stand-in for the digest of report n's data, different for every report.
Digest20 DailyDigest(int n) {
    Digest20 digest;
    for (size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<uint8_t>(n * 31 + i * 7);
    return digest;
}

// Fills from the last byte, two digits each, so 12345 in 6 bytes ends 01 23 45. Negative -12300
// starts as 00 00 00 01 23 00, becomes 99 99 99 98 76 99 by nines and 99 99 99 98 77 00 after
// adding one. Digits beyond 2 * len are dropped.
void CentsBcd(uint8_t* out, int len, int64_t cents) {
    const bool negative = cents < 0;
    uint64_t v = negative ? static_cast<uint64_t>(-cents) : static_cast<uint64_t>(cents);
    for (int i = len - 1; i >= 0; --i) {
        const int lo = static_cast<int>(v % 10);
        v /= 10;
        const int hi = static_cast<int>(v % 10);
        v /= 10;
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    if (!negative) return;
    // Ten's complement: nine's complement of every digit, plus one.
    for (int i = 0; i < len; ++i)
        out[i] = static_cast<uint8_t>((9 - (out[i] >> 4)) << 4 | (9 - (out[i] & 15)));
    // The one is added in decimal: a digit reaching 10 becomes 0 and carries on into the next
    // higher digit.
    int carry = 1;
    for (int i = len - 1; i >= 0; --i) {
        int lo = (out[i] & 15) + carry;
        carry = lo == 10;
        if (carry) lo = 0;
        int hi = (out[i] >> 4) + carry;
        carry = hi == 10;
        if (carry) hi = 0;
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
}

// A field as the device stores it in a complemented block.
struct Writer {
    std::vector<uint8_t> out;
    // Each byte is stored as 0xFF minus its value, so a zero field looks the same as erased
    // memory.
    void Complemented(const uint8_t* bytes, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(0xFF - bytes[i]));
    }
    void U2(uint32_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        Complemented(b, 2);
    }
    void U4(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        Complemented(b, 4);
    }
    // Keeps the low 16 of 24 digits. The dropped leading bytes are 00, or 99 for a negative
    // amount, as long as the value fits.
    void Amount8(const uint8_t* amount12) { Complemented(amount12 + 4, 8); }
    void Amount6(const uint8_t* amount6) { Complemented(amount6, 6); }
    void Fee6(const uint8_t* amount12) { Complemented(amount12 + 6, 6); }
};

// Whole days from 2000-01-01 to the first of the month; month must be 1..12 because it indexes
// kDays. March 2024 gives 8766 days for 2000..2023 plus 31 + 29, so 8826.
int DaysBefore(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int days = 0;
    for (int y = 2000; y < year; ++y) days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    for (int m = 1; m < month; ++m) days += kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    return days;
}
}  // namespace

void Cents12(uint8_t* out12, int64_t cents) { CentsBcd(out12, 12, cents); }
void Cents6(uint8_t* out6, int64_t cents) { CentsBcd(out6, 6, cents); }

// 2024-03-02 21:00 is day 8827, so 8827 * 86400 + 75600 = 762728400. The sum is made in 64 bits
// and narrowed only at the end.
uint32_t FmSeconds(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysBefore(year, month) + day - 1;
    return static_cast<uint32_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

FmImageBuilder::FmImageBuilder(uint32_t size, uint32_t flags) : image_(size, 0xFF), flags_(flags) {
    if (size < 0x40000) throw std::invalid_argument("image smaller than 256 KiB");
    // The test patterns fall from 0xFF to 0x00 going inwards from both ends; Block keeps the last
    // 256 bytes free for the upper one.
    for (int k = 0; k < 256; ++k) {
        image_[k] = static_cast<uint8_t>(255 - k);
        image_[size - 1 - k] = static_cast<uint8_t>(255 - k);
    }
    DataArea(kDefaultDataArea);
}

uint32_t FmImageBuilder::SizeFor(uint32_t flags) {
    if (flags & FLAG_FM_1MEG) return 0x100000;
    if (flags & FLAG_FM_256K) return 0x40000;
    return 0x80000;
}

// In the second set kinds 4 and 7 have no code and the kinds after them move down, so code 4 means
// kind 5 there. Callers must compare codes through this method, not with the kind itself.
int FmImageBuilder::Code(int kind) const {
    if (kind < 0 || kind > 8) return -1;
    static const int kSet2[9] = {0, 1, 2, 3, -1, 4, 5, -1, 7};
    return flags_ & FLAG_ID_SET2 ? kSet2[kind] : kind;
}

int FmImageBuilder::Unit() const { return flags_ & (FLAG_FM_1MEG | FLAG_FM_512K_2015) ? 8 : 4; }

// Also restarts block placement, so call it before adding records: blocks already numbered would
// be resolved from the new base and overwritten. Only the stored value gets the 1 MiB shift; the
// builder's own offsets stay relative to the image.
FmImageBuilder& FmImageBuilder::DataArea(int32_t offset) {
    dataArea_ = offset;
    next_ = static_cast<uint32_t>(offset);
    const uint32_t shift = flags_ & FLAG_FM_START_1MEG ? 0x100000 : 0;
    return StoredDataArea(static_cast<uint32_t>(offset) + shift);
}

FmImageBuilder& FmImageBuilder::StoredDataArea(uint32_t value) {
    PutBe(image_, 0x200, value, 4);
    return *this;
}

FmImageBuilder& FmImageBuilder::UniqueSlot(int slot, const std::string& text) {
    const uint32_t at = 0x100 + 32 * slot;
    std::memset(&image_.at(at), 0, 32);
    std::memcpy(&image_.at(at), text.data(), text.size() < 31 ? text.size() : 31);
    return *this;
}

FmImageBuilder& FmImageBuilder::UniqueSlotMarker(int slot, uint8_t first) {
    image_.at(0x100 + 32 * slot) = first;
    return *this;
}

// A valid pair is the mode followed by its complement; an invalid one repeats the mode, which can
// never equal its complement. Pairs 0..4 fit before the index at 0x300.
FmImageBuilder& FmImageBuilder::WorkModePair(int pair, uint8_t mode, bool valid) {
    image_.at(0x2F6 + 2 * pair) = mode;
    image_.at(0x2F6 + 2 * pair + 1) = static_cast<uint8_t>(valid ? ~mode : mode);
    return *this;
}

int FmImageBuilder::Entry(uint32_t date, uint16_t number, uint16_t block, uint8_t code) {
    const uint32_t at = 0x300 + 10 * entries_;
    // Allows 4276 entries; the last starts at 0xA9FE and ends below the default data area at
    // 0xB000.
    if (at >= 0xA9FF) throw std::length_error("index full");
    PutBe(image_, at, date, 4);
    PutBe(image_, at + 4, number, 2);
    PutBe(image_, at + 6, block, 2);
    image_[at + 8] = code;
    image_[at + 9] = 0;
    return entries_++;
}

int FmImageBuilder::AddEntry(uint32_t date, uint16_t number, uint16_t block, int kind) {
    const int code = Code(kind);
    if (code < 0) throw std::invalid_argument("kind has no code in this set");
    return Entry(date, number, block, static_cast<uint8_t>(code));
}

uint16_t FmImageBuilder::Block(const std::vector<uint8_t>& bytes) {
    const uint32_t unit = static_cast<uint32_t>(Unit());
    const uint32_t at = next_;
    const uint32_t block = (at - static_cast<uint32_t>(dataArea_)) / unit;
    // Block number 0xFFFF is kept free because it means no data block.
    if (block >= 0xFFFF || at + bytes.size() > image_.size() - 256)
        throw std::length_error("data area full");
    std::memcpy(&image_[at], bytes.data(), bytes.size());
    // The next block starts on a whole unit: 9 bytes take 12 with unit 4 and 16 with unit 8, the
    // padding staying 0xFF. Empty input does not advance, so the following block gets the same
    // number.
    next_ = at + static_cast<uint32_t>((bytes.size() + unit - 1) / unit * unit);
    return static_cast<uint16_t>(block);
}

uint32_t FmImageBuilder::BlockOffset(uint16_t block) const {
    return static_cast<uint32_t>(block) * Unit() + static_cast<uint32_t>(dataArea_);
}

std::vector<uint8_t> FmImageBuilder::DailyBlock(const DailyReportRecord& r) const {
    const uint32_t f = flags_;
    Writer w;
    w.U2(r.receiptCount);
    w.U2(r.cancelledReceiptCount);
    for (const auto& s : r.sales) w.Amount8(s);
    w.Amount6(r.cancelledReceiptAmount);
    w.U4(r.goodsDbChanges);
    const bool invoices = !(f & FLAG_NO_FV_MF);
    // The first matching branch alone sets the layout, so the order of the tests matters:
    // FLAG_MULTIMODE wins over FLAG_APTEKA when both are set.
    if ((f & FLAG_MULTIMODE) && !(f & FLAG_BILET_2015)) {
        if (invoices)
            for (const auto& s : r.invoiceSales) w.Amount8(s);
        w.U2(r.invoiceCount);
        w.U2(r.valuationCount);
        for (const auto& fee : r.fees) w.Fee6(fee);
        w.Amount8(r.grandTotal);
        w.U4(r.reserved);
        w.U4(r.salesStart);
        w.U4(r.salesEnd);
    } else if (((f & FLAG_MULTIMODE) && (f & FLAG_BILET_2015)) || (f & FLAG_BILET_IGNORED_MODE)) {
        if (invoices)
            for (const auto& s : r.invoiceSales) w.Amount8(s);
        // The count is written even when FLAG_NO_FV_MF leaves out the invoice sales; the last
        // branch below drops both together.
        w.U2(r.invoiceCount);
        w.Amount8(r.grandTotal);
        w.U4(r.reserved);
        w.U4(r.salesStart);
        w.U4(r.salesEnd);
        w.U2(r.foreignTicketCount);
        w.U2(r.ticketCount);
    } else if (f & FLAG_APTEKA) {
        w.U2(r.valuationCount);
        if (f & FLAG_APTEKA_EXT) {
            for (const auto& fee : r.fees) w.Fee6(fee);
        } else {
            w.Amount6(r.feeTotal);
        }
        w.Amount8(r.grandTotal);
    } else if (f & FLAG_KWITY_PARKING) {
        w.Amount8(r.grandTotal);
        if (f & FLAG_HOMOL_2015) {
            w.U4(r.reserved);
            w.U4(r.salesStart);
            w.U4(r.salesEnd);
        }
        w.U2(r.cancelledTicketCount);
    } else {
        if (invoices) {
            for (const auto& s : r.invoiceSales) w.Amount8(s);
            w.U2(r.invoiceCount);
        }
        // The grand total is written exactly once, before the start/stop fields or, with
        // FLAG_FM_512K_2015, after them.
        if (!(f & FLAG_FM_512K_2015)) w.Amount8(r.grandTotal);
        if (f & FLAG_DATA_STARTSTOP) {
            w.U4(r.reserved);
            w.U4(r.salesStart);
            w.U4(r.salesEnd);
        }
        if (f & FLAG_FM_512K_2015) w.Amount8(r.grandTotal);
    }
    // The link bypasses Writer because it is stored plain, not complemented.
    w.out.push_back(static_cast<uint8_t>(r.link >> 8));
    w.out.push_back(static_cast<uint8_t>(r.link));
    return w.out;
}

int FmImageBuilder::Daily(uint32_t date, uint16_t number, const DailyReportRecord& record) {
    const int entry = AddEntry(date, number, Block(DailyBlock(record)), 1);
    // Noted only after the entry is in, so a full index or data area throws without leaving a
    // number for SideTables.
    dailyNumbers_.push_back(number);
    last_ = {1, number};
    return entry;
}

int FmImageBuilder::VatRatesRecord(uint32_t date, const VatRates& rates) {
    Writer w;
    for (const VatRateCode r : rates) w.U2(r);
    return AddEntry(date, 0, Block(w.out), 5);
}

int FmImageBuilder::RamReset(uint32_t date, uint16_t number, uint16_t codeA, uint16_t codeB,
                             uint8_t byte4, bool goodCheck) {
    std::vector<uint8_t> b = {static_cast<uint8_t>(codeA >> 8), static_cast<uint8_t>(codeA),
                              static_cast<uint8_t>(codeB >> 8), static_cast<uint8_t>(codeB), byte4};
    // The check byte is the sum of the five bytes minus 19, modulo 256: codes 0x0102 and 0x0304
    // with byte4 0 give 10 - 19, stored as 0xF7.
    const uint8_t check = static_cast<uint8_t>(b[0] + b[1] + b[2] + b[3] + b[4] - 19);
    b.push_back(goodCheck ? check : static_cast<uint8_t>(check + 1));
    const int entry = AddEntry(date, number, Block(b), 3);
    // The previous record must be saved before last_ is replaced, since MarkReset marks that one
    // and not the reset itself.
    beforeLastReset_ = last_;
    last_ = {3, number};
    return entry;
}

int FmImageBuilder::Fiscalisation(uint32_t date, const std::string& nip) {
    std::vector<uint8_t> b(nip.begin(), nip.end());
    b.push_back(0);
    return AddEntry(date, 0, Block(b), 2);
}

int FmImageBuilder::Currency(uint32_t date, const std::string& code) {
    return AddEntry(date, 0, Block(std::vector<uint8_t>(code.begin(), code.end())), 8);
}

int FmImageBuilder::ReadOnly(uint32_t date) { return AddEntry(date, 0, 0xFFFF, 6); }

uint32_t FmImageBuilder::DigestBase() const { return flags_ & FLAG_FM_1MEG ? 0xE0000 : 0x60000; }
uint32_t FmImageBuilder::MediumBase() const { return flags_ & FLAG_FM_1MEG ? 0xEC000 : 0x6C000; }
uint32_t FmImageBuilder::EjBase() const { return flags_ & FLAG_FM_1MEG ? 0xED000 : 0x6D000; }

FmImageBuilder& FmImageBuilder::Digest(int n, const Digest20& digest, bool goodCheck) {
    const uint32_t at = DigestBase() + 26 * n;
    // n counts from 0 but the stored report number from 1, so report 5 is Digest(4, ...).
    PutBe(image_, at, static_cast<uint32_t>(n + 1), 4);
    std::memcpy(&image_.at(at + 4), digest.data(), 20);
    image_.at(at + 24) = 0x5A;
    unsigned sum = 0;
    for (int i = 0; i < 25; ++i) sum += image_[at + i];
    image_.at(at + 25) = static_cast<uint8_t>(sum - 19 + (goodCheck ? 0 : 1));
    return *this;
}

FmImageBuilder& FmImageBuilder::Medium(int n, uint8_t value) {
    image_.at(MediumBase() + n) = value;
    return *this;
}

FmImageBuilder& FmImageBuilder::EjClosure(int d, uint16_t lastReport, uint16_t closedAfter,
                                          uint32_t date, const Digest20& digest, uint8_t status,
                                          bool goodCheck) {
    const uint32_t at = EjBase() + 30 * d;
    PutBe(image_, at, lastReport, 2);
    PutBe(image_, at + 2, closedAfter, 2);
    PutBe(image_, at + 4, date, 4);
    std::memcpy(&image_.at(at + 8), digest.data(), 20);
    image_.at(at + 28) = status;
    unsigned sum = 0;
    for (int i = 0; i < 29; ++i) sum += image_[at + i];
    image_.at(at + 29) = static_cast<uint8_t>(sum - 19 + (goodCheck ? 0 : 1));
    // Only closures with a good check byte count towards the medium ordinal in SideTables, so
    // write them before calling it.
    if (goodCheck) closedUpTo_.push_back(lastReport);
    return *this;
}

namespace {
uint32_t MarkBase(uint32_t flags, bool daily, int n) {
    // The daily marks follow the 200 reset marks, one byte each. Daily mark 3 in the default
    // layout is at 0x5F000 + 0xC8 + 2 = 0x5F0CA.
    const uint32_t d = daily ? 0xC8 : 0;
    if (flags & FLAG_FM_1MEG) return 0xFC000 + d + n - 1;
    if (flags & FLAG_FM_512K_2015) return 0x7C000 + d + n - 1;
    // This layout does not subtract one: reset mark 1 is at 0x3C001.
    if (flags & FLAG_FM_256K) return 0x3C000 + d + n;
    return 0x5F000 + d + n - 1;
}
}  // namespace

FmImageBuilder& FmImageBuilder::ResetMark(int n) {
    image_.at(MarkBase(flags_, false, n)) = 0x00;
    return *this;
}

FmImageBuilder& FmImageBuilder::DailyMark(int n) {
    image_.at(MarkBase(flags_, true, n)) = 0x00;
    return *this;
}

FmImageBuilder& FmImageBuilder::MarkReset() {
    // Any entry added after the reset, such as a rate change, makes this throw. So does a second
    // call once the companion has been written.
    if (last_.kind != 3 || entries_ == 0 || image_[0x300 + 10 * (entries_ - 1) + 8] != Code(3))
        throw std::logic_error("MarkReset follows the RamReset it marks");
    const Markable& before = beforeLastReset_;
    if (before.kind == 1 && before.number >= 1 && before.number <= kDailyMarks)
        DailyMark(before.number);
    if (before.kind == 3 && before.number >= 1 && before.number <= kResetMarks)
        ResetMark(before.number);
    // The start/stop layout reads the mark tables only; the other layouts
    // look for the companion.
    if (!(flags_ & FLAG_DATA_STARTSTOP) && Code(4) >= 0) {
        // The companion repeats the reset's date and number without a block. It goes through Entry
        // directly, so last_ still names the reset.
        const uint32_t date = GetBe4(image_, 0x300 + 10 * (entries_ - 1));
        Entry(date, last_.number, 0xFFFF, static_cast<uint8_t>(Code(4)));
    }
    return *this;
}

bool FmImageBuilder::Erased(uint32_t offset, uint32_t length) const {
    // A range past the end counts as not erased, so SideTables skips tables that a small image has
    // no room for instead of throwing.
    if (offset + length > image_.size()) return false;
    for (uint32_t i = 0; i < length; ++i)
        if (image_[offset + i] != 0xFF) return false;
    return true;
}

FmImageBuilder& FmImageBuilder::SideTables(uint8_t workMode) {
    if (!(flags_ & FLAG_NO_EJ)) {
        for (const uint16_t n : dailyNumbers_) {
            if (n < 1 || n > kDailyTableEntries) continue;
            // Written only over erased bytes, which keeps digests a test placed itself and makes
            // repeated calls harmless.
            if (Erased(DigestBase() + 26 * (n - 1), 26)) Digest(n - 1, DailyDigest(n));
            if (Erased(MediumBase() + n - 1, 1)) {
                // The medium's ordinal: the media closed before report n.
                int closed = 0;
                // With media closed at reports 10 and 20, report 10 gets 0, report 11 gets 1 and
                // report 21 gets 2.
                for (const uint16_t last : closedUpTo_) closed += last < n;
                Medium(n - 1, static_cast<uint8_t>(closed & 0x0F));
            }
        }
    }
    if (flags_ & FLAG_MULTIMODE) {
        const uint8_t first = image_[0x2F6];
        // An erased pair, 0xFF twice, is not a byte and its complement, so it is filled; a valid
        // first pair stays.
        if (image_[0x2F7] != static_cast<uint8_t>(~first)) WorkModePair(0, workMode);
    }
    return *this;
}

// Raw overwrite for damaged or unusual images; entry count, next block and remembered records do
// not change.
FmImageBuilder& FmImageBuilder::Poke(uint32_t offset, const std::vector<uint8_t>& bytes) {
    if (offset + bytes.size() > image_.size()) throw std::out_of_range("poke past the end");
    std::memcpy(image_.data() + offset, bytes.data(), bytes.size());
    return *this;
}
