#pragma once
// Builds fiscal-printer memory images for tests, benchmarks, fuzz seeds and the
// emulator: erased memory (0xFF) with both test patterns, the data-area
// offset, and records appended to the index with their data blocks encoded as
// the device stores them (complemented where the device complements).
//
// The encoding here is written independently of the interpreter so that a
// test compares two readings of the layout, not one with itself.
#include "fiscal/daily_report_record.h"

#include "core/vat.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using VatRates = std::array<VatRateCode, kVatSlotCount>;
using Digest20 = std::array<uint8_t, 20>;

// Amount helpers: grosz to packed BCD (negative amounts in ten's complement).
void Cents12(uint8_t* out12, int64_t cents);
void Cents6(uint8_t* out6, int64_t cents);
// Seconds since 2000-01-01 00:00:00 of a calendar time (month 1..12).
uint32_t FmSeconds(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

class FmImageBuilder {
public:
    static constexpr int32_t kDefaultDataArea = 0xB000;

    // size: 0x40000 .. 0x400000; flags: the device's FLAG_ bits (layout, codes, variant).
    explicit FmImageBuilder(uint32_t size = 0x80000, uint32_t flags = 0);
    // The memory size of a device with these flags.
    static uint32_t SizeFor(uint32_t flags);

    uint32_t flags() const { return flags_; }
    int entryCount() const { return entries_; }
    const std::vector<uint8_t>& bytes() const { return image_; }
    // The record code of a kind under the builder's flags (-1: none in this set).
    int Code(int kind) const;

    // Where blocks go; stored as offset + 1 MiB with FLAG_FM_START_1MEG.
    FmImageBuilder& DataArea(int32_t offset);
    // Stores a raw value at 0x200 (for out-of-range cases).
    FmImageBuilder& StoredDataArea(uint32_t value);
    FmImageBuilder& UniqueSlot(int slot, const std::string& text);
    // First byte 0 (empty slot) or 0xFF (end of the list).
    FmImageBuilder& UniqueSlotMarker(int slot, uint8_t first);
    FmImageBuilder& WorkModePair(int pair, uint8_t mode, bool valid = true);

    // Each adds an index entry and returns its entry number.
    int Daily(uint32_t date, uint16_t number, const DailyReportRecord& record);
    int VatRatesRecord(uint32_t date, const VatRates& rates);
    int RamReset(uint32_t date, uint16_t number, uint16_t codeA, uint16_t codeB,
                 uint8_t byte4 = 0, bool goodCheck = true);
    int Fiscalisation(uint32_t date, const std::string& nip);
    int Currency(uint32_t date, const std::string& code);
    int ReadOnly(uint32_t date);
    // Raw entry: block 0xFFFF means no data block.
    int Entry(uint32_t date, uint16_t number, uint16_t block, uint8_t code);
    // Appends bytes to the data area, returns the block number.
    uint16_t Block(const std::vector<uint8_t>& bytes);
    // The encoded daily-report block (complemented fields, plain link).
    std::vector<uint8_t> DailyBlock(const DailyReportRecord& record) const;

    FmImageBuilder& Digest(int n, const Digest20& digest, bool goodCheck = true);
    FmImageBuilder& Medium(int n, uint8_t value);
    FmImageBuilder& EjClosure(int d, uint16_t lastReport, uint16_t closedAfter, uint32_t date,
                              const Digest20& digest, uint8_t status, bool goodCheck = true);
    FmImageBuilder& ResetMark(int n);
    FmImageBuilder& DailyMark(int n);

    // Marks the RAM reset just added as the device does (a "*" in the
    // reports): the mark of the daily report or reset before it, and on a
    // layout without sale times, where the set has a code for it, the
    // companion record right after it.
    FmImageBuilder& MarkReset();
    // What the device writes beside the index for the daily reports added so
    // far; entries already written stay as they are. Without FLAG_NO_EJ each
    // report's digest and medium byte (upper four bits 0, the lower the
    // medium's ordinal by the EJ closures written); with FLAG_MULTIMODE the
    // work mode in the first pair unless a pair holds one. Mark tables and EJ
    // closures are events: MarkReset and EjClosure write them.
    FmImageBuilder& SideTables(uint8_t workMode = 0);

    FmImageBuilder& Poke(uint32_t offset, const std::vector<uint8_t>& bytes);
    // Data offset of a block number under the builder's flags.
    uint32_t BlockOffset(uint16_t block) const;
    uint32_t DigestBase() const;
    uint32_t MediumBase() const;
    uint32_t EjBase() const;

private:
    int AddEntry(uint32_t date, uint16_t number, uint16_t block, int kind);
    int Unit() const;
    bool Erased(uint32_t offset, uint32_t length) const;

    // A daily report or RAM reset by its number: what a mark belongs to.
    struct Markable {
        int kind = 0;  // 0: none
        uint16_t number = 0;
    };

    std::vector<uint8_t> image_;
    uint32_t flags_;
    int32_t dataArea_ = kDefaultDataArea;
    uint32_t next_ = kDefaultDataArea;
    int entries_ = 0;
    std::vector<uint16_t> dailyNumbers_;
    std::vector<uint16_t> closedUpTo_;  // lastReport of each closed medium
    Markable last_, beforeLastReset_;
};
