// Amount texts arrive from record files and device answers: parsing any text
// must stay in bounds, and whatever parses must print and parse back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/bcd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int decimals = data[0] % 6;
    const int len = data[0] & 0x80 ? 12 : 6;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (text.find('\0') != std::string::npos) return 0;

    bcd_set_decimal_char(',');
    uint8_t value[12];
    int excess = 0;
    if (bcd_from_text(value, &excess, text.c_str(), decimals, len) != 0 || excess != 0) return 0;
    char printed[BcdTextSize(12)];
    bcd_to_text(printed, value, decimals, len);
    uint8_t back[12];
    if (bcd_from_text(back, &excess, printed, decimals, len) != 0 ||
        std::memcmp(value, back, len) != 0)
        std::abort();
    return 0;
}
