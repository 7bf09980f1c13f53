#include "tax_of.h"

#include "core/bcd.h"
#include "core/packed_digits.h"

bool IsTaxRate(VatRateCode rate) { return DigitFaults(rate) == 0; }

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
