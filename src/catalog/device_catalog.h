#pragma once
// The two catalog documents: devices.jz (every known device and its connections)
// and caps.jz (which device classes this installation offers, brand, version).
// Both are gzip-compressed UTF-8 JSON; their signatures are checked beforehand
// (signature.h). Bad or missing elements are skipped, never trusted.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "catalog/device_descriptor.h"

class DeviceCatalog {
public:
    // Largest decompressed document accepted; a real catalog is a few kB.
    static constexpr size_t kMaxDocumentSize = 16 * 1024 * 1024;
    // Most descriptors devices.jz may yield, and most characters of text in
    // them all; a catalog beyond either is refused rather than expanded.
    static constexpr size_t kMaxEntries = 100000;
    static constexpr size_t kMaxEntryText = 16 * 1024 * 1024;

    CatalogMap catalog;                        // devices.jz, by catalog type name
    std::vector<std::string> enabledClasses;   // caps.jz "devices", file order
    wxString versionText;                      // caps.jz "version"
    wxString brandText;                        // caps.jz "brand", may be empty
    std::vector<DeviceDescriptor> availableDevices;  // enabled entries, sorted by name

    // Reads and decompresses one .jz file into out, with one NUL byte appended.
    // Fails on a missing file, a stream that is not gzip, a damaged or truncated
    // stream, empty content or content above kMaxDocumentSize.
    static bool ReadCatalogFile(const wxString& fileName, std::vector<char>& out);

    // Replaces catalog with the content of devices.jz at path. Fails when the
    // file cannot be read, is not a JSON object, has no "catalog" array or yields
    // more than the limits above; groups, devices and connections with missing
    // or mistyped members are skipped, and an unknown "protocolType" gives
    // PROTO_UNKNOWN (listed, but no reader takes it).
    bool LoadDeviceCatalog(const wxString& path);

    // Replaces versionText, brandText and enabledClasses from caps.jz at path.
    // Fails when the file cannot be read or "version", "brand" (strings) or
    // "devices" are missing; a "devices" that is not an array enables nothing.
    bool LoadCapabilities(const wxString& path);

    // Rebuilds availableDevices: every catalog entry whose class is enabled,
    // stably sorted by device name (code unit order). Returns the names for the
    // device choice: each name once (case-insensitive), in that order.
    wxArrayString BuildDeviceList();
};

// The names devices.jz uses: of the set flag bits in bit order, of a
// protocol and of a work mode (empty when it has none).
std::vector<std::string> FlagNames(uint32_t flags);
std::string ProtocolToken(int32_t protocol);
std::string WorkModeToken(int32_t workMode);
