#pragma once
// A device session: the link, the requests in flight keyed by sequence number,
// and the queue of finished ones. The I/O thread and the caller's thread meet
// only under the session's mutex.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "frame.h"
#include "link.h"

namespace klv {

class Session;

struct Request {
    enum class State { Created, InFlight, Finished, Taken };
    Frame frame;  // what is sent; `values` collects the parameters
    State state = State::Created;
    int status = 0;                 // valid once Finished
    std::vector<Value> answer;      // valid once Finished
    size_t next = 0;                // next value to pop
    std::chrono::steady_clock::time_point posted;
    void* user = nullptr;  // the API object that holds this request
};

class Session : public std::enable_shared_from_this<Session> {
public:
    // Takes a started-up link, says hello and waits for the device's answer;
    // `tries` hellos of `helloMs` each. Null with `error` set on failure.
    static std::shared_ptr<Session> Open(std::unique_ptr<Link> link, int helloMs, int tries,
                                         int& error);
    ~Session();

    // A request older than this finishes with KLV_E_TIMEOUT.
    void SetTimeout(int ms);
    // 0, or the error that keeps the request from being sent (it is then
    // finished with that status).
    int Post(Request* r);
    // Waits until `r` finishes or `ms` pass; its status (KLV_E_PENDING if not done).
    int Wait(Request* r, int ms);
    int Status(Request* r);
    // Milliseconds since `r` was posted; 0 before.
    int AgeMs(Request* r);
    int Count(int kind);
    Request* NextFinished();
    // Drops `r` from every queue; later answers to it are ignored.
    void Forget(Request* r);
    // Post, wait up to `ms`, forget: for the synchronous calls.
    int Call(Request& r, int ms);
    void Close();

private:
    explicit Session(std::unique_ptr<Link> link);
    void OnFrame(const Frame& frame, bool parsed, bool seqKnown);
    void OnClosed();
    void FinishLocked(Request* r, int status);
    void ExpireLocked();

    std::unique_ptr<Link> link;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<uint32_t, Request*> inFlight;
    std::deque<Request*> finished;
    uint32_t nextSeq = 1;
    bool helloAnswered = false;
    bool closed = false;
    std::chrono::milliseconds timeout{60000};
};

}  // namespace klv
