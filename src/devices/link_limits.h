#pragma once
// The limits of a link that depend only on the connection string: requests in
// flight, time-outs, pauses after "busy" answers, serial parameters.
#include "catalog/device_descriptor.h"

#include <wx/string.h>

#include <chrono>

class WorkerContext;

// Requests in flight and the time after which one is given up.
struct LinkLimits {
    int maxInFlight = 10;
    int timeoutMs = 5000;
};

// The pause before asking again after the n-th "busy" answer (n from 1):
// growing, capped.
int BusyPauseMs(int busyAnswers, int capMs = 2000);
// A device prints or saves for a few seconds and answers "busy" meanwhile:
// a block or position answered busy is asked again after the pause above,
// without using up an attempt, for this long after its first busy answer;
// still busy after that, it fails with the busy status.
constexpr int kBusyRideOutMs = 10000;
// A reader with one request at a time asks a busy device at least this often.
constexpr int kBusyOneAtATimePauseCapMs = 250;
// True when a busy answer at `now` to something first answered busy at
// `since` is still to be ridden out.
bool RideOutBusy(std::chrono::steady_clock::time_point since, std::chrono::steady_clock::time_point now);
// Waits ms unless the user cancels first.
void PauseUnlessCancelled(const WorkerContext& worker, int ms);

// The second field of a serial parameter string (fields separated by "," or
// ";"); missing, unreadable or not positive: 9600.
long SerialSpeed(const wxString& params);
// Up to 9600 baud three requests and a longer time-out, else ten and 5 s.
LinkLimits LimitsForSpeed(long speed);
// The numbered-request readers: a serial line by its speed, TCP/IP always ten
// requests and 5 s.
LinkLimits LimitsForConnection(const DeviceDescriptor& d);
// Every ",H" becomes ",R" when the device wants RTS/CTS only.
wxString SerialParamsFor(const DeviceDescriptor& d);
// "HOST:PORT" split at the first ":".
void SplitHostPort(const wxString& params, wxString& host, wxString& port);
