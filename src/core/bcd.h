#pragma once
// Packed-BCD amounts: 2n decimal digits in n bytes, most significant first,
// negatives in ten's complement. Amounts carry two implied decimals.
// Functions with a status return 0 on success and 1 on failure.
#include <cstddef>
#include <cstdint>

class wxString;

using Bcd6 = uint8_t[6];
using Bcd12 = uint8_t[12];

// Room bcd_to_text needs for a value of len bytes: sign, 2*len digits,
// separator, terminating NUL.
constexpr size_t BcdTextSize(size_t len) { return 2 * len + 3; }

int bcd_from_text(uint8_t* out, int* excessOut, const char* text, int decimals, int len);
// out must hold BcdTextSize(len) bytes.
void bcd_to_text(char* out, const uint8_t* value, int decimals, int len);
// bcd_to_text with a separator of its own, leaving the shared one alone
// (data files want a point or a comma whatever the report uses).
void bcd_to_text_with(char* out, const uint8_t* value, int decimals, int len, char separator);
// bcd_to_text's characters without a terminating NUL (out holds
// BcdTextSize(len) - 1 of them); returns how many.
size_t bcd_to_wide_text(wchar_t* out, const uint8_t* value, int decimals, int len);
void bcd_set_decimal_char(char c);
char bcd_decimal_char();

void bcd_add(uint8_t* a, const uint8_t* b, int len);
void bcd_sub(uint8_t* a, const uint8_t* b, int len);
void bcd_neg(uint8_t* a, int len);
// 12-byte signed comparison; b may be null (zero).
int bcd_cmp(const uint8_t* a, const uint8_t* b);
bool bcd_is_zero(const uint8_t* a);
void bcd_mul(uint8_t* out, const uint8_t* a, const uint8_t* b);
// Restoring long division for dividend >= 0 and divisor > 0. Beyond that range:
// a zero divisor gives quotient 0 and remainder = dividend; negative operands
// divide the magnitudes and truncate toward zero (the remainder takes the
// dividend's sign). Never loops without end.
void bcd_div(uint8_t* quotient, const uint8_t* dividend, const uint8_t* divisor,
             uint8_t* remainder);
int bcd_pow10(uint8_t* out, int k);
int bcd_shift_left(uint8_t* a, int k, int len);
void bcd_widen(uint8_t* out12, const uint8_t* in6);
int bcd_narrow(uint8_t* out6, const uint8_t* in12);
void bcd_inc(uint8_t* a);
// Quotient rounded half up (for a negative quotient: its magnitude rounded half
// up, i.e. half away from zero), narrowed to 6 bytes. Status of the narrowing;
// a zero divisor fails and leaves out6 untouched.
int bcd_div_round(uint8_t* out6, const uint8_t* dividend12, const uint8_t* divisor12);
void bcd_add_short(uint8_t* acc12, const uint8_t* value6);
void bcd_rate_to_amount(uint8_t* out6, uint16_t rate);

// Convenience for report lines: bcd_to_text as a wxString.
wxString BcdText(const uint8_t* value, int decimals, int len);
