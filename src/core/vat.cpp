#include "vat.h"

#include "bcd.h"

#include <cstring>

void VatSplit(uint8_t* taxOut6, uint8_t* netOut6, const uint8_t* gross12, VatRateCode rate) {
    uint8_t gross[6] = {};
    bcd_narrow(gross, gross12);
    uint8_t tax[6] = {};
    if (rate != kVatExempt && rate != 0x0000) {
        uint8_t rate6[6], rate12[12], product[12], divisor[12], hundred[12];
        bcd_rate_to_amount(rate6, rate);
        bcd_widen(rate12, rate6);
        bcd_mul(product, gross12, rate12);
        std::memcpy(divisor, rate12, 12);
        bcd_pow10(hundred, 4);  // 100,00 % in hundredths
        bcd_add(divisor, hundred, 12);
        bcd_div_round(tax, product, divisor);
    }
    uint8_t net[6];
    std::memcpy(net, gross, 6);
    bcd_sub(net, tax, 6);
    if (taxOut6) std::memcpy(taxOut6, tax, 6);
    if (netOut6) std::memcpy(netOut6, net, 6);
}

void VatOf(uint8_t* taxOut6, const uint8_t* gross12, VatRateCode rate) {
    VatSplit(taxOut6, nullptr, gross12, rate);
}
