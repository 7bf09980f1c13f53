#pragma once
// The tax of a gross amount at a rate, as the totals add it.
#include "core/vat.h"

#include <cstdint>

// True for a rate code whose four digits are all decimal (0x2300 = 23,00 %).
bool IsTaxRate(VatRateCode rate);
// sum12 += the tax of gross12 at rate (VatOf). A slot not in use (0xFFFF), an
// exempt slot and a code that is no decimal rate (a damaged record) add no tax.
void AddTaxOf(uint8_t* sum12, const uint8_t* gross12, VatRateCode rate);
