// libSolvarServiceLibrary: synchronous calls, one port per process. Each call
// is answered before it returns: one named request on the wire, or for a
// memory read on a noisy line a few sent at once (block_pieces.h).
#include "solvar_service.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "block_pieces.h"
#include "code_page.h"
#include "error_text.h"
#include "link_timing.h"
#include "serial_path.h"
#include "serial_settings.h"
#include "session.h"

using namespace klv;

namespace {

constexpr int kTcpCallMs = 5000;
// The longest answer (a memory block as hex digits) with room to spare.
constexpr unsigned kLongestAnswerBytes = 1200;

struct Port {
    // Set by Port_Cancel without the mutex, which a call in progress holds.
    const std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::mutex mutex;
    std::shared_ptr<Session> session;
    // The line's damage as last looked at, and the pieces a read is asked in.
    LineCounts seen;
    PiecePlan plan;
    std::string name;
    uint32_t flags = 0;
    int callMs = kTcpCallMs;
    int32_t deviceError = 0;
    std::FILE* log = nullptr;
    std::string header, name8, version8, hex;
};

Port& ThePort() {
    static Port port;
    return port;
}

void Log(Port& p, const char* fmt, const std::string& arg, long value) {
    if (!p.log) return;
    std::fprintf(p.log, fmt, arg.c_str(), value);
    std::fputc('\n', p.log);
    std::fflush(p.log);
}

int FromLinkCode(int code) {
    switch (code) {
        case KLV_E_TIMEOUT: return SOLVAR_E_TIMEOUT;
        case KLV_E_BAD_ANSWER: return SOLVAR_E_ANSWER;
        case KLV_E_CANCELLED: return SOLVAR_E_CANCELLED;
        default: return SOLVAR_E_LINK;
    }
}

int OpenLocked(Port& p) {
    Connector c;
    c.cancel = p.cancel;
    LinkTiming timing;
    const size_t colon = p.name.rfind(':');
    if (colon != std::string::npos) {
        // "host:port": the same device over TCP.
        c.open = [host = p.name.substr(0, colon), port = p.name.substr(colon + 1)](
                     int& error, const std::function<bool()>& stop) {
            return Link::ConnectTcp(host, port, kTcpCallMs, error, stop);
        };
        p.callMs = kTcpCallMs;
        timing = TcpTiming(Pace::OneAtATime);
    } else {
        const SerialSettings s = SerialFromServiceFlags(p.name, p.flags);
        const std::string path = SerialDevicePath(p.name);
        if (path.empty()) return SOLVAR_E_OPEN;
        c.open = [path, s](int& error, const std::function<bool()>&) { return Link::OpenSerial(path, s, error); };
        p.callMs = 2000 + static_cast<int>(2000ull * kLongestAnswerBytes * BitsPerCharacter(s) / s.speed);
        timing = SerialTiming(s, Pace::OneAtATime);
    }
    c.helloMs = timing.helloMs;
    c.quietMs = timing.quietMs;
    c.frameGapMs = timing.frameGapMs;
    c.reconnectMs = timing.reconnectMs;
    int error = KLV_OK;
    p.seen = LineCounts();
    p.plan = PiecePlan();
    p.session = Session::Open(std::move(c), error);
    if (p.session) return 0;
    if (error == KLV_E_CANCELLED) return SOLVAR_E_CANCELLED;
    // Opened, but no device answered the hello: the caller says so.
    return error == KLV_E_CONNECT ? SOLVAR_E_OPEN : SOLVAR_E_TIMEOUT;
}

// The call's result from its request's status: the library's code for a
// failure of the link, else the device's status (kept for GetDeviceError).
int ResultOf(Port& p, const char* name, int status) {
    Log(p, "%s -> %ld", name, status);
    if (status == KLV_E_TIMEOUT || status == KLV_E_CLOSED || status == KLV_E_BAD_ANSWER ||
        status == KLV_E_TOO_LARGE || status == KLV_E_STATE || status == KLV_E_CANCELLED)
        return FromLinkCode(status);
    if (status != 0) p.deviceError = status;
    return status;
}

void Name(Request& r, const char* name, std::vector<Value> values) {
    r.frame.kind = RequestKind::Named;
    r.frame.name = name;
    r.frame.values = std::move(values);
}

// Sends `name` with `values`; 0 with the answer values, or the library's or
// the device's code.
int CallLocked(Port& p, const char* name, std::vector<Value> values, std::vector<Value>& answer) {
    if (!p.session) return SOLVAR_E_NOT_OPEN;
    Request r;
    Name(r, name, std::move(values));
    const int result = ResultOf(p, name, p.session->Call(r, p.callMs));
    if (result == 0) answer = std::move(r.answer);
    return result;
}

bool TextAt(const std::vector<Value>& a, size_t i, std::string& out) {
    if (i >= a.size() || a[i].type != 'S') return false;
    out = a[i].text;
    return true;
}

std::vector<Value> ReadParams(uint32_t address, int length) {
    return {Value::Long(static_cast<int32_t>(address)), Value::Word(static_cast<uint16_t>(length))};
}

// Takes what the line did since the last look into the plan.
void FollowLine(Port& p) {
    const LineCounts now = p.session->Heard();
    p.plan.Observe(now.frames - p.seen.frames, now.damaged - p.seen.damaged,
                   now.bytes - p.seen.bytes);
    p.seen = now;
}

// The pieces' requests all posted, then their answers waited for in turn; 0
// with each piece's digits in `hex`, or the first failure's code.
int ReadPiecesLocked(Port& p, const std::vector<Piece>& pieces, std::vector<std::string>& hex) {
    std::vector<Request> requests(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        Name(requests[i], "svcrdmem", ReadParams(pieces[i].address, pieces[i].length));
        p.session->Post(&requests[i]);
    }
    int result = 0;
    for (Request& r : requests) {
        // Once one piece failed the call fails: the rest is not waited for.
        int status = p.session->Wait(&r, result == 0 ? p.callMs : 0);
        if (status == KLV_E_PENDING) status = KLV_E_TIMEOUT;
        if (result == 0) result = ResultOf(p, "svcrdmem", status);
    }
    for (Request& r : requests) p.session->Forget(&r);
    if (result != 0) return result;
    hex.resize(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!TextAt(requests[i].answer, 0, hex[i])) return SOLVAR_E_ANSWER;
    return 0;
}

}  // namespace

int Port_Open(const char* port, uint32_t flags) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!port || !*port || (flags & SOLVAR_SPEED_MASK) == 0) return SOLVAR_E_ARGUMENT;
    if (p.session) p.session->Close();
    p.session.reset();
    p.name = port;
    p.flags = flags;
    p.deviceError = 0;
    const int result = OpenLocked(p);
    Log(p, "Port_Open %s -> %ld", p.name, result);
    return result;
}

int Port_Close(void) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.session) p.session->Close();
    p.session.reset();
    p.cancel->store(false);
    return 0;
}

int Port_Cancel(void) {
    ThePort().cancel->store(true);
    return 0;
}

int Port_LoggingStart(const char* path) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!path || !*path) return SOLVAR_E_ARGUMENT;
    if (p.log) std::fclose(p.log);
    p.log = std::fopen(path, "a");
    return p.log ? 0 : SOLVAR_E_LOG;
}

int Port_LoggingStop(void) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.log) std::fclose(p.log);
    p.log = nullptr;
    return 0;
}

int Port_SetBaudRate(uint32_t speed) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (speed == 0 || speed > SOLVAR_SPEED_MASK) return SOLVAR_E_ARGUMENT;
    if (!p.session) return SOLVAR_E_NOT_OPEN;
    p.session->Close();
    p.session.reset();
    p.flags = (p.flags & ~SOLVAR_SPEED_MASK) | speed;
    return OpenLocked(p);
}

static int StatusCall(const char* name, SolvarStatus* status) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!status) return SOLVAR_E_ARGUMENT;
    std::vector<Value> a;
    const int result = CallLocked(p, name, {}, a);
    if (result != 0) return result;
    if (a.size() < 4) return SOLVAR_E_ANSWER;
    int32_t fields[4];
    for (size_t i = 0; i < 4; ++i) {
        if (a[i].type != 'L') return SOLVAR_E_ANSWER;
        fields[i] = a[i].AsLong();
    }
    *status = SolvarStatus{fields[0], fields[1], fields[2], fields[3]};
    return 0;
}

int GetStatus_CashRegister(SolvarStatus* status) { return StatusCall("status", status); }
int GetStatus_Printer(SolvarStatus* status) { return StatusCall("prnstatus", status); }

int GetDeviceError(int32_t* code) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!code) return SOLVAR_E_ARGUMENT;
    *code = p.deviceError;
    return 0;
}

int ErrorMessage(int code, char* buffer, int size) {
    if (!buffer || size <= 0) return SOLVAR_E_ARGUMENT;
    const std::string text = Utf8ToCp1250(ServiceErrorTextUtf8(code));
    if (text.size() + 1 > static_cast<size_t>(size)) return SOLVAR_E_ARGUMENT;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

int LBSERM(int mode) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (mode < 0 || mode > 255) return SOLVAR_E_ARGUMENT;
    std::vector<Value> a;
    return CallLocked(p, "lbserm", {Value::Byte(static_cast<uint8_t>(mode))}, a);
}

int LBGETHDR(const char** header) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!header) return SOLVAR_E_ARGUMENT;
    std::vector<Value> a;
    const int result = CallLocked(p, "lbgethdr", {}, a);
    if (result != 0) return result;
    if (!TextAt(a, 0, p.header)) return SOLVAR_E_ANSWER;
    *header = p.header.c_str();
    return 0;
}

int LBIDRQ(const char** name, const char** version) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!name || !version) return SOLVAR_E_ARGUMENT;
    std::vector<Value> a;
    const int result = CallLocked(p, "lbidrq", {}, a);
    if (result != 0) return result;
    if (!TextAt(a, 0, p.name8) || !TextAt(a, 1, p.version8)) return SOLVAR_E_ANSWER;
    *name = p.name8.c_str();
    *version = p.version8.c_str();
    return 0;
}

int SVCRDMEM(uint32_t address, int length, const char** hex) {
    Port& p = ThePort();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!hex || length <= 0 || length > 1024) return SOLVAR_E_ARGUMENT;
    if (!p.session) return SOLVAR_E_NOT_OPEN;
    FollowLine(p);
    const std::vector<Piece> pieces = SplitRead(address, length, p.plan.Pieces(length));
    if (pieces.size() > 1) {
        std::vector<std::string> texts;
        const int result = ReadPiecesLocked(p, pieces, texts);
        if (result != 0) return result;
        if (JoinPieces(pieces, texts, p.hex)) {
            *hex = p.hex.c_str();
            return 0;
        }
        // A piece of the wrong length: the block in one request, whose
        // answer the caller judges as it judges any.
    }
    std::vector<Value> a;
    const int result = CallLocked(p, "svcrdmem", ReadParams(address, length), a);
    if (result != 0) return result;
    if (!TextAt(a, 0, p.hex)) return SOLVAR_E_ANSWER;
    *hex = p.hex.c_str();
    return 0;
}
