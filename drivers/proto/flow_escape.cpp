#include "flow_escape.h"

namespace klv {

std::vector<uint8_t> EscapeFlowBytes(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    out.reserve(in.size() + in.size() / 16);
    for (uint8_t b : in) {
        if (b == 0x11 || b == 0x13 || b == kFlowEscape) {
            out.push_back(kFlowEscape);
            out.push_back(b ^ 0x20);
        } else {
            out.push_back(b);
        }
    }
    return out;
}

size_t FlowUnescaper::Apply(uint8_t* data, size_t size) {
    size_t n = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        // Flow-control bytes are the line's, even between an escape and its
        // partner; an escaped byte is never one of them.
        if (b == 0x11 || b == 0x13) continue;
        if (escaped) {
            data[n++] = b ^ 0x20;
            escaped = false;
        } else if (b == kFlowEscape) {
            escaped = true;
        } else {
            data[n++] = b;
        }
    }
    return n;
}

}  // namespace klv
