/*
 * Turns typed values into bytes and back. Each value is its type letter, then a big-endian number
 * of one, two or four bytes, or text behind a two-byte length; 'K' puts a name behind a one-byte
 * length before its text. Nothing separates values, so DecodeValues finds each one by reading the
 * one before it to its end.
 */
#include "values.h"

namespace klv {
namespace {

void PutBe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetBe(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

bool IsTextType(char type) {
    return type == 'S' || type == 'N' || type == 'Q' || type == 'C';
}

bool EncodeValue(const Value& v, std::vector<uint8_t>& out) {
    switch (v.type) {
        // A number too wide for its letter is cut, not refused: 0x1FF as 'B' goes out as 42 FF.
        case 'B': out.push_back('B'); PutBe(out, v.number & 0xFF, 1); return true;
        case 'V': out.push_back('V'); PutBe(out, v.number & 0xFFFF, 2); return true;
        case 'L': out.push_back('L'); PutBe(out, v.number, 4); return true;
        case 'K':
            // The limits are tested before the first byte goes out, so a refused value leaves
            // `out` as it was. Name "ab" with text "x" becomes 4B 02 61 62 00 01 78.
            if (v.name.empty() || v.name.size() > kMaxNameLength || v.text.size() > kMaxTextLength)
                return false;
            out.push_back('K');
            PutBe(out, static_cast<uint32_t>(v.name.size()), 1);
            out.insert(out.end(), v.name.begin(), v.name.end());
            PutBe(out, static_cast<uint32_t>(v.text.size()), 2);
            out.insert(out.end(), v.text.begin(), v.text.end());
            return true;
        default:
            if (!IsTextType(v.type) || v.text.size() > kMaxTextLength) return false;
            out.push_back(static_cast<uint8_t>(v.type));
            PutBe(out, static_cast<uint32_t>(v.text.size()), 2);
            out.insert(out.end(), v.text.begin(), v.text.end());
            return true;
    }
}

bool DecodeValues(const uint8_t* data, size_t size, std::vector<Value>& out) {
    size_t pos = 0;
    // Right only while `pos` is at most `size`, or the subtraction would wrap; so each advance of
    // `pos` is checked first.
    auto has = [&](size_t n) { return size - pos >= n; };
    while (pos < size) {
        const char type = static_cast<char>(data[pos++]);
        Value v;
        v.type = type;
        switch (type) {
            case 'B': case 'V': case 'L': {
                const int width = type == 'B' ? 1 : type == 'V' ? 2 : 4;
                if (!has(width)) return false;
                v.number = GetBe(data + pos, width);
                pos += width;
                break;
            }
            case 'K': {
                if (!has(1)) return false;
                const size_t nameLen = data[pos++];
                // The two extra bytes are the text's length, read below without another check.
                if (nameLen == 0 || nameLen > kMaxNameLength || !has(nameLen + 2)) return false;
                v.name.assign(reinterpret_cast<const char*>(data + pos), nameLen);
                pos += nameLen;
                const size_t textLen = GetBe(data + pos, 2);
                pos += 2;
                if (textLen > kMaxTextLength || !has(textLen)) return false;
                v.text.assign(reinterpret_cast<const char*>(data + pos), textLen);
                pos += textLen;
                break;
            }
            default: {
                if (!IsTextType(type) || !has(2)) return false;
                const size_t textLen = GetBe(data + pos, 2);
                pos += 2;
                if (textLen > kMaxTextLength || !has(textLen)) return false;
                v.text.assign(reinterpret_cast<const char*>(data + pos), textLen);
                pos += textLen;
                break;
            }
        }
        // Reached only once the value is read in full, so a cut one never gets in.
        out.push_back(std::move(v));
    }
    return true;
}

}  // namespace klv
