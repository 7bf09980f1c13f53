#pragma once
// Which rate slots were active, exempt or changed during a reported period,
// and the rates now in force. Bit k stands for slot k (A = bit 0 ... G = bit 6).
#include "core/vat.h"

#include <cstdint>

struct RateSet {
    uint32_t changedMask = 0;  // active with a rate other than its first active rate
    uint32_t exemptMask = 0;
    uint32_t nonzeroMask = 0;  // active with a rate other than 0,00 %
    uint32_t activeMask = 0;   // neither exempt nor unused in some rate record
    VatRateCode currentRates[kVatSlotCount];
    VatRateCode firstRates[kVatSlotCount];

    RateSet();
    void Update(const VatRateCode rates[kVatSlotCount]);
};
