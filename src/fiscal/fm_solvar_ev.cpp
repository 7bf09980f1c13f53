/*
 * Decodes a fiscal printer's memory image held by the caller. The constructor matches the image
 * against the known memory sizes, reads where the data area starts and only then fills the reader
 * that the instance methods use, so a rejected image reads as empty. From there data flows in two
 * steps: an index entry gives a record's kind and data offset, and a decoder turns the bytes at
 * that offset into values. The digest, medium, closure and mark tables bypass the index: the flags
 * alone place them, and a number picks the entry. The flags also select record codes, block units
 * and the daily layout, so they must match the device.
 */
#include "fm_solvar_ev.h"

#include "code_page.h"

#include "catalog/device_descriptor.h"

#include <cstring>

namespace {
// Tried from the largest down, and the first match wins. The pattern at the start is the same for
// each size, so the one at the end decides.
constexpr int32_t kSizeCandidates[] = {0x400000, 0x200000, 0x100000, 0x80000, 0x40000};
constexpr int32_t kUniqueBase = 0x100;
constexpr int32_t kUniqueSlotSize = 32;
constexpr int32_t kDataAreaField = 0x200;
constexpr int32_t kWorkModePairs = 0x2F6;
constexpr int kWorkModePairCount = 5;
constexpr int32_t kStart1MegShift = 0x100000;
constexpr int kDigestEntrySize = 26;
constexpr int kEjEntrySize = 30;
// Daily mark n lies this far after reset mark n.
constexpr int64_t kDailyMarkOffset = 0xC8;

// The first 256 bytes run 255, 254 .. 0 and the last 256 mirror them, so the very last byte is
// 255. This indexes the raw pointer: candidate must not exceed the image size.
bool PatternHolds(const uint8_t* image, int32_t candidate) {
    for (int k = 0; k < 256; ++k) {
        if (image[k] != 255 - k || image[candidate - 1 - k] != 255 - k) return false;
    }
    return true;
}

// Check byte of the side tables: (sum of the bytes before it - 19) mod 256.
bool CheckByteHolds(const uint8_t* entry, int length) {
    // Bytes summing to 30 need check byte 11; a sum of 10 wraps to 247. An erased entry, all 0xFF,
    // fails at the lengths used here: with 6 bytes the sum 1275 asks for 232, not 255.
    unsigned sum = 0;
    for (int i = 0; i < length - 1; ++i) sum += entry[i];
    return static_cast<uint8_t>(sum - 19) == entry[length - 1];
}

constexpr int kDigestBytes = 20;  // SHA-1

// A digest prints with every daily report: its digits are set in a buffer
// and go into the string in one copy.
wxString DigestText(const uint8_t* bytes) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    wchar_t text[2 * kDigestBytes];
    for (int i = 0; i < kDigestBytes; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return wxString(text, 2 * kDigestBytes);
}

wxString TextAt(const ImageReader& image, int32_t offset, int length) {
    if (length <= 0 || !image.Has(offset, 1)) return wxString();
    // A text at the very end of the memory is cut where the memory ends.
    const int64_t room = static_cast<int64_t>(image.size()) - offset;
    // The Has test above guarantees at least one byte of room, so n is never zero or negative
    // here.
    const int n = static_cast<int>(room < length ? room : length);
    const uint8_t* p = image.Span(offset, n);
    int len = 0;
    while (len < n && p[len] != 0) ++len;
    return FromCodePage(p, static_cast<size_t>(len));
}

wxString UniqueNumberOf(const ImageReader& image, int slot) {
    constexpr int kSlots = FM_SolvarEV::kUniqueSlots;
    constexpr int kLength = FM_SolvarEV::kTextLength;
    wxString text;
    if (slot >= 0 && slot < kSlots) {
        text = TextAt(image, kUniqueBase + kUniqueSlotSize * slot, kLength);
    } else {
        // Joins the slots in order. A slot starting with 0xFF ends the walk, while one starting
        // with 0 is skipped and the next is still read.
        for (int s = 0; s < kSlots; ++s) {
            const int32_t at = kUniqueBase + kUniqueSlotSize * s;
            uint8_t first = 0xFF;
            if (!image.read_u1(at, first) || first == 0xFF) break;
            if (first == 0) continue;
            text += TextAt(image, at, kLength);
        }
    }
    // Done after joining, so only the front of the whole number is cut: "AB123" and "45" give
    // "12345".
    if (text.length() > 2) text.erase(0, 2);
    return text;
}
}  // namespace

int32_t FM_SolvarEV::DetectMemorySize(const uint8_t* image, size_t size) {
    if (!image) return -1;
    for (const int32_t candidate : kSizeCandidates) {
        // The size test must come first, because PatternHolds reads up to the candidate's last
        // byte.
        if (static_cast<size_t>(candidate) <= size && PatternHolds(image, candidate))
            return candidate;
    }
    return -1;
}

FM_SolvarEV::FM_SolvarEV(const uint8_t* image, size_t size, uint32_t flags) : flags_(flags) {
    if (!image || size == 0) return;
    memorySize_ = DetectMemorySize(image, size);
    if (memorySize_ < 0) return;
    memory_ = image;
    uint32_t stored = 0;
    // Uses a temporary reader because image_ stays empty until the offset is accepted. The read
    // cannot fail: the smallest size class reaches far beyond this field.
    ImageReader(memory_, static_cast<size_t>(memorySize_)).read_u4be(kDataAreaField, stored);
    int64_t offset = stored;
    // The stored offset then counts from 1 MiB below this image: 0x10B000 becomes 0xB000.
    if (flags_ & FLAG_FM_START_1MEG) offset -= kStart1MegShift;
    // A negative offset (START_1MEG with a stored value below 1 MiB) is as
    // unusable as one past the end.
    if (offset < 0 || offset > memorySize_) return;
    dataAreaOffset_ = static_cast<int32_t>(offset);
    valid_ = true;
    image_ = ImageReader(memory_, static_cast<size_t>(memorySize_));
    // Must follow the assignment of image_, which CurrentWorkMode reads. The changes leave the
    // daily block layout alone: with FLAG_MULTIMODE set, DecodeDailyBlock picks its branch before
    // it looks at FLAG_APTEKA, and it does not test FLAG_NO_FV_PRN.
    if (flags_ & FLAG_MULTIMODE) {
        const int mode = CurrentWorkMode();
        if (mode != WORKMODE_PHARMACY) flags_ &= ~(FLAG_APTEKA | FLAG_APTEKA_EXT);
        if (mode != 0 && mode != 5 && mode != 3 && mode != 8) flags_ |= FLAG_NO_FV_PRN;
    }
}

int FM_SolvarEV::CodeOf(int kind) const {
    if (kind < 0 || kind > 8) return -1;
    if (!(flags_ & FLAG_ID_SET2)) return kind;
    // Kinds 4 and 7 have no code in this set, which moves the later ones down: kind 5 is stored as
    // 4, and 8 as 7. KindOf holds the inverse table, so change both together.
    static constexpr int kSet2[9] = {0, 1, 2, 3, -1, 4, 5, -1, 7};
    return kSet2[kind];
}

int FM_SolvarEV::KindOf(int code) const {
    if (code < 0 || code > 8) return -1;
    if (!(flags_ & FLAG_ID_SET2)) return code;
    static constexpr int kSet2[9] = {0, 1, 2, 3, 5, 6, -1, 8, -1};
    return kSet2[code];
}

bool FM_SolvarEV::ReadIndexEntry(int i, FMIndexEntry& out) const {
    // The last entry, 4275, starts at 0x300 + 42750 = 43518, just below kIndexLimit.
    if (i < 0 || i >= kMaxIndexEntries) return false;  // also i = 0xFFFF
    const int64_t at = kIndexBase + static_cast<int64_t>(kIndexEntrySize) * i;
    uint32_t date = 0;
    uint16_t number = 0, block = 0;
    uint8_t code = 0;
    // A date of all ones marks a free entry. out is written only after these tests, so a failed
    // read leaves it as it was.
    if (!image_.Has(at, kIndexEntrySize) || !image_.read_u4be(at, date) ||
        !image_.read_u2be(at + 4, number) || !image_.read_u2be(at + 6, block) ||
        !image_.read_u1(at + 8, code) || date == 0xFFFFFFFFu)
        return false;
    // Blocks are numbered in units of 4 or 8 bytes from the data area: block 0x10 lies 64 or 128
    // bytes into it. The result is not checked against the memory size here; the decoders do that,
    // and they also reject the -1 of a record without a block.
    const int unit = flags_ & (FLAG_FM_1MEG | FLAG_FM_512K_2015) ? 8 : 4;
    out.entry = i;
    out.dateSeconds = date;
    out.date = FMDateTime(date);
    out.number = number;
    out.dataOffset = block == 0xFFFF ? -1 : block * unit + dataAreaOffset_;
    out.code = code;
    out.kind = KindOf(code);
    return true;
}

bool FM_SolvarEV::DataOffsetOf(int i, int32_t& offset) const {
    FMIndexEntry e;
    if (!ReadIndexEntry(i, e)) return false;
    offset = e.dataOffset;
    return true;
}

int FM_SolvarEV::IndexEntryCount() const {
    FMIndexEntry e;
    int n = 0;
    while (ReadIndexEntry(n, e)) ++n;
    return n;
}

// After a false result out may hold the last entry read, so use it only when this returns true.
bool FM_SolvarEV::FindFirst(int kind, FMIndexEntry& out) const {
    const int code = CodeOf(kind);
    if (code < 0) return false;
    for (int i = 0; ReadIndexEntry(i, out); ++i) {
        if (out.code == code) return true;
    }
    return false;
}

bool FM_SolvarEV::DecodeDailyReport(int32_t offset, DailyReportRecord& out) const {
    out = DailyReportRecord();
    if (!DecodeDailyBlock(offset, out)) {
        out = DailyReportRecord();
        return false;
    }
    // Link 0 means the stored amounts are already final, so index entry 0 can never serve as a
    // base.
    if (out.link == 0) return true;
    FMIndexEntry linked;
    if (out.link == 0xFFFF || !ReadIndexEntry(out.link, linked)) return false;
    // Only a daily report with a block can be the base of the differences. A
    // link to the block itself zeroes the day: what a peer prints from the
    // same memory, and no sounder than keeping the stored totals.
    if (linked.kind != KIND_DAILY_REPORT || linked.dataOffset < 0) return false;
    DailyReportRecord base;
    // The base is taken as stored and its own link is not followed, so the subtraction goes one
    // level deep.
    if (!DecodeDailyBlock(linked.dataOffset, base)) return false;
    // Only these two sets of amounts become differences: stored sales of 1500 over a base of 1000
    // give 500. Counts and the grand total stay as stored.
    for (int k = 0; k < kVatSlotCount; ++k) {
        bcd_sub(out.sales[k], base.sales[k], 12);
        bcd_sub(out.invoiceSales[k], base.invoiceSales[k], 12);
    }
    return true;
}

// length is set even on failure, and to the full layout length, because the cursor keeps advancing
// after a failed read.
bool FM_SolvarEV::DecodeStoredDaily(int32_t offset, DailyReportRecord& out,
                                    int32_t& length) const {
    out = DailyReportRecord();
    return DecodeDailyBlock(offset, out, &length);
}

// The order of reads is the storage format: a field added, dropped or moved shifts everything
// after it, including the link. Fields that the chosen layout lacks are not written, so callers
// pass a fresh record. The cursor remembers a failure, so one test at the end covers all reads.
bool FM_SolvarEV::DecodeDailyBlock(int32_t offset, DailyReportRecord& r, int32_t* length) const {
    const uint32_t f = flags_;
    ComplementCursor c(image_, offset);
    r.receiptCount = c.U2();
    r.cancelledReceiptCount = c.U2();
    for (auto& s : r.sales) c.Amount8(s);
    c.Amount6(r.cancelledReceiptAmount);
    r.goodsDbChanges = c.U4();

    // With FLAG_MULTIMODE and FLAG_BILET_IGNORED_MODE but no FLAG_BILET_2015, both conditions hold
    // and the multimode branch wins by being tested first.
    const bool multimode = (f & FLAG_MULTIMODE) && !(f & FLAG_BILET_2015);
    const bool ticket =
        ((f & FLAG_MULTIMODE) && (f & FLAG_BILET_2015)) || (f & FLAG_BILET_IGNORED_MODE);
    const bool noInvoices = f & FLAG_NO_FV_MF;
    if (multimode) {
        if (!noInvoices)
            for (auto& s : r.invoiceSales) c.Amount8(s);
        r.invoiceCount = static_cast<uint16_t>(c.U2());
        r.valuationCount = static_cast<uint16_t>(c.U2());
        for (auto& fee : r.fees) c.Amount6Wide(fee);
        c.Amount8(r.grandTotal);
        r.reserved = c.U4();
        r.salesStart = c.U4();
        r.salesEnd = c.U4();
    } else if (ticket) {
        if (!noInvoices)
            for (auto& s : r.invoiceSales) c.Amount8(s);
        r.invoiceCount = static_cast<uint16_t>(c.U2());
        c.Amount8(r.grandTotal);
        r.reserved = c.U4();
        r.salesStart = c.U4();
        r.salesEnd = c.U4();
        r.foreignTicketCount = static_cast<uint16_t>(c.U2());
        r.ticketCount = static_cast<uint16_t>(c.U2());
    } else if (f & FLAG_APTEKA) {
        r.valuationCount = static_cast<uint16_t>(c.U2());
        if (f & FLAG_APTEKA_EXT) {
            for (auto& fee : r.fees) c.Amount6Wide(fee);
        } else {
            c.Amount6(r.feeTotal);
        }
        c.Amount8(r.grandTotal);
    } else if (f & FLAG_KWITY_PARKING) {
        c.Amount8(r.grandTotal);
        if (f & FLAG_HOMOL_2015) {
            r.reserved = c.U4();
            r.salesStart = c.U4();
            r.salesEnd = c.U4();
        }
        r.cancelledTicketCount = c.U2();
    } else {
        // Here the invoice count disappears together with the amounts, whereas the multimode and
        // ticket layouts keep the count. With seven slots the block takes 70 + 56 + 2 + 8 + 2 =
        // 138 bytes with invoices and 80 without, when neither flag below is set.
        if (!noInvoices) {
            for (auto& s : r.invoiceSales) c.Amount8(s);
            r.invoiceCount = static_cast<uint16_t>(c.U2());
        }
        if (!(f & FLAG_FM_512K_2015)) c.Amount8(r.grandTotal);
        if (f & FLAG_DATA_STARTSTOP) {
            r.reserved = c.U4();
            r.salesStart = c.U4();
            r.salesEnd = c.U4();
        }
        // In this layout the grand total comes after the optional sales times, not before them.
        if (f & FLAG_FM_512K_2015) c.Amount8(r.grandTotal);
    }
    r.link = static_cast<uint16_t>(c.PlainU2());
    if (length) *length = static_cast<int32_t>(c.pos() - offset);
    return c.ok();
}

bool FM_SolvarEV::DecodeVatRates(int32_t offset, VatRateCode out[kVatSlotCount]) const {
    ComplementCursor c(image_, offset);
    // The codes are complemented, so an erased field of 0xFFFF reads as 0. A block cut off by the
    // end of the memory yields no partial set: all slots are reset below.
    for (int k = 0; k < kVatSlotCount; ++k) out[k] = static_cast<VatRateCode>(c.U2());
    if (c.ok()) return true;
    for (int k = 0; k < kVatSlotCount; ++k) out[k] = kVatUnused;
    return false;
}

bool FM_SolvarEV::DecodeRamReset(int32_t offset, RamResetRecord& out) const {
    // These six bytes are stored plain, not complemented. The fifth counts in the check sum but is
    // not decoded.
    const uint8_t* p = image_.Span(offset, 6);
    if (!p || !CheckByteHolds(p, 6)) return false;
    image_.read_u2be(offset, out.codeA);
    image_.read_u2be(offset + 2, out.codeB);
    // The exclusion matters because 0xFFFF also has bit 0x800 set: codeA 0x0800 gives 'P', 0xFFFF
    // gives 'W', and two zero codes give 'Z'.
    if ((out.codeA & 0x800) && out.codeA != 0xFFFF)
        out.letter = 'P';
    else if (out.codeA != 0 || out.codeB != 0)
        out.letter = 'W';
    else
        out.letter = 'Z';
    return true;
}

wxString FM_SolvarEV::ReadText(int32_t offset, int length) const {
    return TextAt(image_, offset, length);
}

wxString FM_SolvarEV::CurrencyText(int32_t offset) const {
    return ReadText(offset, kCurrencyLength).Upper();
}

// The tables must not run into each other: with the lower bases the digests end at 0x6B9F6, before
// the medium bytes at 0x6C000, and the closures at 0x7A692.
int32_t FM_SolvarEV::DailyDigestBase(uint32_t flags) { return flags & FLAG_FM_1MEG ? 0xE0000 : 0x60000; }
int32_t FM_SolvarEV::MediumBase(uint32_t flags) { return flags & FLAG_FM_1MEG ? 0xEC000 : 0x6C000; }
int32_t FM_SolvarEV::EjClosureBase(uint32_t flags) { return flags & FLAG_FM_1MEG ? 0xED000 : 0x6D000; }

// Marks count from 1, so the "- 1" puts reset mark 1 on the round address. With FLAG_FM_256K it
// lies at 0x3C001.
int64_t FM_SolvarEV::MarkBase(uint32_t flags) {
    if (flags & FLAG_FM_1MEG) return 0xFC000 - 1;
    if (flags & FLAG_FM_512K_2015) return 0x7C000 - 1;
    if (flags & FLAG_FM_256K) return 0x3C000;
    return 0x5F000 - 1;
}

std::vector<FM_SolvarEV::Span> FM_SolvarEV::SideTableSpans(uint32_t flags) {
    const int64_t marks = MarkBase(flags);
    return {{DailyDigestBase(flags), DailyDigestBase(flags) + int64_t{kDigestEntrySize} * kDailyTableEntries},
            {MediumBase(flags), MediumBase(flags) + kDailyTableEntries},
            {EjClosureBase(flags), EjClosureBase(flags) + int64_t{kEjEntrySize} * kDailyTableEntries},
            {marks + 1, marks + kDailyMarkOffset + kMaxDailyMark + 1}};
}

wxString FM_SolvarEV::DailyDigestText(int n) const {
    if (n < 0 || n >= kDailyTableEntries) return wxString();
    const uint8_t* p =
        image_.Span(DailyDigestBase(flags_) + static_cast<int64_t>(kDigestEntrySize) * n, kDigestEntrySize);
    if (!p || !CheckByteHolds(p, kDigestEntrySize)) return wxString();
    // The digest is bytes 4 to 23; the bytes around it are only covered by the check.
    return DigestText(p + 4);
}

uint8_t FM_SolvarEV::DailyMediumByte(int n) const {
    uint8_t b = 0;
    if (n < 0 || n >= kDailyTableEntries || !image_.read_u1(MediumBase(flags_) + n, b)) return 0;
    return b;
}

bool FM_SolvarEV::ReadEjClosure(int d, EjClosure& out) const {
    if (d < 0 || d >= kDailyTableEntries) return false;
    const int64_t at = EjClosureBase(flags_) + static_cast<int64_t>(kEjEntrySize) * d;
    // Once the whole entry is known to be in range, the reads below cannot fail, so their results
    // are not tested. out stays untouched when the entry is rejected.
    const uint8_t* p = image_.Span(at, kEjEntrySize);
    if (!p || !CheckByteHolds(p, kEjEntrySize)) return false;
    uint32_t date = 0;
    image_.read_u2be(at, out.lastReport);
    image_.read_u2be(at + 2, out.closedAfter);
    image_.read_u4be(at + 4, date);
    out.date = FMDateTime(date);
    out.digestText = DigestText(p + 8);
    out.status = p[28];
    return true;
}

bool FM_SolvarEV::MarkAt(int64_t offset) const {
    uint8_t b = 0xFF;
    // An erased byte means unmarked; any other value counts as a mark.
    return image_.read_u1(offset, b) && b != 0xFF;
}

bool FM_SolvarEV::ResetMarked(int n) const {
    if (n > kMaxResetMark) return true;
    if (n < 1) return false;
    return MarkAt(MarkBase(flags_) + n);
}

bool FM_SolvarEV::DailyMarked(int n) const {
    if (n > kMaxDailyMark) return true;
    if (n < 1) return false;
    // Daily mark 1 is 201 bytes after the base, right behind reset mark 200.
    return MarkAt(MarkBase(flags_) + kDailyMarkOffset + n);
}

wxString FM_SolvarEV::UniqueNumberText(int slot) const {
    return UniqueNumberOf(image_, slot);
}

wxString FM_SolvarEV::UniqueNumberInHead(const uint8_t* head, size_t size) {
    if (!head || size < static_cast<size_t>(kHeadBytes)) return wxString();
    return UniqueNumberOf(ImageReader(head, static_cast<size_t>(kHeadBytes)), -1);
}

int FM_SolvarEV::WorkModePairCount() const {
    int n = 0;
    while (n < kWorkModePairCount) {
        const uint8_t* p = image_.Span(kWorkModePairs + 2 * n, 2);
        // The cast is needed because ~ works on int. The pair 05 FA is valid; an erased pair FF FF
        // is not, so it ends the list.
        if (!p || p[1] != static_cast<uint8_t>(~p[0])) break;
        ++n;
    }
    return n;
}

int FM_SolvarEV::CurrentWorkMode() const {
    int mode = 0;
    for (int i = 0; i < kWorkModePairCount; ++i) {
        const uint8_t* p = image_.Span(kWorkModePairs + 2 * i, 2);
        if (!p || p[1] != static_cast<uint8_t>(~p[0])) break;
        // Each valid pair replaces the one before: 05 FA, 03 FC, FF FF gives mode 3.
        mode = p[0];
    }
    return mode;
}

FMDateTime FM_SolvarEV::FiscalisationDate() const {
    FMIndexEntry e;
    return valid_ && FindFirst(KIND_FISCALISATION, e) ? e.date : FMDateTime();
}

bool FM_SolvarEV::IsReadOnly() const {
    FMIndexEntry e;
    return valid_ && FindFirst(KIND_READ_ONLY, e);
}

int FM_SolvarEV::DailyReportCount() const {
    const int code = CodeOf(KIND_DAILY_REPORT);
    FMIndexEntry e;
    int count = 0;
    for (int i = 0; ReadIndexEntry(i, e); ++i) {
        if (e.code == code) ++count;
    }
    return count;
}
