#include "tax_of.h"

#include "core/bcd.h"

bool IsTaxRate(VatRateCode rate) {
    for (int shift = 0; shift < 16; shift += 4) {
        if (((rate >> shift) & 0xF) > 9) return false;
    }
    return true;
}

void AddTaxOf(uint8_t* sum12, const uint8_t* gross12, VatRateCode rate) {
    if (!IsTaxRate(rate)) {
        // Adding nothing still normalises a damaged sum, as any addition does.
        const uint8_t none[12] = {};
        bcd_add(sum12, none, 12);
        return;
    }
    uint8_t tax6[6];
    VatOf(tax6, gross12, rate);
    bcd_add_short(sum12, tax6);
}
