#include "link_timing.h"

#include <cstdlib>
#include <cstring>

namespace klv {
namespace {

// Milliseconds `chars` characters take on the line.
int LineMs(const SerialSettings& s, unsigned chars) {
    return static_cast<int>(1000ull * chars * BitsPerCharacter(s) / (s.speed ? s.speed : 1));
}

// KELVORRO_RECONNECT_MS replaces the 30 s a lost link is tried again, for a
// technician who would rather wait longer, or a test that wants it short.
LinkTiming BaseTiming(Pace pace) {
    constexpr int kOneAtATimeQuietMs = 100;
    LinkTiming t;
    constexpr int kTcpFrameGapMs = 50;
    if (pace == Pace::OneAtATime) {
        t.quietMs = kOneAtATimeQuietMs;
        t.frameGapMs = kTcpFrameGapMs;
    }
    const char* text = std::getenv("KELVORRO_RECONNECT_MS");
    if (!text || !*text || std::strlen(text) > 7) return t;
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    if (*end == '\0' && ms >= 0) t.reconnectMs = static_cast<int>(ms);
    return t;
}

}  // namespace

LinkTiming TcpTiming(Pace pace) { return BaseTiming(pace); }

LinkTiming SerialTiming(const SerialSettings& s, Pace pace) {
    LinkTiming t = BaseTiming(pace);
    // A request on its way plus the start of a long answer.
    t.quietMs += LineMs(s, 128);
    // Bytes of a frame follow each other on a serial line; a gap of a few
    // characters' time (and the scheduler's slack) means some were lost.
    constexpr int kSerialFrameGapMs = 20;
    if (t.frameGapMs > 0) t.frameGapMs = kSerialFrameGapMs + LineMs(s, 32);
    // Room for a few of the longest answers (a 1 KiB block in hex).
    t.reconnectMs += 4 * LineMs(s, 2048);
    return t;
}

}  // namespace klv
