#pragma once
// Interpreter of a fiscal printer's memory image: checks that the image is
// plausible, finds the record index and the data area, and decodes records and
// side tables into plain values. Nothing else reads the bytes of an image.
//
// Every read is bounded by the detected memory size; an image that fails the
// checks of construction reads as empty (no entries, no texts, no marks).
#include "daily_report_record.h"
#include "image_reader.h"

#include "core/fm_datetime.h"
#include "core/vat.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>
#include <memory>

// Record kinds the reports work with; the code stored in the index depends on
// FLAG_ID_SET2 (CodeOf / KindOf).
enum RecordKind : int {
    KIND_NOT_INTERPRETED_0 = 0,
    KIND_DAILY_REPORT = 1,
    KIND_FISCALISATION = 2,
    KIND_RAM_RESET = 3,
    KIND_RAM_RESET_COMPANION = 4,
    KIND_VAT_RATES = 5,
    KIND_READ_ONLY = 6,
    KIND_NOT_INTERPRETED_7 = 7,
    KIND_CURRENCY = 8,
};

struct FMIndexEntry {
    int32_t entry = -1;       // entry number
    uint32_t dateSeconds = 0;
    FMDateTime date;
    uint16_t number = 0;      // daily-report or reset number
    int32_t dataOffset = -1;  // -1: the record has no data block
    int32_t code = 0;
    int32_t kind = -1;        // KindOf(code)
};

struct RamResetRecord {
    uint16_t codeA = 0;
    uint16_t codeB = 0;
    char letter = 0;  // 'P', 'W' or 'Z'
};

struct EjClosure {
    uint16_t lastReport = 0;
    uint16_t closedAfter = 0;  // reported with daily report closedAfter + 1
    FMDateTime date;
    wxString digestText;  // 40 upper-case hexadecimal digits
    uint8_t status = 0;
    bool ClosedCorrectly() const { return status == 15 || status == 12; }
};

class FM_SolvarEV {
public:
    static constexpr int32_t kIndexBase = 0x300;
    static constexpr int32_t kIndexEntrySize = 10;
    static constexpr int32_t kIndexLimit = 0xA9FF;  // entries lie below this offset
    static constexpr int kMaxIndexEntries = 4276;
    static constexpr int kDailyTableEntries = 1831;
    static constexpr int kMaxResetMark = 200;
    static constexpr int kMaxDailyMark = 1830;
    static constexpr int kUniqueSlots = 5;
    static constexpr int kTextLength = 31;      // fiscalisation text, unique-number slot
    static constexpr int kCurrencyLength = 3;
    static constexpr int kDailyFixedSize = 70;

    // image may be null or shorter than any memory size: the result is not valid.
    // The image is read where it lies: it must outlive the interpreter.
    FM_SolvarEV(const uint8_t* image, size_t size, uint32_t flags);
    FM_SolvarEV(const FM_SolvarEV&) = delete;
    FM_SolvarEV& operator=(const FM_SolvarEV&) = delete;

    bool IsValid() const { return valid_; }
    int32_t MemorySize() const { return memorySize_; }  // -1: no size class matched
    int32_t DataAreaOffset() const { return dataAreaOffset_; }
    uint32_t Flags() const { return flags_; }  // as adjusted for the work mode

    // -1 for a kind without a code in the device's set.
    int CodeOf(int kind) const;
    // -1 for a code that stands for no interpreted kind.
    int KindOf(int code) const;

    // False for i = 0xFFFF, a free entry, an entry at or beyond the index limit,
    // or an image that is not valid.
    bool ReadIndexEntry(int i, FMIndexEntry& out) const;
    // The entry's data offset (-1: no data block); false when the entry cannot be read.
    bool DataOffsetOf(int i, int32_t& offset) const;
    // Entries 0 .. count-1 can be read; the first free entry ends the list.
    int IndexEntryCount() const;
    // The first entry of a kind; false when there is none.
    bool FindFirst(int kind, FMIndexEntry& out) const;

    // False when the block (or the linked block) runs outside the memory, the
    // link is 0xFFFF, names no readable earlier daily report or the block
    // itself. The record is usable also then: it holds what was decoded
    // before the link was followed, or zeros when the block is out of range.
    bool DecodeDailyReport(int32_t offset, DailyReportRecord& out) const;
    // The daily block as stored (amounts before a link is followed) and its
    // length in bytes; false when it runs past the memory.
    bool DecodeStoredDaily(int32_t offset, DailyReportRecord& out, int32_t& length) const;
    // Seven rate codes for slots A to G; all kVatUnused and false when out of range.
    bool DecodeVatRates(int32_t offset, VatRateCode out[kVatSlotCount]) const;
    // False when out of range or the check byte differs; out is then not set.
    bool DecodeRamReset(int32_t offset, RamResetRecord& out) const;
    // Plain 8-bit text of at most length characters, ended by a NUL.
    wxString ReadText(int32_t offset, int length) const;
    // Three characters, upper-cased: the recording currency of a kind-8 record.
    wxString CurrencyText(int32_t offset) const;

    // Empty when n is outside 0..1830, the entry is out of range or its check fails.
    wxString DailyDigestText(int n) const;
    // 0 when n is outside 0..1830 or out of range.
    uint8_t DailyMediumByte(int n) const;
    bool ReadEjClosure(int d, EjClosure& out) const;
    // Numbers above the tables count as marked; a mark outside the memory as unmarked.
    bool ResetMarked(int n) const;
    bool DailyMarked(int n) const;

    // Slot 0..4: that slot's text; any other slot: the slots joined. The first
    // two characters are removed from a text longer than two characters.
    wxString UniqueNumberText(int slot) const;
    // The mode byte of the last valid pair before the first invalid one; 0 without any.
    int CurrentWorkMode() const;
    // Work-mode pairs whose mode byte and complement agree, up to the first that does not.
    int WorkModePairCount() const;

    // Cleared when there is no fiscalisation record or the image is not valid.
    FMDateTime FiscalisationDate() const;
    bool IsReadOnly() const;
    int DailyReportCount() const;

    // The unique number from the first kHeadBytes of a memory, before the rest
    // is read (the image need not be valid yet); empty when head is shorter.
    static constexpr int32_t kHeadBytes = 0x300;
    static wxString UniqueNumberInHead(const uint8_t* head, size_t size);

    // The detected memory size of an image by the test-pattern check, or -1.
    static int32_t DetectMemorySize(const uint8_t* image, size_t size);

    // The side tables and the mark tables under `flags`, [begin, end) each:
    // what a device may write while its index stays as it is.
    struct Span {
        int64_t begin, end;
    };
    static std::vector<Span> SideTableSpans(uint32_t flags);
    // Where the daily digest table begins under `flags`.
    static int32_t DailyDigestBase(uint32_t flags);

private:
    static int32_t MediumBase(uint32_t flags);
    static int32_t EjClosureBase(uint32_t flags);
    // The byte of reset mark 0; daily marks follow 0xC8 bytes after the reset marks.
    static int64_t MarkBase(uint32_t flags);
    bool DecodeDailyBlock(int32_t offset, DailyReportRecord& out, int32_t* length = nullptr) const;
    bool MarkAt(int64_t offset) const;

    bool valid_ = false;
    // The caller's image, which outlives every interpreter made over it (a
    // query or a report run): copying a memory of up to 1 MiB for each of
    // them cost more than the query.
    const uint8_t* memory_ = nullptr;
    int32_t memorySize_ = -1;
    int32_t dataAreaOffset_ = 0;
    uint32_t flags_ = 0;
    ImageReader image_;  // over memory_; empty unless valid_
};
