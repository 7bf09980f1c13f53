#pragma once
// How long a session waits on a line before it acts: silence before the
// requests in flight are asked again, and the time a lost link is tried
// again. Slow serial lines get more of both.
#include "serial_settings.h"

namespace klv {

struct LinkTiming {
    int helloMs = 3000;
    int quietMs = 500;
    int reconnectMs = 30000;
};

LinkTiming TcpTiming();
LinkTiming SerialTiming(const SerialSettings& s);

}  // namespace klv
