#pragma once
// A memory saved as the program saves a "ZENTO EJ 1.01" read: the image file
// named by the unique number, its integrity record and its header file, for
// tests that load, report on or inspect saved data.
#include "catalog/device_descriptor.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// The "ZENTO EJ 1.01" as the catalog lists it.
DeviceDescriptor ZentoEjDescriptor();

// memory in folder under the device class className (empty: a file that
// names no class); the path of the image file.
wxString SaveZentoEjDataFile(const std::vector<uint8_t>& memory, const wxString& folder,
                             const wxString& header = wxString(),
                             const wxString& className = L"ZentoEJ");
