#pragma once
// The pieces of a read that depend only on the connection string, the
// catalog entry and the device's answers: link limits, names and checks.
#include "catalog/device_descriptor.h"

#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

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

// Name of a request-API model code; empty for an unknown code.
wxString ModelName(int code);
// "drukarka w menu" ... for a printer status; empty for one without a text.
wxString PrinterStatusText(int status);

// Empty when the device read is the one chosen; otherwise the refusal (code
// READER_LINK_LOST). The name is compared without regard to case; a version
// is checked only when the entry lists accepted versions.
wxString IdentityMismatch(const DeviceDescriptor& d, const wxString& name);
wxString VersionMismatch(const DeviceDescriptor& d, const wxString& version);

// Device texts, at most maxBytes of them, in windows-1250.
wxString DeviceText(const char* bytes, size_t maxBytes);

// Parses pairs of hexadecimal digits into out (count bytes); a pair that is
// no hexadecimal number leaves its byte as it was.
void StoreHexPairs(const char* hex, uint8_t* out, size_t count);
