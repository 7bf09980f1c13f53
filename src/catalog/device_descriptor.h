#pragma once
// One catalog entry per (device, connection): what every reader receives.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum DeviceFlag : uint32_t {
    FLAG_RTSCTS_ONLY = 0x1,
    FLAG_NO_EJ = 0x2,
    FLAG_NO_FV_PRN = 0x4,
    FLAG_NO_FV_MF = 0x8,
    FLAG_KWITY_PARKING = 0x10,
    FLAG_APTEKA = 0x20,
    FLAG_APTEKA_EXT = 0x40,
    FLAG_HEAD_SEKCJA = 0x80,
    FLAG_ONLY_ACTIVE_TOTALS = 0x100,
    FLAG_KOD_ZEROWANIA = 0x200,
    FLAG_ALWAYS_8_BIT = 0x400,
    FLAG_DATA_STARTSTOP = 0x800,
    FLAG_ID_SET2 = 0x1000,
    FLAG_FM_1MEG = 0x2000,
    FLAG_MULTIMODE = 0x4000,
    FLAG_FREE_IS_ZERO = 0x8000,
    FLAG_HOMOL_2015 = 0x10000,
    FLAG_ENABLE_STOP_BITS = 0x20000,
    FLAG_BILET_2015 = 0x40000,
    FLAG_FM_512K_2015 = 0x80000,
    FLAG_FM_256K = 0x100000,
    FLAG_FM_START_1MEG = 0x200000,
    FLAG_CLOSURE_SHORT_DATE = 0x400000,
    FLAG_RO_SHORT_ELEKTR = 0x800000,
    FLAG_BILET_IGNORED_MODE = 0x1000000,
};

// PROTO_UNKNOWN: a catalog entry with a protocol name we do not know; it is
// listed but no reader accepts it.
enum DeviceProtocol : int32_t {
    PROTO_UNKNOWN = -1,
    PROTO_KELVOR = 0,
    PROTO_SOLVAR = 1,
    PROTO_CASH = 2,
};

enum WorkMode : int32_t {
    WORKMODE_NONE = -1,
    WORKMODE_STANDARD = 0,
    WORKMODE_PHARMACY = 1,
    WORKMODE_TAXFREE = 2,
    WORKMODE_BILET = 3,
};

struct DeviceDescriptor {
    wxString devName;
    wxString connection;
    wxString connectionParams;
    wxString className;
    wxString expectedName;        // empty: any device
    wxArrayString acceptedVersions;  // empty: any version
    uint32_t flags = 0;
    int32_t protocol = PROTO_KELVOR;
    int32_t workMode = WORKMODE_NONE;

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

// Everything devices.jz describes: catalog type name ("vix", "df", "solvar",
// "kapra", ...) to its entries in file order; map order is byte order of the names.
using CatalogMap = std::map<std::string, std::vector<DeviceDescriptor>>;
