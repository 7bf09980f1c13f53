#pragma once
// Polish texts for every code the request API, the service library or a device
// can produce, in UTF-8; unknown codes get a generic text with the code.
#include <string>

namespace klv {

std::string ErrorTextUtf8(int code);
std::string ServiceErrorTextUtf8(int code);

}  // namespace klv
