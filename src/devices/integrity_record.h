#pragma once
// The integrity record of a saved data file: NAME.sha256 beside NAME.fm and
// NAME.hdr, one "HASH  FILE" line per file as `sha256sum -c` checks it, and
// comment lines with the time of the save, the catalog device the data were
// read or saved for, and whether the file was saved without a header. It is
// written after the data and never changes them; files without one load as
// before.
#include "catalog/device_descriptor.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The catalog device a data file belongs to.
struct SavedDevice {
    wxString name;       // the catalog's device name
    wxString className;  // its reader class
    uint32_t flags = 0;
};

inline SavedDevice SavedDeviceOf(const DeviceDescriptor& d) { return {d.devName, d.className, d.flags}; }

// Writes the record for dataPath and, when it exists, its header file.
bool WriteIntegrityRecord(const wxString& dataPath, const SavedDevice& device);

struct IntegrityCheck {
    enum State {
        NoRecord,  // none beside the file: nothing to compare
        Intact,
        Changed,  // a file differs, the record does not name the data file, or it is damaged
    };
    State state = NoRecord;
    wxString savedAt;  // "DD.MM.RRRR GG:MM" from the record; empty when unknown
    bool deviceKnown = false;  // records of older saves name no device
    SavedDevice device;
};

IntegrityCheck CheckIntegrityRecord(const wxString& dataPath);
// Only the device the record names, without reading the data files.
bool ReadSavedDevice(const wxString& dataPath, SavedDevice& device);
// A header file that is there and not empty: an empty one is as good as none.
bool HasHeaderFile(const wxString& dataPath);
// The SHA-256 of bytes as a record line gives it: 64 lower-case hex digits.
std::string DigestText(const uint8_t* data, size_t size);
// NAME.sha256 for NAME.fm.
wxString IntegrityRecordPath(const wxString& dataPath);
