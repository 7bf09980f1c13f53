#pragma once
// Decoding of device answers: model names and status texts, identity checks
// against the catalog entry, device texts and hexadecimal fields.
#include "catalog/device_descriptor.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// Name of a request-API model code; empty for an unknown code.
wxString ModelName(int code);
// "drukarka w menu" ... for a printer status; empty for one without a text.
wxString PrinterStatusText(int status);

// Empty when the device read is the one chosen; otherwise the refusal (code
// READER_LINK_LOST). The name is compared without regard to case; a version
// is checked only when the entry lists accepted versions.
wxString IdentityMismatch(const DeviceDescriptor& d, const wxString& name);
wxString VersionMismatch(const DeviceDescriptor& d, const wxString& version);

// Device texts, at most maxBytes of them, in windows-1250.
wxString DeviceText(const char* bytes, size_t maxBytes);

// Parses pairs of hexadecimal digits into out (count bytes); a pair that is
// no hexadecimal number leaves its byte as it was.
void StoreHexPairs(const char* hex, uint8_t* out, size_t count);
