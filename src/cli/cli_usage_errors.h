#pragma once
// Usage errors of the command-line tools, in Polish, naming options and
// values as the usage text does.
#include <wx/string.h>

#include <string>

std::string UsageText(const wxString& s);
std::string Needs(const char* option, const char* value);
std::string Expected(const char* option, const char* value, const std::string& given);
std::string ExactlyOne(const char* options);
