#include "session.h"

#include <algorithm>

#include "klv_common.h"

namespace klv {

using Clock = std::chrono::steady_clock;

Session::Session(std::unique_ptr<Link> l) : link(std::move(l)) {}

Session::~Session() { Close(); }

std::shared_ptr<Session> Session::Open(std::unique_ptr<Link> link, int helloMs, int tries,
                                       int& error) {
    std::shared_ptr<Session> s(new Session(std::move(link)));
    Session* raw = s.get();
    s->link->Start({[raw](const Frame& f, bool parsed, bool seqKnown) { raw->OnFrame(f, parsed, seqKnown); },
                    [raw] { raw->OnClosed(); }});
    Frame hello;
    hello.type = FrameType::Hello;
    std::vector<uint8_t> bytes;
    EncodeFrame(hello, bytes);
    for (int i = 0; i < tries; ++i) {
        s->link->Send(bytes);
        std::unique_lock<std::mutex> lock(s->mutex);
        if (s->changed.wait_for(lock, std::chrono::milliseconds(helloMs),
                                [&] { return s->helloAnswered || s->closed; })) {
            if (s->helloAnswered) return s;
            break;
        }
    }
    error = s->closed ? KLV_E_CLOSED : KLV_E_NO_DEVICE;
    s->Close();
    return nullptr;
}

void Session::SetTimeout(int ms) {
    std::lock_guard<std::mutex> lock(mutex);
    timeout = std::chrono::milliseconds(std::max(ms, 1));
}

void Session::OnFrame(const Frame& f, bool parsed, bool seqKnown) {
    std::lock_guard<std::mutex> lock(mutex);
    if (f.type == FrameType::HelloAnswer && parsed) {
        helloAnswered = true;
        changed.notify_all();
        return;
    }
    if (f.type != FrameType::Answer || !seqKnown) return;
    const auto it = inFlight.find(f.seq);
    if (it == inFlight.end()) return;  // late answer to a request given up on
    Request* r = it->second;
    if (parsed) {
        r->answer = f.values;
        FinishLocked(r, f.status);
    } else {
        FinishLocked(r, KLV_E_BAD_ANSWER);
    }
}

void Session::OnClosed() {
    std::lock_guard<std::mutex> lock(mutex);
    closed = true;
    while (!inFlight.empty()) FinishLocked(inFlight.begin()->second, KLV_E_CLOSED);
    changed.notify_all();
}

void Session::FinishLocked(Request* r, int status) {
    inFlight.erase(r->frame.seq);
    r->status = status;
    r->state = Request::State::Finished;
    finished.push_back(r);
    changed.notify_all();
}

void Session::ExpireLocked() {
    const auto now = Clock::now();
    for (auto it = inFlight.begin(); it != inFlight.end();) {
        Request* r = (it++)->second;
        if (now - r->posted >= timeout) FinishLocked(r, KLV_E_TIMEOUT);
    }
}

int Session::Post(Request* r) {
    std::vector<uint8_t> bytes;
    std::lock_guard<std::mutex> lock(mutex);
    if (r->state != Request::State::Created) return KLV_E_STATE;
    r->frame.type = FrameType::Request;
    r->frame.seq = nextSeq++;
    if (nextSeq == 0) nextSeq = 1;
    r->posted = Clock::now();
    r->answer.clear();
    r->next = 0;
    if (!EncodeFrame(r->frame, bytes)) {
        FinishLocked(r, KLV_E_TOO_LARGE);
        return KLV_E_TOO_LARGE;
    }
    if (closed) {
        FinishLocked(r, KLV_E_CLOSED);
        return KLV_E_CLOSED;
    }
    r->state = Request::State::InFlight;
    inFlight[r->frame.seq] = r;
    link->Send(std::move(bytes));
    return KLV_OK;
}

int Session::Wait(Request* r, int ms) {
    std::unique_lock<std::mutex> lock(mutex);
    const auto until = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
        ExpireLocked();
        if (r->state != Request::State::InFlight) break;
        const auto expiry = r->posted + timeout;
        if (Clock::now() >= until) return KLV_E_PENDING;
        changed.wait_until(lock, std::min(until, expiry));
    }
    return r->state == Request::State::Created ? KLV_E_STATE : r->status;
}

int Session::Status(Request* r) {
    std::lock_guard<std::mutex> lock(mutex);
    ExpireLocked();
    switch (r->state) {
        case Request::State::Created: return KLV_E_STATE;
        case Request::State::InFlight: return KLV_E_PENDING;
        default: return r->status;
    }
}

int Session::AgeMs(Request* r) {
    std::lock_guard<std::mutex> lock(mutex);
    if (r->state == Request::State::Created) return 0;
    const auto age = Clock::now() - r->posted;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(age).count());
}

int Session::Count(int kind) {
    std::lock_guard<std::mutex> lock(mutex);
    ExpireLocked();
    if (kind == KLV_COUNT_IN_FLIGHT) return static_cast<int>(inFlight.size());
    if (kind == KLV_COUNT_FINISHED) return static_cast<int>(finished.size());
    return -1;
}

Request* Session::NextFinished() {
    std::lock_guard<std::mutex> lock(mutex);
    ExpireLocked();
    if (finished.empty()) return nullptr;
    Request* r = finished.front();
    finished.pop_front();
    r->state = Request::State::Taken;
    return r;
}

void Session::Forget(Request* r) {
    std::lock_guard<std::mutex> lock(mutex);
    if (r->state == Request::State::InFlight) inFlight.erase(r->frame.seq);
    finished.erase(std::remove(finished.begin(), finished.end(), r), finished.end());
}

int Session::Call(Request& r, int ms) {
    int status = Post(&r);
    if (status == KLV_OK) status = Wait(&r, ms);
    if (status == KLV_E_PENDING) status = KLV_E_TIMEOUT;
    Forget(&r);
    return status;
}

void Session::Close() {
    if (link) link->Stop();
    std::lock_guard<std::mutex> lock(mutex);
    closed = true;
    while (!inFlight.empty()) FinishLocked(inFlight.begin()->second, KLV_E_CLOSED);
}

}  // namespace klv
