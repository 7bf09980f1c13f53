/*
 * Carries the request API's calls from plain pointers to a Session. A handle collects parameters
 * until OpenDevice builds a connector from them and opens the session; requests are then created
 * on that handle, filled with values, posted, waited for or polled, read and destroyed. Object
 * pointers from the caller are looked up in one registry before they are used, and a device is the
 * same object as its handle. A request holds its own share of the session, so it can still be
 * queried and destroyed after the device was closed. Outcomes go back as KLV codes, and several
 * calls also keep theirs as the handle's last error.
 */
#include "request_api.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "block_pieces.h"
#include "code_page.h"
#include "error_text.h"
#include "link_timing.h"
#include "peek_pieces.h"
#include "serial_path.h"
#include "serial_settings.h"
#include "session.h"

struct KlvHandle {
    int kind = 0;
    std::string serialParams;
    std::string host;
    std::string port;
    int timeoutMs = 60000;
    int reconnectMs = -1;  // -1: as the line's timing says
    int lastError = KLV_OK;
    // Shared with the connector, so CancelDevice reaches a running session, or one still being
    // opened, without going through `session`.
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    // Null until OpenDevice succeeds and again after CloseDevice.
    std::shared_ptr<klv::Session> session;
    // The line's damage as last looked at, and the pieces a peek is asked in.
    std::mutex planMutex;
    // Session totals at the last planned peek; the plan is fed the difference since then.
    klv::LineCounts seen;
    klv::PiecePlan plan;
};

// The session keeps the address of `request`, so this object must stay in place until Forget has
// run.
struct KlvRequest {
    KlvHandle* owner = nullptr;  // for the last error; may outlive its session's use
    std::shared_ptr<klv::Session> session;
    klv::Request request;
};

namespace klv::api {
namespace {

// Passed to ConnectTcp on each attempt, the first one as well as those made while reconnecting.
constexpr int kConnectMs = 5000;

// Every object handed out is registered, so a stale or foreign pointer is
// refused instead of being followed.
std::mutex registryMutex;
std::set<const void*> liveObjects;
std::atomic<int> debugLevel{0};

void Register(const void* p) {
    std::lock_guard<std::mutex> lock(registryMutex);
    liveObjects.insert(p);
}

void Unregister(const void* p) {
    std::lock_guard<std::mutex> lock(registryMutex);
    liveObjects.erase(p);
}

// Compares the address without reading through it, so a pointer to freed memory can be asked
// about.
bool IsLive(const void* p) {
    std::lock_guard<std::mutex> lock(registryMutex);
    return p != nullptr && liveObjects.count(p) != 0;
}

KlvHandle* AsHandle(const void* p) {
    return IsLive(p) ? static_cast<KlvHandle*>(const_cast<void*>(p)) : nullptr;
}

KlvRequest* AsRequest(KLV_REQUEST p) { return IsLive(p) ? p : nullptr; }

// Shows the sequence number, which is given out during posting; that is why PostRequest traces
// after Post and not before.
void Trace(const char* what, const Request& r) {
    if (debugLevel < 2) return;
    if (r.frame.kind == RequestKind::Named)
        std::fprintf(stderr, "klv: %s #%u %s\n", what, r.frame.seq, r.frame.name.c_str());
    else
        std::fprintf(stderr, "klv: %s #%u %u\n", what, r.frame.seq, r.frame.number);
}

// Copies all or nothing. `size` includes the closing NUL: a text of 4 bytes needs a size of 5, and
// with 4 the result is KLV_E_BUFFER and the buffer stays as it was.
int CopyText(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return KLV_E_ARGUMENT;
    if (text.size() + 1 > static_cast<size_t>(size)) return KLV_E_BUFFER;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return KLV_OK;
}

// Answer values can be read only once the request finished well; asking the
// session first also orders this thread after the I/O thread's last write.
Request* Answered(KlvRequest* r) {
    if (!r || r->session->Status(&r->request) != KLV_OK) return nullptr;
    return &r->request;
}

// A memory peek on a line that damages frames goes in pieces.
void PlanPieces(KlvRequest& r) {
    const int length = PeekLength(r.request);
    // The plan belongs to the session now open on the handle. A request made before a close and
    // reopen still holds the older session, whose counts must not mix with the new ones, so it is
    // sent as it is.
    if (length == 0 || !IsLive(r.owner) || r.owner->session != r.session) return;
    KlvHandle& h = *r.owner;
    std::lock_guard<std::mutex> lock(h.planMutex);
    const LineCounts now = r.session->Heard();
    // With 100 frames and 2 damaged seen last time and 140 and 5 now, the plan observes 40 frames,
    // 3 of them damaged.
    h.plan.Observe(now.frames - h.seen.frames, now.damaged - h.seen.damaged, now.bytes - h.seen.bytes);
    h.seen = now;
    SplitPeek(r.request, h.plan.Pieces(length));
}

KLV_REQUEST NewRequest(KLV_DEVICE device, Frame frame) {
    KlvHandle* h = AsHandle(device);
    if (!h) return nullptr;
    if (!h->session) {
        h->lastError = KLV_E_STATE;
        return nullptr;
    }
    auto* r = new KlvRequest;
    r->owner = h;
    // This share keeps the session object alive until the request is destroyed, even when the
    // handle drops its own.
    r->session = h->session;
    r->request.frame = std::move(frame);
    // The way back from the session's Request to the caller's object; GetNextResponse casts it.
    r->request.user = r;
    Register(r);
    h->lastError = KLV_OK;
    return r;
}

}  // namespace

KLV_HANDLE CreateDeviceHandle(int kind) {
    // Other kinds are refused here, so OpenDevice can take whatever is not serial as TCP.
    if (kind != KLV_DEVICE_SERIAL && kind != KLV_DEVICE_TCP) return nullptr;
    auto* h = new KlvHandle;
    h->kind = kind;
    Register(h);
    return h;
}

// `value` points to NUL-terminated text for the serial, host and port ids, and to an int for the
// two times. Texts are read at the next OpenDevice, while the times also reach a session that is
// already open.
int SetDeviceParam(KLV_HANDLE handle, int id, const void* value) {
    KlvHandle* h = AsHandle(handle);
    if (!h || !value) return KLV_E_ARGUMENT;
    const char* text = static_cast<const char*>(value);
    switch (id) {
        case KLV_PARAM_SERIAL: h->serialParams = text; break;
        case KLV_PARAM_HOST: h->host = text; break;
        case KLV_PARAM_PORT: h->port = text; break;
        case KLV_PARAM_TIMEOUT: {
            const int ms = *static_cast<const int*>(value);
            if (ms <= 0) return h->lastError = KLV_E_ARGUMENT;
            h->timeoutMs = ms;
            if (h->session) h->session->SetTimeout(ms);
            break;
        }
        case KLV_PARAM_RECONNECT: {
            const int ms = *static_cast<const int*>(value);
            // Zero is accepted, unlike for the time-out: the reconnect deadline then equals the
            // moment the link broke, so no attempt is made.
            if (ms < 0) return h->lastError = KLV_E_ARGUMENT;
            h->reconnectMs = ms;
            if (h->session) h->session->SetReconnectTime(ms);
            break;
        }
        default: return h->lastError = KLV_E_ARGUMENT;
    }
    return KLV_OK;
}

KLV_DEVICE OpenDevice(KLV_HANDLE handle) {
    KlvHandle* h = AsHandle(handle);
    if (!h) return nullptr;
    // Opening an open handle changes nothing and gives the same pointer again.
    if (h->session) return h;
    Connector c;
    LinkTiming timing;
    if (h->kind == KLV_DEVICE_SERIAL) {
        SerialSettings settings;
        const bool ok = ParseSerialParams(h->serialParams, settings);
        const std::string path = ok ? SerialDevicePath(settings.port) : std::string();
        // Empty both when the parameters cannot be parsed and when the port name maps to no
        // device.
        if (path.empty()) {
            h->lastError = KLV_E_PARAMS;
            return nullptr;
        }
        // The connector keeps copies, because the session calls it again from its own thread on a
        // reconnect, when the handle's parameters may have been changed.
        c.open = [path, settings](int& error, const std::function<bool()>&) {
            return Link::OpenSerial(path, settings, error);
        };
        timing = SerialTiming(settings);
    } else {
        if (h->host.empty() || h->port.empty()) {
            h->lastError = KLV_E_PARAMS;
            return nullptr;
        }
        c.open = [host = h->host, port = h->port](int& error, const std::function<bool()>& stop) {
            return Link::ConnectTcp(host, port, kConnectMs, error, stop);
        };
        timing = TcpTiming();
    }
    c.helloMs = timing.helloMs;
    c.quietMs = timing.quietMs;
    c.reconnectMs = h->reconnectMs >= 0 ? h->reconnectMs : timing.reconnectMs;
    c.cancel = h->cancel;
    int error = KLV_OK;
    {
        // The new session counts on its own, so differences against the old session's totals would
        // mean nothing.
        std::lock_guard<std::mutex> lock(h->planMutex);
        h->seen = LineCounts();
        h->plan = PiecePlan();
    }
    h->session = Session::Open(std::move(c), error);
    if (!h->session) {
        h->lastError = error;
        return nullptr;
    }
    // The connector carries the reconnect time but not the request time-out, so that is handed
    // over once the session exists.
    h->session->SetTimeout(h->timeoutMs);
    h->lastError = KLV_OK;
    return h;
}

// Only sets the flag, which the session's waits check between slices. A cancelled Wait leaves its
// request in flight, so it must still be destroyed.
int CancelDevice(KLV_HANDLE handle) {
    KlvHandle* h = AsHandle(handle);
    if (!h) return KLV_E_ARGUMENT;
    h->cancel->store(true);
    return KLV_OK;
}

int GetError(const void* handleOrDevice) {
    const KlvHandle* h = AsHandle(handleOrDevice);
    return h ? h->lastError : KLV_E_ARGUMENT;
}

const char* GetErrorString(int code, const char* /*lang: Polish only*/) {
    thread_local std::string text;
    text = Utf8ToCp1250(ErrorTextUtf8(code));
    return text.c_str();
}

KLV_REQUEST CreateNamedRequest(KLV_DEVICE device, const char* name) {
    const size_t len = name ? std::strlen(name) : 0;
    if (len == 0 || len > kMaxNameLength) {
        if (KlvHandle* h = AsHandle(device)) h->lastError = KLV_E_ARGUMENT;
        return nullptr;
    }
    Frame f;
    f.kind = RequestKind::Named;
    f.name = name;
    return NewRequest(device, std::move(f));
}

KLV_REQUEST CreateNumberedRequest(KLV_DEVICE device, int number) {
    // The number travels in 16 bits: 65535 passes, while 65536 would become 0 in the cast below.
    if (number < 0 || number > 0xFFFF) {
        if (KlvHandle* h = AsHandle(device)) h->lastError = KLV_E_ARGUMENT;
        return nullptr;
    }
    Frame f;
    f.kind = RequestKind::Numbered;
    f.number = static_cast<uint16_t>(number);
    return NewRequest(device, std::move(f));
}

int PushValue(KLV_REQUEST request, Value value) {
    KlvRequest* r = AsRequest(request);
    if (!r) return KLV_E_ARGUMENT;
    // Posting encodes the values into bytes, so a value added afterwards would not be sent.
    if (r->request.state != Request::State::Created) return KLV_E_STATE;
    // Scratch output: encoding here refuses a bad value at the push instead of at the post.
    std::vector<uint8_t> probe;
    if (!EncodeValue(value, probe)) return KLV_E_ARGUMENT;
    r->request.frame.values.push_back(std::move(value));
    return KLV_OK;
}

int PostRequest(KLV_REQUEST request, int /*flags*/) {
    KlvRequest* r = AsRequest(request);
    if (!r) return KLV_E_ARGUMENT;
    // Must come before Post, which looks at whether the request has pieces to decide what it
    // sends.
    PlanPieces(*r);
    const int status = r->session->Post(&r->request);
    Trace("post", r->request);
    // The handle may have been destroyed while the request lived on.
    if (IsLive(r->owner)) r->owner->lastError = status;
    return status;
}

// `ms` limits this call, not the request: KLV_E_PENDING leaves it in flight, and it can be waited
// for again.
int WaitForRequestCompleted(KLV_REQUEST request, int ms) {
    KlvRequest* r = AsRequest(request);
    return r ? r->session->Wait(&r->request, ms) : KLV_E_ARGUMENT;
}

int GetRequestStatus(KLV_REQUEST request) {
    KlvRequest* r = AsRequest(request);
    return r ? r->session->Status(&r->request) : KLV_E_ARGUMENT;
}

int GetRequestAge(KLV_REQUEST request) {
    KlvRequest* r = AsRequest(request);
    return r ? r->session->AgeMs(&r->request) : 0;
}

int GetRequestCount(KLV_DEVICE device, int kind) {
    KlvHandle* h = AsHandle(device);
    if (!h || !h->session) return 0;
    // Count gives -1 for a kind it does not know; the caller sees 0.
    return std::max(h->session->Count(kind), 0);
}

// Hands out each finished request in the order of finishing. The caller still has to destroy it.
KLV_REQUEST GetNextResponse(KLV_DEVICE device) {
    KlvHandle* h = AsHandle(device);
    if (!h || !h->session) return nullptr;
    Request* q = h->session->NextFinished();
    if (!q) return nullptr;
    Trace("done", *q);
    return static_cast<KlvRequest*>(q->user);
}

// Searches from the first value and leaves the read position alone, so it can be mixed with the
// Pop calls. The first match wins when a name occurs twice.
int GetNamedValue(KLV_REQUEST request, const char* name, char* buffer, int size) {
    Request* q = Answered(AsRequest(request));
    if (!q || !name) return KLV_E_ARGUMENT;
    for (const Value& v : q->answer) {
        if (v.type == 'K' && v.name == name) return CopyText(v.text, buffer, size);
    }
    return KLV_E_NO_VALUE;
}

// Counts the whole answer, including values already popped.
int GetValueCount(KLV_REQUEST request) {
    Request* q = Answered(AsRequest(request));
    return q ? static_cast<int>(q->answer.size()) : 0;
}

// Peeks at the type letter without moving on; 0 means no value is left or the answer cannot be
// read yet.
int GetNextValueType(KLV_REQUEST request) {
    Request* q = Answered(AsRequest(request));
    if (!q || q->next >= q->answer.size()) return 0;
    return static_cast<unsigned char>(q->answer[q->next].type);
}

int PopNumber(KLV_REQUEST request, char type, uint32_t& value) {
    Request* q = Answered(AsRequest(request));
    if (!q) return KLV_E_ARGUMENT;
    // A wrong type leaves the position where it is, so the value can be taken with the right one.
    if (q->next >= q->answer.size() || q->answer[q->next].type != type) return KLV_E_NO_VALUE;
    value = q->answer[q->next++].number;
    return KLV_OK;
}

int PopText(KLV_REQUEST request, char type, char* buffer, int size) {
    Request* q = Answered(AsRequest(request));
    if (!q) return KLV_E_ARGUMENT;
    if (q->next >= q->answer.size() || q->answer[q->next].type != type) return KLV_E_NO_VALUE;
    const int result = CopyText(q->answer[q->next].text, buffer, size);
    // After KLV_E_BUFFER the same text is still next and can be fetched into a larger buffer.
    if (result == KLV_OK) ++q->next;
    return result;
}

int DestroyRequest(KLV_REQUEST request) {
    KlvRequest* r = AsRequest(request);
    if (!r) return KLV_E_ARGUMENT;
    // Unregistering first turns away new calls; Forget then clears the session's pointers to the
    // request, which would otherwise outlive the memory freed below.
    Unregister(r);
    r->session->Forget(&r->request);
    delete r;
    return KLV_OK;
}

int CloseDevice(KLV_DEVICE device) {
    KlvHandle* h = AsHandle(device);
    if (!h) return KLV_E_ARGUMENT;
    // Ends what is in flight with KLV_E_CLOSED. The handle itself stays and can be opened again.
    if (h->session) h->session->Close();
    h->session.reset();
    return KLV_OK;
}

int DestroyDeviceHandle(KLV_HANDLE handle) {
    KlvHandle* h = AsHandle(handle);
    if (!h) return KLV_E_ARGUMENT;
    // Before Unregister, because CloseDevice looks the handle up in the registry and would refuse
    // it afterwards.
    CloseDevice(h);
    Unregister(h);
    delete h;
    return KLV_OK;
}

int GetPrinterStatus(KLV_DEVICE device, int kind, int* status, int* detail) {
    KlvHandle* h = AsHandle(device);
    if (!h || !h->session) return KLV_E_ARGUMENT;
    // Lives on the stack and is never registered; Call takes it out of the session before
    // returning.
    Request q;
    q.frame.kind = RequestKind::Named;
    q.frame.name = "prnstatus";
    q.frame.values.push_back(Value::Byte(static_cast<uint8_t>(kind)));
    const int result = h->session->Call(q, h->timeoutMs);
    h->lastError = result;
    if (result != KLV_OK) return result;
    // Both values are checked before either output is written, so a bad answer leaves the caller's
    // variables alone.
    if (q.answer.size() < 2 || q.answer[0].type != 'L' || q.answer[1].type != 'L') {
        h->lastError = KLV_E_BAD_ANSWER;
        return KLV_E_BAD_ANSWER;
    }
    if (status) *status = q.answer[0].AsLong();
    if (detail) *detail = q.answer[1].AsLong();
    return KLV_OK;
}

int SetDebugLevel(int level) {
    debugLevel = level;
    return KLV_OK;
}

}  // namespace klv::api
