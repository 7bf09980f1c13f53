// Polish texts of the libraries and the 8-bit code pages devices use.
#include <gtest/gtest.h>

#include "code_page.h"
#include "error_text.h"
#include "klv_common.h"
#include "solvar_service.h"

using namespace klv;

// Letters and expected bytes pair up by position: ą is 0xB9 in the first page and 0x86 in the
// second. A wrong table entry shows as one differing byte, a wrong length as a shift.
TEST(CodePage, PolishLettersInBothCodePages) {
    const std::string all = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
    EXPECT_EQ(Utf8ToCp1250(all), "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    EXPECT_EQ(Utf8ToMazovia(all), "\x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1");
    // The euro sign takes three bytes in UTF-8 but must give a single question mark, one output
    // byte for one character.
    EXPECT_EQ(Utf8ToCp1250("Kasa nr 1 €"), "Kasa nr 1 ?");
    // Text that is not UTF-8 is taken as 8-bit already.
    EXPECT_EQ(Utf8ToCp1250("\xA3\xF3\x64\x9F"), "\xA3\xF3\x64\x9F");
    // 0xC5 announces a two-byte character that never gets its second byte, so the text must come
    // back unchanged, neither shortened nor read past its end.
    EXPECT_EQ(Utf8ToCp1250("\xC5"), "\xC5");
}

TEST(ErrorText, EveryCodeHasAPolishText) {
    for (int code : {KLV_E_ARGUMENT, KLV_E_CONNECT, KLV_E_TIMEOUT, KLV_E_PENDING, KLV_E_CLOSED,
                     KLV_E_BAD_ANSWER, KLV_E_NO_VALUE, KLV_E_BUFFER, KLV_E_PARAMS, KLV_E_NO_DEVICE,
                     KLV_E_STATE, KLV_E_TOO_LARGE, KLV_S_UNKNOWN_REQUEST, KLV_S_BAD_PARAMS,
                     KLV_S_ADDRESS, KLV_S_BUSY, KLV_S_DAMAGED, KLV_S_END_OF_DATA, KLV_S_NO_RECORD}) {
        // An unlisted code gets a text starting with this word, so its absence proves that the
        // code has an entry of its own. The list is kept by hand: a new code needs adding here.
        EXPECT_EQ(ErrorTextUtf8(code).find("Nieznany"), std::string::npos) << std::hex << code;
    }
    EXPECT_EQ(ErrorTextUtf8(KLV_E_TIMEOUT), "Przekroczono czas oczekiwania na odpowiedź urządzenia");
    // The fallback shows the code in hexadecimal here, while the service library's fallback below
    // shows it in decimal.
    EXPECT_EQ(ErrorTextUtf8(0x430777), "Nieznany błąd urządzenia (kod 0x430777)");
    for (int code : {SOLVAR_E_NOT_OPEN, SOLVAR_E_OPEN, SOLVAR_E_TIMEOUT, SOLVAR_E_LINK,
                     SOLVAR_E_ANSWER, SOLVAR_E_ARGUMENT, SOLVAR_E_LOG, SOLVAR_E_MODE_SET}) {
        EXPECT_EQ(ServiceErrorTextUtf8(code).find("Nieznany"), std::string::npos) << code;
    }
    EXPECT_EQ(ServiceErrorTextUtf8(-99), "Nieznany błąd urządzenia (kod -99)");
    // Device statuses the service library passes on have the same texts.
    EXPECT_EQ(ServiceErrorTextUtf8(KLV_S_BUSY), "Urządzenie zajęte");
    EXPECT_EQ(ServiceErrorTextUtf8(KLV_S_ADDRESS), ErrorTextUtf8(KLV_S_ADDRESS));
}
