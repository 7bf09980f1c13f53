/*
 * Matches rate codes exactly, so a near value such as 0x2301 falls to the empty string.
 */
#include "vat_return.h"

const char* ReturnFieldsOf(VatRateCode rate) {
    switch (rate) {
        case 0x2300:
        case 0x2200: return "K_19/K_20";
        case 0x0800:
        case 0x0700: return "K_17/K_18";
        case 0x0500: return "K_15/K_16";
        case 0x0000: return "K_13";
        case kVatExempt: return "K_10";
        default: return "";
    }
}
