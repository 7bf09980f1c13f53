#pragma once
// VAT rate codes and the split of a gross amount into tax and net.
#include <cstdint>

// Four hex digits read as the percentage with two decimals: 0x2300 is 23,00 %.
using VatRateCode = uint16_t;
constexpr VatRateCode kVatExempt = 0xEEEE;
constexpr VatRateCode kVatUnused = 0xFFFF;
constexpr int kVatSlotCount = 7;  // slots A to G

// tax = gross * rate / (100 % + rate), rounded half up to the grosz;
// net = gross - tax. Either output may be null.
void VatSplit(uint8_t* taxOut6, uint8_t* netOut6, const uint8_t* gross12, VatRateCode rate);
void VatOf(uint8_t* taxOut6, const uint8_t* gross12, VatRateCode rate);
