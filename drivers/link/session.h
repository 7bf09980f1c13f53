#pragma once
// A device session: the link, the requests in flight keyed by sequence number,
// and the queue of finished ones. The I/O thread, the session's keeper thread
// and the caller's thread meet only under the session's mutex.
//
// The keeper asks again for answers that went missing (a damaged frame, a gap
// behind later answers, a silent line) and brings a lost link back, sending
// the requests in flight again: every request our devices serve is a read, so
// asking twice is harmless.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "frame.h"
#include "link.h"

namespace klv {

struct Request {
    enum class State { Created, InFlight, Finished, Taken };
    Frame frame;  // what is sent; `values` collects the parameters
    State state = State::Created;
    int status = 0;                 // valid once Finished
    std::vector<Value> answer;      // valid once Finished
    size_t next = 0;                // next value to pop
    void* user = nullptr;  // the API object that holds this request

    // Session bookkeeping.
    std::vector<uint8_t> bytes;                   // the encoded frame
    uint32_t check = 0;                           // its body's CRC, which its answer carries
    std::chrono::steady_clock::time_point posted; // last sent on a live link
    uint64_t sentOrder = 0;  // when it last went out, among all sends
    int overtaken = 0;       // answers to later sends since then
    int repeats = 0;         // times asked again

    // A read asked in pieces: set before Post, each piece is sent in place of
    // this request. Once every piece answered 0, `join` makes this request's
    // answer from theirs; when it says no, this request is sent whole. A
    // piece that fails fails this request with its status.
    std::vector<std::unique_ptr<Request>> pieces;
    std::function<bool(const std::vector<std::unique_ptr<Request>>& pieces, std::vector<Value>& answer)> join;
    Request* whole = nullptr;  // of a piece: the request it is part of
};

// What a session heard on its lines so far: how noisy they are.
struct LineCounts {
    uint64_t frames = 0;   // whole or damaged
    uint64_t damaged = 0;  // failed their CRC or stopped mid-way
    uint64_t bytes = 0;
};

// How a session gets (and gets back) its link.
struct Connector {
    // A link that is connected but not started; null with a KLV_E_ code.
    std::function<std::unique_ptr<Link>(int& error, const std::function<bool()>& stop)> open;
    // How long the hello is waited for; within it the hello is said again as
    // a request is asked again (after `quietMs` of silence, doubling while
    // nothing arrives, at once for a damaged frame that claims it).
    int helloMs = 3000;
    // How long a lost link is tried again before the requests fail.
    int reconnectMs = 30000;
    // Silence on the line after which the requests in flight are asked again.
    int quietMs = 500;
    // A frame that stops this long mid-way lost bytes: it is dropped and the
    // requests in flight are asked again at once. 0: wait for `quietMs`.
    int frameGapMs = 0;
    // Set from any thread to make every wait of the session end at once.
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

class Session {
public:
    // Connects, says hello and waits for the device's answer. Null with
    // `error` set on failure.
    static std::shared_ptr<Session> Open(Connector connector, int& error);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A request older than this finishes with KLV_E_TIMEOUT.
    void SetTimeout(int ms);
    void SetReconnectTime(int ms);
    // 0, or the error that keeps the request from being sent (it is then
    // finished with that status).
    int Post(Request* r);
    // Waits until `r` finishes or `ms` of live link pass; its status
    // (KLV_E_PENDING if not done, KLV_E_CANCELLED after a cancel).
    int Wait(Request* r, int ms);
    int Status(Request* r);
    // Milliseconds since `r` was last sent; it does not grow while the link
    // is being brought back.
    int AgeMs(Request* r);
    int Count(int kind);
    Request* NextFinished();
    LineCounts Heard();
    // Drops `r` from every queue; later answers to it are ignored.
    void Forget(Request* r);
    // Post, wait up to `ms`, forget: for the synchronous calls.
    int Call(Request& r, int ms);
    void Close();

private:
    explicit Session(Connector connector);
    bool Cancelled() const { return connector.cancel->load(); }
    // Starts `l` as the current link and says hello on it.
    bool Attach(std::unique_ptr<Link> l, int& error);
    void OnData(uint64_t generation, size_t count);
    // Waits for the hello answer on link `gen`, saying hello again as needed.
    bool AwaitHello(Link* started, uint64_t gen, const std::vector<uint8_t>& hello, int& error);
    void OnFrame(uint64_t generation, const Frame& frame, bool parsed, bool seqKnown);
    void OnDamaged(uint64_t generation, uint32_t seqHint);
    void OnClosed(uint64_t generation);
    // Numbers, encodes and sends `r` (or its pieces); 0 or the error that
    // finished it.
    int PostLocked(Request* r);
    void SendLocked(Request* r);
    // A piece finished: fails its whole, or joins the whole once all are in.
    void PieceDoneLocked(Request* piece);
    void DropPiecesLocked(Request* r);
    void RepeatLocked(Request* r);
    void FinishLocked(Request* r, int status);
    void FailAllLocked(int status);
    void ExpireLocked();
    void Keep();
    void CheckQuietLocked();
    void Reconnect(std::unique_lock<std::mutex>& lock);

    Connector connector;
    std::unique_ptr<Link> link;
    std::thread keeper;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<uint32_t, Request*> inFlight;
    std::set<Request*> split;  // requests in flight as their pieces
    std::deque<Request*> finished;
    // Random per session: a device's answers to an earlier session (still on
    // a serial line, or repeated from its cache) never pass for ours.
    uint32_t tag;
    uint32_t nextSeq;
    uint64_t generation = 0;   // of the current link
    uint64_t helloFrom = 0;    // generation whose hello was answered
    uint32_t helloSeq = 0;
    bool helloDamaged = false; // a damaged frame claimed the hello's number
    uint64_t closedFrom = 0;   // generation whose link was lost
    uint64_t sends = 0;
    LineCounts heard;
    bool down = false;         // the link was lost and is being brought back
    bool closed = false;
    std::chrono::steady_clock::time_point downSince;
    std::chrono::steady_clock::time_point lastHeard;
    std::chrono::milliseconds quietWait;
    std::chrono::milliseconds timeout{60000};
};

}  // namespace klv
