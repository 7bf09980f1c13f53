/*
 * Derives a link's limits from its connection string, giving slow serial lines fewer requests and
 * longer time-outs, and paces the repeated requests to a busy device.
 */
#include "link_limits.h"

#include "base_device.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <chrono>
#include <thread>

int BusyPauseMs(int busyAnswers, int capMs) {
    constexpr int kFirstMs = 100;
    int ms = kFirstMs;
    // Doubles from 100: answers 1, 2 and 5 give 100, 200 and 1600 ms; the sixth reaches 3200 and
    // is cut to the default cap of 2000.
    for (int i = 1; i < busyAnswers && ms < capMs; ++i) ms *= 2;
    return std::min(ms, capMs);
}

bool RideOutBusy(std::chrono::steady_clock::time_point since, std::chrono::steady_clock::time_point now) {
    return now - since < std::chrono::milliseconds(kBusyRideOutMs);
}

void PauseUnlessCancelled(const WorkerContext& worker, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!worker.CancelPending() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

long SerialSpeed(const wxString& params) {
    wxStringTokenizer fields(params, L",;", wxTOKEN_RET_EMPTY_ALL);
    // The first field is skipped; empty fields count as fields, so "COM1,,8" has an empty speed
    // and gives 9600.
    fields.GetNextToken();
    long speed = 0;
    if (!fields.HasMoreTokens() || !fields.GetNextToken().ToLong(&speed, 10) || speed <= 0) return 9600;
    return speed;
}

LinkLimits LimitsForSpeed(long speed) {
    LinkLimits limits;
    if (speed > 9600) return limits;
    limits.maxInFlight = 3;
    // Each halving of the speed adds 5 s: 9600 gives 5000 ms, 4800 gives 10000 and 2400 gives
    // 15000.
    long ratio = 9600 / (speed > 0 ? speed : 1);
    int log2 = 0;
    while (ratio > 1) {
        ratio /= 2;
        ++log2;
    }
    limits.timeoutMs = (log2 + 1) * 5000;
    return limits;
}

LinkLimits LimitsForConnection(const DeviceDescriptor& d) {
    if (d.connection == L"TCP/IP") return LinkLimits();
    return LimitsForSpeed(SerialSpeed(d.connectionParams));
}

wxString SerialParamsFor(const DeviceDescriptor& d) {
    wxString params = d.connectionParams;
    if (d.Has(FLAG_RTSCTS_ONLY)) params.Replace(L",H", L",R");
    return params;
}

void SplitHostPort(const wxString& params, wxString& host, wxString& port) {
    // Without a colon the whole string is the host and the port is empty.
    host = params.BeforeFirst(L':');
    port = params.AfterFirst(L':');
}
