#include "link_timing.h"

namespace klv {
namespace {

// Milliseconds `chars` characters take on the line.
int LineMs(const SerialSettings& s, unsigned chars) {
    return static_cast<int>(1000ull * chars * BitsPerCharacter(s) / (s.speed ? s.speed : 1));
}

}  // namespace

LinkTiming TcpTiming() { return LinkTiming(); }

LinkTiming SerialTiming(const SerialSettings& s) {
    LinkTiming t;
    // A request on its way plus the start of a long answer.
    t.quietMs += LineMs(s, 128);
    // Room for a few of the longest answers (a 1 KiB block in hex).
    t.reconnectMs += 4 * LineMs(s, 2048);
    return t;
}

}  // namespace klv
