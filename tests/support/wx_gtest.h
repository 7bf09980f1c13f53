#pragma once
// Lets GoogleTest print wxString values as UTF-8 in failure messages.
#include <wx/string.h>

#include <ostream>

inline void PrintTo(const wxString& s, std::ostream* os) { *os << '"' << s.utf8_string() << '"'; }
