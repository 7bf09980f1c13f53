/*
 * Gathers over successive rate records which slots were exempt, active or changed; the masks only
 * ever gain bits.
 */
#include "rate_set.h"

RateSet::RateSet() {
    for (int k = 0; k < kVatSlotCount; ++k) currentRates[k] = firstRates[k] = kVatUnused;
}

void RateSet::Update(const VatRateCode rates[kVatSlotCount]) {
    for (int k = 0; k < kVatSlotCount; ++k) {
        const uint32_t bit = 1u << k;
        const VatRateCode rate = rates[k];
        if (rate == kVatExempt) {
            exemptMask |= bit;
        } else if (rate != kVatUnused) {
            activeMask |= bit;
            // A slot that leaves its first active rate and later returns to it keeps its changed
            // bit.
            if (firstRates[k] == kVatUnused)
                firstRates[k] = rate;
            else if (firstRates[k] != rate)
                changedMask |= bit;
            if (rate != 0) nonzeroMask |= bit;
        }
    }
    for (int k = 0; k < kVatSlotCount; ++k) currentRates[k] = rates[k];
}
