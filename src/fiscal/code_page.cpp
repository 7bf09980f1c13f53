/*
 * Decoding looks each device byte up in a 256-entry table built on first use, while encoding
 * passes characters through the converter one at a time.
 */
#include "code_page.h"

#include <wx/strconv.h>

#include <array>

namespace {
const wxCSConv& Conv() {
    static const wxCSConv conv(wxFONTENCODING_CP1250);
    return conv;
}

const std::array<wxUniChar, 256>& Table() {
    static const std::array<wxUniChar, 256> table = [] {
        std::array<wxUniChar, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char in[2] = {static_cast<char>(b), 0};
            const wxString s(in, Conv(), 1);
            t[b] = s.length() == 1 ? s[0] : wxUniChar(0xFFFD);
        }
        return t;
    }();
    return table;
}
}  // namespace

wxString FromCodePage(const uint8_t* bytes, size_t length) {
    const auto& table = Table();
    wxString out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) out += table[bytes[i]];
    return out;
}

std::string ToCodePage(const wxString& text) {
    std::string out;
    out.reserve(text.length());
    for (const wxUniChar c : text) {
        // Codes below 128 are the same in both encodings, so they skip the converter.
        if (c.GetValue() < 128) {
            out += static_cast<char>(c.GetValue());
            continue;
        }
        char buf[8] = {};
        const wxString one(c);
        const size_t n = Conv().FromWChar(buf, sizeof buf, one.wc_str(), 1);
        // Anything but exactly one byte, a failed conversion included, becomes '?', so each pass
        // appends one byte.
        out += n == 1 ? buf[0] : '?';
    }
    return out;
}
