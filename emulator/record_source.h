#pragma once
// Cash-register records for the emulator, read from a record file (INI text:
// INFO/UNIQ, INFO/COUNT, RECORD/i/{MEMIDX,TYPE,DATE_ENCODED,FIELDS},
// RECORD/i/FIELD/j/{TYPE,IVALUE,SVALUE}).
#include <string>

#include "device_model.h"

// Fills `config.records` and `config.uniqueNumber`; false with `error` set
// when the file is not a record file.
bool LoadRecordFile(const std::string& path, DeviceConfig& config, std::string& error);
// Whether the file starts as a record file does ("[INFO]"): such a file is
// refused as a memory image.
bool LooksLikeRecordFile(const std::string& path);
