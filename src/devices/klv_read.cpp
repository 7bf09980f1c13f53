/*
 * Drives the request API: opens the device, runs one request to its end, or works through a table
 * of keys with several requests in flight. Each pass posts requests for open entries, hands
 * finished answers to the client and drops requests that are too old. An entry leaves the table
 * once its answer is stored or settled; one that runs out of attempts fails the whole read. The
 * link must be open before a table is run.
 */
#include "klv_read.h"

#include "core/ui_text.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The pause between passes: up to this long, shorter when the oldest request
// in flight finishes first, so a fast link is not held back by it.
constexpr int kPassPauseMs = 20;
// How long a single request is waited for before the cancel flag is looked at.
constexpr int kCancelSliceMs = 100;

// One body serves both libraries because their entry structs name these members alike; the values
// go in by position, so their order must follow the fields of KlvCalls.
template <class Api>
KlvCalls Calls(const Api& api) {
    return KlvCalls{api.KLV_CreateDeviceHandle,  api.KLV_SetDeviceParam,
                    api.KLV_OpenDevice,          api.KLV_GetError,
                    api.KLV_GetErrorString,      api.KLV_PostRequest,
                    api.KLV_WaitForRequestCompleted, api.KLV_GetRequestStatus,
                    api.KLV_GetRequestAge,       api.KLV_GetRequestCount,
                    api.KLV_GetNextResponse,     api.KLV_DestroyRequest,
                    api.KLV_CloseDevice,         api.KLV_DestroyDeviceHandle,
                    api.KLV_CancelDevice};
}

}  // namespace

KlvCalls CallsOf(const KelvcsEntries& api) { return Calls(api); }
KlvCalls CallsOf(const KelvorEntries& api) { return Calls(api); }

KlvLink::~KlvLink() {
    // The hook holds the raw handle, so it goes first; otherwise a late cancel would reach a
    // destroyed handle.
    if (cancelHookOwner) cancelHookOwner->SetCancelHook({});
    if (device) calls.CloseDevice(device);
    if (handle) calls.DestroyDeviceHandle(handle);
}

bool KlvLink::Open(const DeviceDescriptor& d, const wxString& params, WorkerContext& worker) {
    const bool tcp = d.connection == L"TCP/IP";
    handle = calls.CreateDeviceHandle(tcp ? KLV_DEVICE_TCP : KLV_DEVICE_SERIAL);
    if (!handle) {
        worker.Fail(READER_CANNOT_CREATE, TR("Nie można utworzyć urządzenia"));
        return false;
    }
    if (tcp) {
        wxString host, port;
        SplitHostPort(params, host, port);
        calls.SetDeviceParam(handle, KLV_PARAM_HOST, host.utf8_string().c_str());
        calls.SetDeviceParam(handle, KLV_PARAM_PORT, port.utf8_string().c_str());
    } else {
        calls.SetDeviceParam(handle, KLV_PARAM_SERIAL, params.utf8_string().c_str());
    }
    cancelHookOwner = &worker;
    // Set before OpenDevice so that a cancel can reach the library during the open; the function
    // and the handle are captured by value, so the hook does not depend on this object.
    worker.SetCancelHook([cancel = calls.CancelDevice, h = handle] { cancel(h); });
    device = calls.OpenDevice(handle);
    if (!device) {
        const int code = calls.GetError(handle);
        if (!worker.CancelSeen()) worker.Fail(code, ErrorText(code));
        worker.SetCancelHook({});
        cancelHookOwner = nullptr;
        calls.DestroyDeviceHandle(handle);
        handle = nullptr;
        return false;
    }
    return true;
}

int KlvLink::LastError() const { return calls.GetError(device ? device : handle); }

wxString KlvLink::ErrorText(int code) const { return DeviceText(calls.GetErrorString(code, "pl"), 1024); }

int KlvLink::Call(KLV_REQUEST r, int ms, const WorkerContext& worker) const {
    calls.PostRequest(r, 0);
    // In slices, so a cancel does not wait for the whole time-out. The age
    // stands still while the library brings a lost link back.
    int status = calls.GetRequestStatus(r);
    while (status == KLV_E_PENDING && !worker.CancelPending()) {
        // With ms 5000 and an age of 4950 the next wait is 50 ms, not a full slice; at 5000 the
        // loop ends with the status still pending. r stays the caller's to destroy.
        const int left = ms - calls.GetRequestAge(r);
        if (left <= 0) break;
        calls.WaitForRequestCompleted(r, std::min(left, kCancelSliceMs));
        status = calls.GetRequestStatus(r);
    }
    return status;
}

namespace {

void Fill(WorkerContext& worker, const KlvLink& link, std::list<PendingEntry>& table,
          const LinkLimits& limits, TableClient& client) {
    // The cursor only moves forward, so a pass posts at most one request per entry, in table
    // order, passing over entries that are in flight or in a busy pause.
    auto next = table.begin();
    const auto now = std::chrono::steady_clock::now();
    while (link.calls.GetRequestCount(link.Device(), KLV_COUNT_IN_FLIGHT) < limits.maxInFlight) {
        while (next != table.end() && (next->request || next->notBefore > now)) ++next;
        if (next == table.end()) return;
        KLV_REQUEST r = client.Create(link.Device(), next->key);
        if (!r) {
            const int code = link.LastError();
            worker.Fail(code, link.ErrorText(code));
            return;
        }
        // A post that fails finishes the request with its error, collected below.
        link.calls.PostRequest(r, 0);
        next->request = r;
    }
}

// An attempt of e failed with status; true when e has none left. Busy
// answers use up no attempt until the device has been busy too long.
bool LoseAttempt(PendingEntry& e, int status) {
    e.request = nullptr;
    e.lastError = status;
    if (status == KLV_S_BUSY) {
        const auto now = std::chrono::steady_clock::now();
        // Set on the first busy answer alone, so the ride-out time runs from there even when other
        // failures come in between.
        if (e.busyAnswers++ == 0) e.busySince = now;
        e.notBefore = now + std::chrono::milliseconds(BusyPauseMs(e.busyAnswers));
        return !RideOutBusy(e.busySince, now);
    }
    // From 5, the fifth failure makes this 0 and the entry is lost.
    return --e.attemptsLeft <= 0;
}

void Collect(WorkerContext& worker, const KlvLink& link, std::list<PendingEntry>& table,
             TableClient& client) {
    while (KLV_REQUEST r = link.calls.GetNextResponse(link.Device())) {
        auto e = table.begin();
        while (e != table.end() && e->request != r) ++e;
        if (e != table.end()) {
            const int status = link.calls.GetRequestStatus(r);
            if (status == KLV_OK && client.Store(r, e->key)) {
                table.erase(e);
            } else if (status == KLV_OK) {
                // LoseAttempt comes first in the condition because it must run even when the read
                // has already failed: it clears the entry's pointer to the request destroyed
                // below.
                if (LoseAttempt(*e, KLV_E_BAD_ANSWER) && !worker.Failed())
                    worker.Fail(KLV_E_BAD_ANSWER, link.ErrorText(KLV_E_BAD_ANSWER));
            } else if (client.Settle(status, e->key)) {
                table.erase(e);
            } else if (LoseAttempt(*e, status) && !worker.Failed()) {
                worker.Fail(status, link.ErrorText(status));
            }
        }
        link.calls.DestroyRequest(r);
    }
}

void ExpireOld(WorkerContext& worker, const KlvLink& link, std::list<PendingEntry>& table,
               const LinkLimits& limits) {
    // Requests no longer pending are left for the next Collect, however old, so a late answer
    // still counts.
    for (PendingEntry& e : table) {
        if (!e.request || link.calls.GetRequestStatus(e.request) != KLV_E_PENDING ||
            link.calls.GetRequestAge(e.request) <= limits.timeoutMs)
            continue;
        link.calls.DestroyRequest(e.request);
        if (LoseAttempt(e, KLV_E_TIMEOUT) && !worker.Failed())
            worker.Fail(KLV_E_TIMEOUT, link.ErrorText(KLV_E_TIMEOUT));
    }
}

void Pause(const KlvLink& link, const std::list<PendingEntry>& table) {
    // Waits on the first entry in table order that has a request; when every entry left is in a
    // busy pause, the sleep below keeps the passes from spinning.
    for (const PendingEntry& e : table) {
        if (!e.request) continue;
        link.calls.WaitForRequestCompleted(e.request, kPassPauseMs);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPassPauseMs));
}

}  // namespace

void RunRequestTable(WorkerContext& worker, const KlvLink& link, std::list<PendingEntry>& table,
                     const LinkLimits& limits, TableClient& client) {
    while (!worker.CancelSeen()) {
        Fill(worker, link, table, limits, client);
        Collect(worker, link, table, client);
        ExpireOld(worker, link, table, limits);
        if (worker.Failed() || table.empty()) break;
        worker.SetProgress(client.Progress(table.size()));
        Pause(link, table);
    }
    // The loop breaks before its own progress call when the table empties, so the final value is
    // set here.
    if (table.empty()) worker.SetProgress(client.Progress(0));
    // After a failure or a cancel the open entries stay in the table; the caller tells an
    // unfinished read by that.
    for (PendingEntry& e : table) {
        if (e.request) link.calls.DestroyRequest(e.request);
        e.request = nullptr;
    }
}

bool RunBlockTable(WorkerContext& worker, const KlvLink& link, const LinkLimits& limits,
                   TableClient& client, uint32_t firstAddress, const std::vector<size_t>& offsets) {
    std::list<PendingEntry> table;
    for (size_t offset : offsets) {
        PendingEntry e;
        // The client gets device addresses, not offsets: offset 0x200 from 0x1000 is key 0x1200.
        e.key = firstAddress + static_cast<uint32_t>(offset);
        table.push_back(e);
    }
    RunRequestTable(worker, link, table, limits, client);
    return !worker.Failed() && table.empty();
}
