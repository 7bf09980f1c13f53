/*
 * Finds the Polish text for a numeric code by a linear search in constant tables, one for the
 * request API and one for the service library. Both public functions go through Lookup, which
 * falls back from the given table to the device statuses and then to a generic text that contains
 * the code, so the result is never empty. The functions share no changing state.
 */
#include "error_text.h"

#include <cstdio>

#include "kelvor.h"
#include "solvar_service.h"

namespace klv {
namespace {

struct Entry {
    int code;
    const char* text;
};

const Entry kRequestTexts[] = {
    {KLV_OK, "Operacja zakończona poprawnie"},
    {KLV_E_ARGUMENT, "Nieprawidłowy uchwyt, zlecenie lub parametr wywołania"},
    {KLV_E_CONNECT, "Nie można otworzyć połączenia z urządzeniem"},
    {KLV_E_TIMEOUT, "Przekroczono czas oczekiwania na odpowiedź urządzenia"},
    {KLV_E_PENDING, "Zlecenie w trakcie realizacji"},
    {KLV_E_CLOSED, "Połączenie z urządzeniem zostało przerwane"},
    {KLV_E_BAD_ANSWER, "Błędna odpowiedź urządzenia"},
    {KLV_E_NO_VALUE, "Brak oczekiwanej wartości w odpowiedzi urządzenia"},
    {KLV_E_BUFFER, "Za mały bufor na wartość odpowiedzi"},
    {KLV_E_PARAMS, "Błędne parametry połączenia"},
    {KLV_E_NO_DEVICE, "Urządzenie nie odpowiada"},
    {KLV_E_STATE, "Operacja niedozwolona w bieżącym stanie zlecenia"},
    {KLV_E_TOO_LARGE, "Zlecenie jest zbyt duże"},
    {KLV_E_CANCELLED, "Przerwano na życzenie użytkownika."},
    {KLV_S_UNKNOWN_REQUEST, "Urządzenie nie obsługuje tego zlecenia"},
    {KLV_S_BAD_PARAMS, "Błędne parametry zlecenia"},
    {KLV_S_ADDRESS, "Adres spoza pamięci fiskalnej"},
    {KLV_S_BUSY, "Urządzenie zajęte"},
    {KLV_S_DAMAGED, "Uszkodzony rekord pamięci fiskalnej"},
    {KLV_S_END_OF_DATA, "Pozycja poza zapisanym obszarem pamięci fiskalnej"},
    {KLV_S_NO_RECORD, "Brak rekordu na tej pozycji pamięci fiskalnej"},
};

const Entry kServiceTexts[] = {
    {0, "Operacja zakończona poprawnie"},
    {SOLVAR_E_NOT_OPEN, "Port nie jest otwarty"},
    {SOLVAR_E_OPEN, "Nie można otworzyć portu"},
    {SOLVAR_E_TIMEOUT, "Przekroczono czas oczekiwania na odpowiedź urządzenia"},
    {SOLVAR_E_LINK, "Połączenie z urządzeniem zostało przerwane"},
    {SOLVAR_E_ANSWER, "Błędna odpowiedź urządzenia"},
    {SOLVAR_E_ARGUMENT, "Nieprawidłowy parametr wywołania"},
    {SOLVAR_E_LOG, "Nie można otworzyć pliku dziennika"},
    {SOLVAR_E_CANCELLED, "Przerwano na życzenie użytkownika."},
    {SOLVAR_E_MODE_SET, "Sposób obsługi błędów był już ustawiony"},
};

// N is deduced from the array, so a table can grow without a separate count to keep in step. The
// first entry with the code wins; nullptr means the code is not listed.
template <size_t N>
const char* Find(const Entry (&table)[N], int code) {
    for (const Entry& e : table) {
        if (e.code == code) return e.text;
    }
    return nullptr;
}

// The caller's own table comes first, so its wording wins if both tables hold a code. `hexFormat`
// goes to snprintf with one int and must hold exactly one integer conversion.
template <size_t N>
std::string Lookup(const Entry (&table)[N], int code, const char* hexFormat) {
    if (const char* text = Find(table, code)) return text;
    // The service library passes device statuses on unchanged.
    if (code >= KLV_S_UNKNOWN_REQUEST) {
        // This matters for the service table, which has no device statuses of its own. For a
        // request code it searches the same table again and finds nothing new.
        if (const char* text = Find(kRequestTexts, code)) return text;
    }
    char buf[64];
    // An unlisted code 255 is shown as 0xFF for the request API and as 255 for the service
    // library.
    std::snprintf(buf, sizeof buf, hexFormat, code);
    return std::string("Nieznany błąd urządzenia (kod ") + buf + ")";
}

}  // namespace

std::string ErrorTextUtf8(int code) { return Lookup(kRequestTexts, code, "0x%X"); }
std::string ServiceErrorTextUtf8(int code) { return Lookup(kServiceTexts, code, "%d"); }

}  // namespace klv
