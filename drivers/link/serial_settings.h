#pragma once
// Serial line settings from the connection parameter string
// ("COM1,115200,8,N,1,H,") or from the service library's open flags, and
// their mapping onto Asio's serial port options.
#include <asio/serial_port_base.hpp>

#include <cstdint>
#include <string>

namespace klv {

struct SerialSettings {
    std::string port;
    unsigned speed = 9600;
    unsigned dataBits = 8;
    char parity = 'N';  // N, E, O
    unsigned stopBits = 1;
    char flow = 'N';    // N none, H and R RTS/CTS, S XON/XOFF
    bool operator==(const SerialSettings& o) const {
        return port == o.port && speed == o.speed && dataBits == o.dataBits &&
               parity == o.parity && stopBits == o.stopBits && flow == o.flow;
    }
};

// Fields separated by "," or ";"; empty trailing fields keep their defaults.
// False when the port is missing or a field holds a value no line can take.
bool ParseSerialParams(const std::string& text, SerialSettings& out);

// Port_Open flags: speed | 0x80000000 RTS/CTS | 0x40000000 XON/XOFF |
// 0x20000000 seven data bits | 0x10000000 even | 0x8000000 odd parity.
SerialSettings SerialFromServiceFlags(const std::string& port, uint32_t flags);

// Bits one character takes on the line (start, data, parity, stop).
unsigned BitsPerCharacter(const SerialSettings& s);

struct AsioSerialOptions {
    asio::serial_port_base::baud_rate baud;
    asio::serial_port_base::character_size size;
    asio::serial_port_base::parity parity;
    asio::serial_port_base::stop_bits stop;
    asio::serial_port_base::flow_control flow;
};
AsioSerialOptions ToAsioOptions(const SerialSettings& s);

}  // namespace klv
