#pragma once
// What the readers over the request API (libkelvcs, libkelvor) share: the
// open device, one request at a time, and the passes that keep several
// requests in flight, each entry of a table retried on its own.
#include "base_device.h"
#include "driver_api.h"
#include "read_limits.h"

#include <chrono>
#include <cstdint>
#include <list>
#include <vector>

// The entry points both request-API libraries have.
struct KlvCalls {
    KelvorFn_KLV_CreateDeviceHandle CreateDeviceHandle;
    KelvorFn_KLV_SetDeviceParam SetDeviceParam;
    KelvorFn_KLV_OpenDevice OpenDevice;
    KelvorFn_KLV_GetError GetError;
    KelvorFn_KLV_GetErrorString GetErrorString;
    KelvorFn_KLV_PostRequest PostRequest;
    KelvorFn_KLV_WaitForRequestCompleted WaitForRequestCompleted;
    KelvorFn_KLV_GetRequestStatus GetRequestStatus;
    KelvorFn_KLV_GetRequestAge GetRequestAge;
    KelvorFn_KLV_GetRequestCount GetRequestCount;
    KelvorFn_KLV_GetNextResponse GetNextResponse;
    KelvorFn_KLV_DestroyRequest DestroyRequest;
    KelvorFn_KLV_CloseDevice CloseDevice;
    KelvorFn_KLV_DestroyDeviceHandle DestroyDeviceHandle;
    KelvorFn_KLV_CancelDevice CancelDevice;
};
KlvCalls CallsOf(const KelvcsEntries& api);
KlvCalls CallsOf(const KelvorEntries& api);

// One device opened for one read; closed and released on destruction.
class KlvLink {
public:
    explicit KlvLink(const KlvCalls& calls) : calls(calls) {}
    ~KlvLink();
    KlvLink(const KlvLink&) = delete;
    KlvLink& operator=(const KlvLink&) = delete;

    // A handle for "TCP/IP" (host and port from "HOST:PORT") or a serial line
    // (the parameter string as it is), then the device. False with the
    // reader's code and text set.
    bool Open(const DeviceDescriptor& d, const wxString& params, WorkerContext& worker);
    KLV_HANDLE Handle() const { return handle; }
    KLV_DEVICE Device() const { return device; }
    // The library's last error and its Polish text.
    int LastError() const;
    wxString ErrorText(int code) const;
    // Posts r and waits until it is ms old, or until the user cancels; its
    // status, pending when no answer came.
    int Call(KLV_REQUEST r, int ms, const WorkerContext& worker) const;

    const KlvCalls& calls;

private:
    WorkerContext* cancelHookOwner = nullptr;
    KLV_HANDLE handle = nullptr;
    KLV_DEVICE device = nullptr;
};

// One block or record position still to be had.
struct PendingEntry {
    KLV_REQUEST request = nullptr;
    uint32_t key = 0;  // device address or record position
    int attemptsLeft = 5;
    int lastError = 0;
    // A busy device is asked again only after a pause.
    std::chrono::steady_clock::time_point notBefore{};
    int busyAnswers = 0;
    std::chrono::steady_clock::time_point busySince{};
};

class TableClient {
public:
    // A new request for key with its parameters pushed; null when it cannot be made.
    virtual KLV_REQUEST Create(KLV_DEVICE device, uint32_t key) = 0;
    // A failed status that settles the entry for key without an error (true: removed).
    virtual bool Settle(int /*status*/, uint32_t /*key*/) { return false; }
    // A successful answer for key; false when it cannot be used (a block of
    // the wrong length), which counts as a failed attempt.
    virtual bool Store(KLV_REQUEST r, uint32_t key) = 0;
    virtual int Progress(size_t remaining) const = 0;

protected:
    ~TableClient() = default;
};

// The passes: cancel check, fill up to the in-flight limit, collect the
// finished requests, give up on requests older than the time-out. Ends when
// the table is empty, the read failed or was cancelled; releases every
// request it made.
void RunRequestTable(WorkerContext& worker, const KlvLink& link, std::list<PendingEntry>& table,
                     const LinkLimits& limits, TableClient& client);
// The table for image offsets of a memory starting at firstAddress; true
// when every block was had.
bool RunBlockTable(WorkerContext& worker, const KlvLink& link, const LinkLimits& limits,
                   TableClient& client, uint32_t firstAddress, const std::vector<size_t>& offsets);
