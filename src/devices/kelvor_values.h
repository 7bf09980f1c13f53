#pragma once
// Typed answer values of libkelvor as the readers take them.
#include "driver_api.h"

#include <wx/string.h>

// The next text value (up to 1024 bytes, windows-1250); false when the next
// value is no text of that letter or is longer.
bool PopKelvorText(const KelvorEntries& api, KLV_REQUEST r, char letter, wxString& out);
// The same as the raw bytes.
bool PopKelvorBytes(const KelvorEntries& api, KLV_REQUEST r, std::string& out);
// Answer to request 18: a count byte, then pairs of an attribute byte and a
// text; every text taken is trimmed, given "&c" and joined with "\n". False
// (and header unchanged) when the count byte is missing.
bool TakeKelvorHeader(const KelvorEntries& api, KLV_REQUEST r, wxString& header);
