#pragma once
// Device texts are 8-bit: windows-1250 on the request API, Mazovia for the
// SOLVAR header. Only ASCII and the Polish letters are mapped; any other
// character becomes '?'. Invalid UTF-8 is taken as already 8-bit text.
#include <string>

namespace klv {

std::string Utf8ToCp1250(const std::string& utf8);
std::string Utf8ToMazovia(const std::string& utf8);

}  // namespace klv
