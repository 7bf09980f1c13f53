/*
 * Builds the messages for a rejected command line: each helper fills a Polish pattern with option
 * and value names and returns it as UTF-8.
 */
#include "cli_usage_errors.h"

#include "core/ui_text.h"

std::string UsageText(const wxString& s) { return s.utf8_string(); }

std::string Needs(const char* option, const char* value) {
    return UsageText(wxString::Format(TR("opcja %s wymaga wartości %s"), wxString::FromAscii(option),
                                      wxString::FromAscii(value)));
}

// given is what the user typed and may hold Polish letters, so it is decoded as UTF-8.
std::string Expected(const char* option, const char* value, const std::string& given) {
    return UsageText(wxString::Format(TR("%s: oczekiwano %s, podano: %s"), wxString::FromAscii(option),
                                      wxString::FromAscii(value), wxString::FromUTF8(given.c_str())));
}

std::string ExactlyOne(const char* options) {
    return UsageText(
        wxString::Format(TR("podaj dokładnie jedną z opcji: %s"), wxString::FromAscii(options)));
}
