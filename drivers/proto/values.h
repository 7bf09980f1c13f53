#pragma once
// Typed values carried by requests and answers. Each value is one type letter
// followed by its data; the letters are the ones the request API reports.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace klv {

constexpr size_t kMaxNameLength = 64;      // named values and request names
constexpr size_t kMaxTextLength = 8192;    // any text value

struct Value {
    char type = 0;        // 'B', 'V', 'L', 'S', 'N', 'Q', 'C' or 'K'
    uint32_t number = 0;  // B, V, L (L as its two's complement bits)
    std::string name;     // K only
    std::string text;     // S, N, Q, C, K

    static Value Byte(uint8_t v) { return Value{'B', v, {}, {}}; }
    static Value Word(uint16_t v) { return Value{'V', v, {}, {}}; }
    static Value Long(int32_t v) { return Value{'L', static_cast<uint32_t>(v), {}, {}}; }
    static Value Text(char type, std::string text) { return Value{type, 0, {}, std::move(text)}; }
    static Value Named(std::string name, std::string text) {
        return Value{'K', 0, std::move(name), std::move(text)};
    }
    int32_t AsLong() const { return static_cast<int32_t>(number); }
    bool operator==(const Value& o) const {
        return type == o.type && number == o.number && name == o.name && text == o.text;
    }
};

bool IsTextType(char type);

// Appends the encoding of `v`; false (nothing appended) when a name or text is
// longer than allowed or the type is unknown.
bool EncodeValue(const Value& v, std::vector<uint8_t>& out);

// Reads values until `size` bytes are used up. False on an unknown letter or a
// value that runs past the end; `out` then holds the values read before it.
bool DecodeValues(const uint8_t* data, size_t size, std::vector<Value>& out);

}  // namespace klv
