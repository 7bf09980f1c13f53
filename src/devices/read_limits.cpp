/*
 * Works out how fast a device may be asked, how long to wait for it, and whether it is the device
 * that was chosen. The functions keep no state: the caller counts the busy answers and remembers
 * when the first one came. For a serial line the speed is parsed from the parameter string and
 * then turned into limits, while TCP/IP skips both steps. The rest turns device codes and bytes
 * into text or binary data.
 */
#include "read_limits.h"

#include "base_device.h"

#include "core/ui_text.h"
#include "fiscal/code_page.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

int BusyPauseMs(int busyAnswers, int capMs) {
    constexpr int kFirstMs = 100;
    int ms = kFirstMs;
    // Doubles from 100 ms: the third busy answer gives 400, the fifth 1600, and the sixth would
    // give 3200 but is cut to a cap of 2000. Stopping at the cap also keeps a long run of busy
    // answers from overflowing ms.
    for (int i = 1; i < busyAnswers && ms < capMs; ++i) ms *= 2;
    return std::min(ms, capMs);
}

bool RideOutBusy(std::chrono::steady_clock::time_point since, std::chrono::steady_clock::time_point now) {
    // The limit itself is already too late: at exactly kBusyRideOutMs the answer is false.
    return now - since < std::chrono::milliseconds(kBusyRideOutMs);
}

void PauseUnlessCancelled(const WorkerContext& worker, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!worker.CancelPending() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

long SerialSpeed(const wxString& params) {
    // Empty fields must count. In "A,,8" the second field is then empty and gives 9600; if empty
    // fields were skipped, 8 would be taken for the speed.
    wxStringTokenizer fields(params, L",;", wxTOKEN_RET_EMPTY_ALL);
    fields.GetNextToken();
    long speed = 0;
    if (!fields.HasMoreTokens() || !fields.GetNextToken().ToLong(&speed, 10) || speed <= 0) return 9600;
    return speed;
}

LinkLimits LimitsForSpeed(long speed) {
    LinkLimits limits;
    if (speed > 9600) return limits;
    limits.maxInFlight = 3;
    // Each halving of the speed below 9600 adds 5 s: 9600 gives 5000 ms, 4800 gives 10000 and 2400
    // gives 15000. A speed that is not positive counts as 1, which avoids dividing by zero.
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
    // Without a colon the whole string is the host and the port is empty. Further colons stay in
    // the port.
    host = params.BeforeFirst(L':');
    port = params.AfterFirst(L':');
}

wxString ModelName(int code) {
    static const char* const kNames[] = {"ZENTO",      "VIX 1.01",      "ZENTO 1.02", "VIX 1.02",
                                         "KAPRA 3.02", "ZENTO 1.03",    "VIX 1.03",   "ZENTO EJ 1.01",
                                         "VIX EJ 1.01", "PELTA 1.03",   "KAPRA HS EJ 4.0x",
                                         "PELTA 1.04"};
    // Codes start at 1 and the table at 0, so code 3 is "ZENTO 1.02". The upper bound must follow
    // the length of the table.
    if (code < 1 || code > 12) return wxString();
    return wxString::FromUTF8(kNames[code - 1]);
}

wxString PrinterStatusText(int status) {
    switch (status) {
        case 1: return TR("drukarka w menu");
        case 2: return TR("oczekiwanie na klawisz");
        case 3: return TR("oczekiwanie na reakcję użytkownika");
        case -1: return TR("brak komunikacji");
        default: return wxString();
    }
}

wxString IdentityMismatch(const DeviceDescriptor& d, const wxString& name) {
    // An entry without an expected name accepts any device.
    if (d.expectedName.empty() || name.Upper() == d.expectedName.Upper()) return wxString();
    return TR("Błędny wybór urządzenia. Odczytano nazwę: '") + name + TR("' oczekiwano: '") +
           d.expectedName + L"'";
}

wxString VersionMismatch(const DeviceDescriptor& d, const wxString& version) {
    // Unlike the name, the version must match an accepted one in case as well.
    if (d.acceptedVersions.empty() || d.acceptedVersions.Index(version) != wxNOT_FOUND) return wxString();
    return TR("Błędny wybór urządzenia. Nieobsługiwana wersja '") + version + TR("' urządzenia '") +
           d.expectedName + L"'";
}

wxString DeviceText(const char* bytes, size_t maxBytes) {
    // Stops at the first null byte or at maxBytes, so a field filled to its end needs no
    // terminator. A null pointer counts as length 0.
    const size_t length = bytes ? strnlen(bytes, maxBytes) : 0;
    return FromCodePage(reinterpret_cast<const uint8_t*>(bytes), length);
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

// hex must hold at least 2 * count characters, since a terminator does not stop the loop. "1F"
// becomes 1 * 16 + 15 = 31.
void StoreHexPairs(const char* hex, uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high >= 0 && low >= 0) out[i] = static_cast<uint8_t>(high * 16 + low);
    }
}
