#pragma once
// Device path for a "COMn" port name, mapped as the rest of the program maps
// it (config.ini beside the library, then the environment). Empty when the
// name is not a COM port name.
#include <string>

namespace klv {

std::string SerialDevicePath(const std::string& portName);

}  // namespace klv
