/*
 * Brings a parameter string or a set of service flags into one SerialSettings, and derives from it
 * the length of a character on the line and Asio's option objects. Parsing fills a local copy that
 * is handed out after the last check, so a refused string leaves the caller's settings unchanged.
 */
#include "serial_settings.h"

#include <cctype>
#include <vector>

#include "solvar_service.h"

namespace klv {
namespace {

// The result has at least one field, even for empty text, so f[0] can be read without a check.
// "COM1,115200," gives three fields, the last one empty.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ',' || c == ';')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

bool ToUnsigned(const std::string& s, unsigned long max, unsigned& out) {
    // Nine digits stay below 1,000,000,000, which fits an unsigned long of 32 bits, so the sum
    // below cannot overflow.
    if (s.empty() || s.size() > 9) return false;
    unsigned long v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    if (v == 0 || v > max) return false;
    out = static_cast<unsigned>(v);
    return true;
}

}  // namespace

bool ParseSerialParams(const std::string& text, SerialSettings& out) {
    const std::vector<std::string> f = Split(text);
    SerialSettings s;
    s.port = f[0];
    if (s.port.empty()) return false;
    // A field past the end reads as empty, so missing and empty fields both keep the default.
    auto field = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
    if (!field(1).empty() && !ToUnsigned(field(1), 4000000, s.speed)) return false;
    if (!field(2).empty()) {
        // ToUnsigned checks just the upper limit and zero; the lower limit of 5 is checked here.
        if (!ToUnsigned(field(2), 8, s.dataBits) || s.dataBits < 5) return false;
    }
    if (!field(3).empty()) {
        // Lower case is accepted, but a longer word such as "even" is refused by the size test.
        s.parity = static_cast<char>(std::toupper(static_cast<unsigned char>(field(3)[0])));
        if (field(3).size() != 1 || (s.parity != 'N' && s.parity != 'E' && s.parity != 'O'))
            return false;
    }
    if (!field(4).empty()) {
        if (!ToUnsigned(field(4), 2, s.stopBits)) return false;
    }
    if (!field(5).empty()) {
        s.flow = static_cast<char>(std::toupper(static_cast<unsigned char>(field(5)[0])));
        if (field(5).size() != 1 ||
            (s.flow != 'N' && s.flow != 'H' && s.flow != 'R' && s.flow != 'S'))
            return false;
    }
    out = s;
    return true;
}

SerialSettings SerialFromServiceFlags(const std::string& port, uint32_t flags) {
    SerialSettings s;
    s.port = port;
    s.speed = flags & SOLVAR_SPEED_MASK;
    s.dataBits = (flags & SOLVAR_DATA_7BITS) ? 7 : 8;
    // Even wins when both parity flags are set, as hardware does for flow control. Stop bits are
    // not taken from the flags and stay at 1.
    s.parity = (flags & SOLVAR_PARITY_EVEN) ? 'E' : (flags & SOLVAR_PARITY_ODD) ? 'O' : 'N';
    s.flow = (flags & SOLVAR_FLOW_HARDWARE) ? 'H' : (flags & SOLVAR_FLOW_SOFTWARE) ? 'S' : 'N';
    return s;
}

// 8 data bits, no parity and 1 stop bit make 1 + 8 + 0 + 1 = 10; 7 bits, even and 2 stop bits make
// 11.
unsigned BitsPerCharacter(const SerialSettings& s) {
    return 1 + s.dataBits + (s.parity == 'N' ? 0 : 1) + s.stopBits;
}

AsioSerialOptions ToAsioOptions(const SerialSettings& s) {
    using B = asio::serial_port_base;
    const B::parity::type parity = s.parity == 'E'   ? B::parity::even
                                   : s.parity == 'O' ? B::parity::odd
                                                     : B::parity::none;
    const B::flow_control::type flow = (s.flow == 'H' || s.flow == 'R') ? B::flow_control::hardware
                                       : s.flow == 'S' ? B::flow_control::software
                                                       : B::flow_control::none;
    return AsioSerialOptions{B::baud_rate(s.speed), B::character_size(s.dataBits), B::parity(parity),
                             B::stop_bits(s.stopBits == 2 ? B::stop_bits::two : B::stop_bits::one),
                             B::flow_control(flow)};
}

}  // namespace klv
