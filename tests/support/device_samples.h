#pragma once
// The sample memories shipped for trying the program without a device: one
// per reader kind, each a year and more of a shop's life (daily reports six
// days a week, a rate change, marked and plain RAM resets, a currency change
// where the memory records one) with every table the device keeps beside
// the index. Built by the fixture builders, so the images follow the same
// independent encoding the tests check the interpreters against.
#include <cstdint>
#include <string>
#include <vector>

#include "fm_image_builder.h"

#include "fiscal/fiscal_record.h"

#include <functional>

struct PrinterSample {
    std::string device;           // the catalog's device name
    std::string unique;           // unique number, also the file name without ".fm"
    std::string header;           // fiscal header, UTF-8, lines separated by "\n"
    uint32_t seed = 1;            // of the day's amounts
    bool readOnly = false;        // closed on 2025-04-01: the settlement report is ready
    bool currencyChange = false;  // to EUR from 2025-01-02
    bool ejClosure = false;       // an electronic journal replaced after report 200 (with one)
    int workMode = -1;            // of a multimode device; -1: the standard mode
};

const std::vector<PrinterSample>& PrinterSamples();
// The memory image under the catalog's flags for the sample's device.
std::vector<uint8_t> BuildSampleImage(const PrinterSample& sample, uint32_t flags);

// The cash register's sample (the record file in data/samples).
extern const char* const kSampleCashDevice;

// A small memory of a "ZENTO EJ 1.01" (unique number "ZEJ 00004242",
// fiscalised 2024-03-01 with rates A..G 23, 8, 5, 0, -, -, exempt) and daily
// reports 1..reports at 21:00 from 2024-03-02 on, each with its digest and
// medium byte; fill gives each report its figures (all zero without it);
// uniqueSlot is the raw unique-number slot.
FmImageBuilder SmallZentoEjMemory(int reports,
                                  const std::function<void(int n, DailyReportRecord& d)>& fill = {},
                                  const char* uniqueSlot = "XXZEJ 00004242");
// The same with the daily reports of the given numbers only, report n still
// on 2024-03-(1 + n): a gap makes a memory that fails the plausibility check.
FmImageBuilder SmallZentoEjMemory(const std::vector<int>& numbers,
                                  const std::function<void(int n, DailyReportRecord& d)>& fill = {},
                                  const char* uniqueSlot = "XXZEJ 00004242");
