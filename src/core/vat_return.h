#pragma once
// Where a rate's sales go in the monthly VAT return (the audit file's sales
// fields): the net field, then the tax field where the rate has one.
#include "vat.h"

// "K_19/K_20" for 23 % and 22 %, "K_17/K_18" for 8 % and 7 %, "K_15/K_16"
// for 5 %, "K_13" for 0 %, "K_10" for exempt; "" for any other rate (an old
// 3 %, a slot not in use), which the return has no field for.
const char* ReturnFieldsOf(VatRateCode rate);
