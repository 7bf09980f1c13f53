#include "tax_of.h"

#include "core/bcd.h"

#include <cstring>

bool IsTaxRate(VatRateCode rate) {
    for (int shift = 0; shift < 16; shift += 4) {
        if (((rate >> shift) & 0xF) > 9) return false;
    }
    return true;
}

void TaxOf12(uint8_t* tax12, const uint8_t* gross12, VatRateCode rate) {
    std::memset(tax12, 0, 12);
    if (!IsTaxRate(rate)) return;
    uint8_t tax6[6];
    VatOf(tax6, gross12, rate);
    bcd_widen(tax12, tax6);
}
