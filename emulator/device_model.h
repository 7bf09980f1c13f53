#pragma once
// What the emulated device answers: a printer's memory image or a cash
// register's records, plus header, identity and status. No I/O here.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "faults.h"
#include "frame.h"

struct EmulatedRecord {
    uint16_t type = 0;
    uint8_t day = 1, month = 1;
    uint16_t year = 2000;
    uint8_t hour = 0, minute = 0;
    std::vector<klv::Value> fields;  // B, L, N, S, V
};

struct DeviceConfig {
    std::vector<uint8_t> image;  // empty when serving records
    uint32_t startAddress = 0;
    std::map<int, EmulatedRecord> records;  // by position
    std::vector<std::string> headerLines;   // UTF-8
    int modelCode = 1;
    std::string modelName;  // empty: the name of modelCode
    std::string version = "1.00";
    std::string uniqueNumber;
    int32_t printerStatus = 0;
    int32_t serviceMode = 0;
};

// The name a model code stands for; empty for an unknown code.
std::string ModelNameOf(int code);
// The code of a model name or of a device name of the catalog
// (case-insensitive); -1 when unknown. The service-library printers have no
// model code: 0.
int ModelCodeOf(const std::string& name);
// Every name ModelCodeOf accepts, joined by ", ".
std::string AcceptedModelNames();

class DeviceModel {
public:
    DeviceModel(DeviceConfig config, FaultPlan faults);

    // Fills `status` and `values` for a request; false when the device is to
    // stay silent. `key` names the request as fault rules do.
    bool Answer(const klv::Frame& request, int32_t& status, std::vector<klv::Value>& values,
                std::string& key);

private:
    // `shortAnswer`: one byte less of memory than asked for.
    int32_t Build(const klv::Frame& r, std::vector<klv::Value>& out, std::string& key, bool shortAnswer);
    int32_t Named(const klv::Frame& r, std::vector<klv::Value>& out, std::string& key, bool shortAnswer);
    int32_t Numbered(const klv::Frame& r, std::vector<klv::Value>& out, std::string& key, bool shortAnswer);
    // Hex digits of `length` image bytes at device address `address`.
    int32_t Memory(int64_t address, int64_t length, const char* separator, bool shortAnswer,
                   std::string& hex) const;
    int32_t Record(int position, std::vector<klv::Value>& out) const;
    std::string Name() const;

    DeviceConfig config;
    FaultPlan faults;
};
