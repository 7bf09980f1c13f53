/*
 * Matches requests with answers over a link that may damage, lose or reorder frames, or break.
 * Posting encodes a request, files it in `inFlight` under its sequence number and sends it; the
 * link's callbacks finish it, while damage, overtaking answers or silence make it go out again. A
 * keeper thread watches for silence and, when the link is down, opens a new one and resends what
 * is in flight. One mutex guards the request lists and counts, and methods ending in Locked expect
 * it to be held. Callbacks carry the generation of their link, so those from a replaced link are
 * ignored.
 */
#include "session.h"

#include <algorithm>
#include <random>

#include "klv_common.h"

namespace klv {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// Every wait is cut into slices this long so a cancel is seen at once.
constexpr milliseconds kSlice{50};
// Answers to requests sent later that a request may miss before it is asked
// again: one is normal when a device answers out of order.
constexpr int kOvertakeLimit = 2;
// Repeats of one request; past them only its time-out ends it.
constexpr int kMaxRepeats = 16;
constexpr milliseconds kQuietCap{4000};
constexpr milliseconds kFirstReconnectPause{100};
constexpr milliseconds kReconnectPauseCap{2000};

// The random source is shared by all sessions, hence the lock. Zero is drawn again, just as
// PostLocked skips it when numbering.
uint32_t RandomNonZero() {
    static std::mutex m;
    static std::random_device source;
    std::lock_guard<std::mutex> lock(m);
    uint32_t v = 0;
    while (v == 0) v = static_cast<uint32_t>(source());
    return v;
}

}  // namespace

// The quiet wait is at least 1 ms, since doubling a zero would never make it grow.
Session::Session(Connector c)
    : connector(std::move(c)), tag(RandomNonZero()), nextSeq(RandomNonZero()),
      quietWait(std::max(connector.quietMs, 1)) {}

Session::~Session() { Close(); }

std::shared_ptr<Session> Session::Open(Connector connector, int& error) {
    std::shared_ptr<Session> s(new Session(std::move(connector)));
    const auto stop = [raw = s.get()] { return raw->Cancelled(); };
    std::unique_ptr<Link> link = s->connector.open(error, stop);
    if (!link) {
        if (s->Cancelled()) error = KLV_E_CANCELLED;
        return nullptr;
    }
    if (!s->Attach(std::move(link), error)) {
        // Attach has already stored the link in the session, so Close is what stops it.
        s->Close();
        return nullptr;
    }
    // Started after the hello, so it cannot reconnect while the first link is being set up. It
    // gets a raw pointer because a shared one would keep the session alive for good; Close joins
    // the thread before the session goes.
    s->keeper = std::thread([raw = s.get()] { raw->Keep(); });
    return s;
}

bool Session::Attach(std::unique_ptr<Link> l, int& error) {
    uint64_t gen;
    Link* started = l.get();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // From here on callbacks of the previous link no longer match. The number is raised before
        // Start so that the new link's first callback is accepted.
        gen = ++generation;
        link = std::move(l);
    }
    started->Start({[this, gen](const Frame& f, bool parsed, bool seqKnown) {
                        OnFrame(gen, f, parsed, seqKnown);
                    },
                    [this, gen](size_t count) { OnData(gen, count); },
                    [this, gen](uint32_t seq) { OnDamaged(gen, seq); },
                    [this, gen] { OnClosed(gen); }});
    Frame hello;
    hello.type = FrameType::Hello;
    hello.session = tag;
    // Answers still on a line from before come ahead of the answer to this
    // hello; its own number tells them apart.
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock because the link is already started and OnFrame compares against it.
        helloSeq = RandomNonZero();
        hello.seq = helloSeq;
    }
    std::vector<uint8_t> bytes;
    EncodeFrame(hello, bytes);
    return AwaitHello(started, gen, bytes, error);
}

// Waits until OnFrame notes this link's hello answer. Gives up at helloMs, when the link closes or
// on a cancel.
bool Session::AwaitHello(Link* started, uint64_t gen, const std::vector<uint8_t>& hello, int& error) {
    std::unique_lock<std::mutex> lock(mutex);
    const auto until = Clock::now() + milliseconds(connector.helloMs);
    const milliseconds firstWait(std::max(connector.quietMs, 1));
    auto wait = firstWait;
    int repeats = 0;
    bool lost = false;
    helloDamaged = false;
    started->Send(hello);
    auto sent = Clock::now();
    lastHeard = sent;
    while (Clock::now() < until) {
        changed.wait_for(lock, kSlice);
        if (helloFrom == gen) return true;
        lost = closedFrom == gen || closed;
        if (lost || Cancelled()) break;
        const auto now = Clock::now();
        const bool heard = lastHeard > sent;
        // On a silent line with quietMs 500 the hello goes out at about 0, 500, 1500 and 3500 ms,
        // then every 4000. A damaged answer brings the repeat without waiting.
        if (repeats < kMaxRepeats && (helloDamaged || now - sent >= wait)) {
            // Bytes came but no answer: lost on the way, ask at the same
            // pace; a silent line gets a growing wait.
            wait = heard || helloDamaged ? firstWait : std::min(wait * 2, kQuietCap);
            helloDamaged = false;
            ++repeats;
            started->Send(hello);
            sent = now;
        }
    }
    // A cancel takes precedence over a closed link, and that over plain silence.
    error = Cancelled() ? KLV_E_CANCELLED : lost ? KLV_E_CLOSED : KLV_E_NO_DEVICE;
    return false;
}

// Also applies to requests already in flight, whose age is compared with it at the next check.
void Session::SetTimeout(int ms) {
    std::lock_guard<std::mutex> lock(mutex);
    timeout = milliseconds(std::max(ms, 1));
}

// Counts from the next break on; a reconnect already running has fixed its deadline.
void Session::SetReconnectTime(int ms) {
    std::lock_guard<std::mutex> lock(mutex);
    connector.reconnectMs = std::max(ms, 0);
}

void Session::OnData(uint64_t gen, size_t count) {
    std::lock_guard<std::mutex> lock(mutex);
    if (gen != generation) return;
    // Any bytes, even part of a damaged frame, show that the line is alive and set the growing
    // quiet wait back to its start.
    heard.bytes += count;
    lastHeard = Clock::now();
    quietWait = milliseconds(std::max(connector.quietMs, 1));
}

void Session::OnFrame(uint64_t gen, const Frame& f, bool parsed, bool seqKnown) {
    std::lock_guard<std::mutex> lock(mutex);
    if (gen != generation) return;
    ++heard.frames;
    if (f.type == FrameType::HelloAnswer && parsed && f.seq == helloSeq && f.session == tag) {
        helloFrom = gen;
        changed.notify_all();
        return;
    }
    // Answers are ignored until this link's hello has been answered, and those with another
    // session's tag are ignored too.
    if (f.type != FrameType::Answer || !seqKnown || helloFrom != gen || f.session != tag) return;
    const auto it = inFlight.find(f.seq);
    if (it == inFlight.end()) return;  // late answer to a request given up on, or a repeat
    Request* r = it->second;
    if (f.check != r->check) return;  // an answer to another request under this number
    // Requests sent before this one and still unanswered: after a few such
    // answers theirs was lost on the way, or the request itself was.
    std::vector<Request*> behind;
    // With A, B and C sent in that order, the answer to B sets A's count to 1 and the answer to C
    // sets it to 2, so A is sent again.
    for (const auto& entry : inFlight) {
        Request* q = entry.second;
        if (q != r && q->sentOrder < r->sentOrder && ++q->overtaken >= kOvertakeLimit) behind.push_back(q);
    }
    if (parsed) {
        r->answer = f.values;
        FinishLocked(r, f.status);
    } else {
        FinishLocked(r, KLV_E_BAD_ANSWER);
    }
    std::sort(behind.begin(), behind.end(), [](Request* a, Request* b) { return a->sentOrder < b->sentOrder; });
    // Finishing `r` may have ended some of these as pieces of the same request; RepeatLocked skips
    // whatever is no longer in flight.
    for (Request* q : behind) RepeatLocked(q);
}

void Session::OnDamaged(uint64_t gen, uint32_t seqHint) {
    std::lock_guard<std::mutex> lock(mutex);
    if (gen != generation) return;
    ++heard.frames;
    ++heard.damaged;
    // The hint may itself be damaged; then the gap behind later answers or
    // the silence shows the loss instead.
    if (helloFrom != gen && seqHint == helloSeq) {
        helloDamaged = true;
        changed.notify_all();
        return;
    }
    const auto it = inFlight.find(seqHint);
    if (it != inFlight.end()) RepeatLocked(it->second);
}

void Session::OnClosed(uint64_t gen) {
    std::lock_guard<std::mutex> lock(mutex);
    if (gen != generation) return;
    closedFrom = gen;
    // Keeps the time of the first break: links that fail during a reconnect must not move it, as
    // the deadline and the reported age hang on it.
    if (!down && !closed) {
        down = true;
        downSince = Clock::now();
    }
    changed.notify_all();
}

// Needs a link, so callers check `down` first. A repeat gets a new order number and from then on
// counts as sent last.
void Session::SendLocked(Request* r) {
    r->sentOrder = ++sends;
    r->overtaken = 0;
    // The line was idle until now, and an old lastHeard would look like silence and bring a repeat
    // at once.
    if (inFlight.size() == 1) lastHeard = Clock::now();  // the silence counts from here
    link->Send(r->bytes);
}

// Sends the same bytes under the same number, so the answer to either copy finishes the request.
void Session::RepeatLocked(Request* r) {
    if (down || r->state != Request::State::InFlight || r->repeats >= kMaxRepeats) return;
    ++r->repeats;
    SendLocked(r);
}

void Session::FinishLocked(Request* r, int status) {
    inFlight.erase(r->frame.seq);
    r->status = status;
    r->state = Request::State::Finished;
    // A piece reports to its whole and never enters `finished`, so callers do not see it.
    if (r->whole) {
        PieceDoneLocked(r);
        return;
    }
    split.erase(r);
    finished.push_back(r);
    changed.notify_all();
}

void Session::PieceDoneLocked(Request* piece) {
    Request* r = piece->whole;
    // One failed piece fails the whole with that piece's status and answer; its siblings are
    // dropped.
    if (piece->status != KLV_OK) {
        DropPiecesLocked(r);
        r->answer = piece->answer;
        FinishLocked(r, piece->status);
        return;
    }
    for (const auto& p : r->pieces)
        if (p->state != Request::State::Finished) return;
    std::vector<Value> joined;
    const bool whole = r->join && r->join(r->pieces, joined);
    // Frees the pieces, including `piece` itself, which must not be used after this.
    r->pieces.clear();
    split.erase(r);
    if (whole) {
        r->answer = std::move(joined);
        FinishLocked(r, KLV_OK);
    } else {
        // The pieces did not join. With none left, this posts the request in one frame, with its
        // age starting anew.
        PostLocked(r);
    }
}

void Session::DropPiecesLocked(Request* r) {
    // Their late answers find no request and are ignored.
    for (const auto& p : r->pieces) {
        if (p->state == Request::State::InFlight) inFlight.erase(p->frame.seq);
        // Marked finished but not freed, because callers further up may still hold pointers to
        // them in their lists.
        p->state = Request::State::Finished;
    }
    split.erase(r);
}

void Session::FailAllLocked(int status) {
    while (!inFlight.empty()) FinishLocked(inFlight.begin()->second, status);
}

// Has no timer; Wait, Status, Count and NextFinished call it before they look. Nothing expires
// while the link is down, and Reconnect restarts the ages.
void Session::ExpireLocked() {
    if (down) return;
    const auto now = Clock::now();
    // A piece's end may end its siblings too: look at what is left each time.
    std::vector<Request*> old;
    for (const auto& entry : inFlight)
        if (now - entry.second->posted >= timeout) old.push_back(entry.second);
    for (Request* r : old)
        if (r->state == Request::State::InFlight) FinishLocked(r, KLV_E_TIMEOUT);
}

int Session::Post(Request* r) {
    std::lock_guard<std::mutex> lock(mutex);
    if (r->state != Request::State::Created) return KLV_E_STATE;
    return PostLocked(r);
}

int Session::PostLocked(Request* r) {
    r->posted = Clock::now();
    r->answer.clear();
    r->next = 0;
    if (!r->pieces.empty()) {
        // Set before the pieces are posted, so that a piece failing in the loop shows in the state
        // checked after it.
        r->state = Request::State::InFlight;
        split.insert(r);
        for (const auto& piece : r->pieces) {
            piece->whole = r;
            // Going on would put the siblings that DropPiecesLocked has just ended back in flight.
            if (PostLocked(piece.get()) != KLV_OK) break;  // that piece failed the whole
        }
        return r->state == Request::State::InFlight ? KLV_OK : r->status;
    }
    r->frame.type = FrameType::Request;
    r->frame.session = tag;
    r->frame.seq = nextSeq++;
    // Zero is skipped when the counter wraps: after 0xFFFFFFFF comes 1.
    if (nextSeq == 0) nextSeq = 1;
    r->repeats = 0;
    r->bytes.clear();
    if (!EncodeFrame(r->frame, r->bytes)) {
        // Failures here also go through FinishLocked, so NextFinished hands them out like any
        // other end.
        FinishLocked(r, KLV_E_TOO_LARGE);
        return KLV_E_TOO_LARGE;
    }
    // OnFrame compares this with the check in the answer, to tell requests under one number apart.
    r->check = EncodedBodyCrc(r->bytes);
    if (closed) {
        FinishLocked(r, KLV_E_CLOSED);
        return KLV_E_CLOSED;
    }
    r->state = Request::State::InFlight;
    inFlight[r->frame.seq] = r;
    if (!down) SendLocked(r);  // else sent once the link is back
    return KLV_OK;
}

int Session::Wait(Request* r, int ms) {
    std::unique_lock<std::mutex> lock(mutex);
    auto left = Clock::duration(milliseconds(std::max(ms, 0)));
    auto last = Clock::now();
    for (;;) {
        // Comes before the look at the state, so the request's own time-out can end the wait
        // sooner than `ms`.
        ExpireLocked();
        if (r->state != Request::State::InFlight) break;
        if (Cancelled()) return KLV_E_CANCELLED;
        if (left <= Clock::duration::zero()) return KLV_E_PENDING;
        changed.wait_for(lock, std::min<Clock::duration>(left, kSlice));
        const auto now = Clock::now();
        // Time with the link down is not charged: with `ms` 1000, after 300 ms of waiting and a 5
        // s break, 700 ms are still left.
        if (!down) left -= now - last;
        last = now;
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
    // The age stands still during a break. Posted at 0 with the link lost at 400 ms, a request
    // shows 400 until the link is back; one posted during the break shows 0.
    const auto end = (down && r->state == Request::State::InFlight) ? std::max(downSince, r->posted) : Clock::now();
    return static_cast<int>(std::chrono::duration_cast<milliseconds>(end - r->posted).count());
}

int Session::Count(int kind) {
    std::lock_guard<std::mutex> lock(mutex);
    ExpireLocked();
    if (kind == KLV_COUNT_IN_FLIGHT) {
        // A request asked in pieces counts once.
        int count = static_cast<int>(split.size());
        for (const auto& entry : inFlight) count += entry.second->whole ? 0 : 1;
        return count;
    }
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

LineCounts Session::Heard() {
    std::lock_guard<std::mutex> lock(mutex);
    return heard;
}

void Session::Forget(Request* r) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = inFlight.find(r->frame.seq);
    // The entry must be this very request: one that was never posted may carry a number belonging
    // to another.
    if (it != inFlight.end() && it->second == r) inFlight.erase(it);
    DropPiecesLocked(r);
    finished.erase(std::remove(finished.begin(), finished.end(), r), finished.end());
}

int Session::Call(Request& r, int ms) {
    int status = Post(&r);
    if (status == KLV_OK) status = Wait(&r, ms);
    // The request is given up on here, so still pending means timed out. Forget then makes it
    // possible for `r` to live on the caller's stack.
    if (status == KLV_E_PENDING) status = KLV_E_TIMEOUT;
    Forget(&r);
    return status;
}

// Holds the lock except while waiting and inside Reconnect, which releases it.
void Session::Keep() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!closed) {
        if (down) {
            Reconnect(lock);
            continue;
        }
        CheckQuietLocked();
        changed.wait_for(lock, kSlice);
    }
}

void Session::CheckQuietLocked() {
    if (inFlight.empty()) return;
    const auto now = Clock::now();
    // A frame has begun but its next bytes are overdue. A frameGapMs of 0 turns this check off.
    const bool cutShort = connector.frameGapMs > 0 && link->InsideFrame() &&
                          now - lastHeard >= milliseconds(connector.frameGapMs);
    if (cutShort) {
        // The answer will never be whole; the device answers the repeat.
        link->DropPartialFrame();
        ++heard.frames;
        ++heard.damaged;
        quietWait = milliseconds(std::max(connector.quietMs, 1));
    } else if (now - lastHeard < quietWait) {
        return;
    }
    // Nothing at all came for a while: whatever is in flight is asked again,
    // oldest first; a device that still works on one ignores the repeat.
    std::vector<Request*> all;
    for (const auto& entry : inFlight) all.push_back(entry.second);
    std::sort(all.begin(), all.end(), [](Request* a, Request* b) { return a->sentOrder < b->sentOrder; });
    for (Request* r : all) RepeatLocked(r);
    lastHeard = now;
    // With quietMs 1000 the repeats follow after 1000, 2000 and 4000 ms of silence, then every
    // 4000.
    if (!cutShort) quietWait = std::min(quietWait * 2, kQuietCap);
}

void Session::Reconnect(std::unique_lock<std::mutex>& lock) {
    // Taken out under the lock, so `link` is null until Attach stores a new one; `down` keeps
    // senders away meanwhile.
    std::unique_ptr<Link> old = std::move(link);
    const auto deadline = downSince + milliseconds(connector.reconnectMs);
    // Released because the link's callbacks, Attach and `stop` all take this mutex.
    lock.unlock();
    if (old) old->Stop();
    old.reset();
    auto pause = kFirstReconnectPause;
    const auto stop = [this] {
        std::lock_guard<std::mutex> guard(mutex);
        return closed || Cancelled();
    };
    int error = KLV_OK;
    bool back = false;
    while (!stop() && Clock::now() < deadline) {
        std::unique_ptr<Link> l = connector.open(error, stop);
        if (l && Attach(std::move(l), error)) {
            back = true;
            break;
        }
        {
            std::lock_guard<std::mutex> guard(mutex);
            // A failed Attach leaves its link in the session; it is taken out and stopped before
            // the next try.
            old = std::move(link);
        }
        if (old) old->Stop();
        old.reset();
        const auto until = std::min(deadline, Clock::now() + pause);
        while (Clock::now() < until && !stop()) std::this_thread::sleep_for(kSlice);
        // The pauses run 100, 200, 400, 800, 1600 and then 2000 ms, each cut off at the deadline.
        pause = std::min(pause * 2, kReconnectPauseCap);
    }
    lock.lock();
    if (!back) {
        FailAllLocked(Cancelled() ? KLV_E_CANCELLED : KLV_E_CLOSED);
        // Ends Keep, and later posts then fail with KLV_E_CLOSED.
        closed = true;
        return;
    }
    // The device answers the same requests on the new link; their age starts
    // again with it.
    down = false;
    const auto now = Clock::now();
    lastHeard = now;
    std::vector<Request*> all;
    for (const auto& entry : inFlight) all.push_back(entry.second);
    // This is also the first sending of requests posted while the link was down.
    for (Request* r : all) {
        r->posted = now;
        SendLocked(r);
    }
    changed.notify_all();
}

void Session::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        changed.notify_all();
    }
    // The keeper must be gone before `link` is touched, since Reconnect replaces it. Requests are
    // failed last, because answers may still finish some until the link stops. A second call, as
    // from the destructor, finds nothing left to do.
    if (keeper.joinable()) keeper.join();
    if (link) link->Stop();
    std::lock_guard<std::mutex> lock(mutex);
    FailAllLocked(KLV_E_CLOSED);
}

}  // namespace klv
