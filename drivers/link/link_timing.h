#pragma once
// How long a session waits on a line before it acts: silence before the
// requests in flight are asked again, and the time a lost link is tried
// again. Slow serial lines get more of both.
#include "serial_settings.h"

namespace klv {

struct LinkTiming {
    int helloMs = 3000;
    int quietMs = 500;
    int frameGapMs = 0;
    int reconnectMs = 30000;
};

// A host that sends nothing new before a call is answered (the service
// library: one call at a time, a memory read perhaps in a few pieces sent
// together) has no later answers to show the loss of its last request, and
// nothing else waits on the line: it takes a shorter silence as a loss. A
// repeat that comes while the device still prepares the answer is ignored by
// the device.
enum class Pace { Pipelined, OneAtATime };

LinkTiming TcpTiming(Pace pace = Pace::Pipelined);
LinkTiming SerialTiming(const SerialSettings& s, Pace pace = Pace::Pipelined);

}  // namespace klv
