#pragma once
// Walks of the record index that feed the tax totals from the start of the memory.
#include "fm_solvar_ev.h"
#include "tax_accumulator.h"

#include <cstdint>

// Daily reports and rate changes from entry 0 on, into the accumulator;
// stops after lastEntry when it is 0 or more. Currency changes are not applied.
void AccumulateUpTo(const FM_SolvarEV& fm, TaxAccumulator& accumulator, int lastEntry);
// The grand total of the last daily report before the last currency change
// before firstEntry, or zero.
void GrandTotalAtCurrencyChange(const FM_SolvarEV& fm, int firstEntry, uint8_t* out12);
