/*
 * Takes texts out of a libkelvor answer value by value, in the order the answer holds them; the
 * header text is built on the same pop that callers wanting a single text use.
 */
#include "kelvor_values.h"

#include "device_answers.h"

#include <cstring>

namespace {
constexpr int kTextBytes = 1024;
}  // namespace

bool PopKelvorBytes(const KelvorEntries& api, KLV_REQUEST r, std::string& out) {
    // The extra byte leaves room for a terminating zero after 1024 bytes of text.
    char buffer[kTextBytes + 1] = {};
    if (api.KLV_PopResponseValueString(r, buffer, sizeof buffer) != KLV_OK) return false;
    out.assign(buffer, strnlen(buffer, kTextBytes));
    return true;
}

bool PopKelvorText(const KelvorEntries& api, KLV_REQUEST r, char letter, wxString& out) {
    char buffer[kTextBytes + 1] = {};
    const int result = letter == KLV_VALUE_NUMERIC
                           ? api.KLV_PopResponseValueNumeric(r, buffer, sizeof buffer)
                           : api.KLV_PopResponseValueString(r, buffer, sizeof buffer);
    if (result != KLV_OK) return false;
    out = DeviceText(buffer, kTextBytes);
    return true;
}

bool TakeKelvorHeader(const KelvorEntries& api, KLV_REQUEST r, wxString& header) {
    uint8_t count = 0;
    if (api.KLV_PopResponseValueByte(r, &count) != KLV_OK) return false;
    wxString text;
    for (int i = 0; i < count; ++i) {
        uint8_t attribute = 0;
        // Popped only to get past it to the text; its value is not used.
        api.KLV_PopResponseValueByte(r, &attribute);
        wxString line;
        if (!PopKelvorText(api, r, KLV_VALUE_STRING, line)) continue;
        if (i > 0) text += L"\n";
        text += L"&c" + line.Strip(wxString::both);
    }
    // A count of 0 gets here too and leaves an empty header.
    header = text;
    return true;
}
