/*
 * Runs one link from received bytes to sent bytes. Read damages, unescapes and decodes the input,
 * OnFrame delays each frame by its line time, and Answer asks the model or repeats a kept answer.
 * Emit applies the answer faults and queues the bytes, which Pump writes one chunk at a time.
 * Handlers hold a shared pointer to the connection, so it must be owned by one before Start is
 * called.
 */
#include "line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "klv_common.h"

namespace {

constexpr size_t kAnswersKept = 256;

}  // namespace

// About one byte in every is hit, then has one bit flipped, is lost, or gets a random byte put
// before it, with equal chance. Both directions draw from the same generator, so the damage
// depends on the order of traffic.
void LineNoise::Apply(std::vector<uint8_t>& bytes) {
    if (every <= 0) return;
    std::vector<uint8_t> out;
    out.reserve(bytes.size() + 4);
    for (uint8_t b : bytes) {
        if (random() % static_cast<unsigned>(every) != 0) {
            out.push_back(b);
            continue;
        }
        switch (random() % 3) {
            case 0: out.push_back(static_cast<uint8_t>(b ^ (1u << (random() % 8)))); break;
            case 1: break;  // lost
            default:
                out.push_back(static_cast<uint8_t>(random()));
                out.push_back(b);
        }
    }
    bytes.swap(out);
}

Connection::Connection(asio::io_context& io, std::unique_ptr<asio::ip::tcp::socket> tcp,
                       std::unique_ptr<asio::serial_port> serial, DeviceModel& model,
                       const LineOptions& options, LineNoise& noise, std::function<void(bool)> onClosed)
    : io(io),
      tcp(std::move(tcp)),
      serial(std::move(serial)),
      model(model),
      options(options),
      noise(noise),
      onClosed(std::move(onClosed)),
      paceTimer(io) {}

void Connection::Start() { Read(); }

void Connection::Close(bool reset) {
    if (closed) return;
    // Set before anything else so that a second call and handlers finishing later return early,
    // and onClosed runs only once.
    closed = true;
    paceTimer.cancel();
    asio::error_code ec;
    if (tcp) tcp->close(ec);
    if (serial) serial->close(ec);
    if (options.verbose) std::fprintf(stderr, reset ? "device reset\n" : "link closed\n");
    if (onClosed) onClosed(reset);
}

Connection::Clock::duration Connection::LineTime(size_t bytes) const {
    if (options.baudLimit == 0) return Clock::duration::zero();
    // The 64-bit cast comes first to keep the product from overflowing. 96 bytes of 10 bits at
    // 9600 baud take 100 ms.
    const auto ns = static_cast<int64_t>(bytes) * options.bitsPerByte * 1000000000LL / options.baudLimit;
    return std::chrono::nanoseconds(ns);
}

void Connection::At(Clock::time_point when, std::function<void()> fn) {
    // A time already reached runs fn inside this call, so callers must have their state ready
    // beforehand. Otherwise the handler keeps both the timer and the connection alive, which lets
    // fn capture a plain this.
    if (when <= Clock::now()) {
        fn();
        return;
    }
    auto timer = std::make_shared<asio::steady_timer>(io, when);
    timer->async_wait([self = shared_from_this(), timer, fn = std::move(fn)](const asio::error_code& ec) {
        if (!ec && !self->closed) fn();
    });
}

void Connection::Read() {
    auto onRead = [self = shared_from_this()](const asio::error_code& ec, size_t n) {
        if (self->closed) return;
        if (ec) {
            self->Close();
            return;
        }
        std::vector<uint8_t> bytes(self->readBuffer, self->readBuffer + n);
        // Noise hits the bytes as they are on the line, before unescaping; Emit mirrors this by
        // escaping first.
        self->noise.Apply(bytes);
        if (self->serial && self->options.xonXoff) bytes.resize(self->unescaper.Apply(bytes.data(), bytes.size()));
        self->decoder.Feed(bytes.data(), bytes.size());
        std::vector<klv::Frame> frames;
        klv::Frame f;
        bool seqKnown = false;
        for (klv::FrameDecoder::Result r; (r = self->decoder.Next(f, seqKnown)) != klv::FrameDecoder::Result::None;) {
            if (r == klv::FrameDecoder::Result::Good) frames.push_back(f);
        }
        // Only frames decoded from the same read change places: 1, 2, 3 are handled as 3, 2, 1.
        if (self->options.reorder) std::reverse(frames.begin(), frames.end());
        for (const klv::Frame& frame : frames) self->OnFrame(frame);
        if (!self->closed) self->Read();
    };
    if (tcp)
        tcp->async_read_some(asio::buffer(readBuffer), onRead);
    else
        serial->async_read_some(asio::buffer(readBuffer), onRead);
}

void Connection::OnFrame(const klv::Frame& frame) {
    // With a rate limit the request is taken as arriving when the last of its
    // bytes would have crossed the line.
    std::vector<uint8_t> bytes;
    klv::EncodeFrame(frame, bytes);
    // Frames queue behind each other: two of 96 bytes read together at 9600 baud and 10 bits per
    // byte are answered after 100 and 200 ms.
    rxFree = std::max(rxFree, Clock::now()) + LineTime(bytes.size());
    At(rxFree, [this, frame] { Answer(frame); });
}

void Connection::Answer(const klv::Frame& frame) {
    if (frame.type == klv::FrameType::Hello) {
        answered.clear();
        answeredOrder.clear();
        answering.clear();
        klv::Frame hello;
        hello.type = klv::FrameType::HelloAnswer;
        hello.session = frame.session;
        hello.seq = frame.seq;
        std::vector<uint8_t> bytes;
        klv::EncodeFrame(hello, bytes);
        Emit(std::move(bytes), false);
        return;
    }
    if (frame.type != klv::FrameType::Request) return;
    const Key key{frame.session, frame.seq};
    // Repeats are settled before the limits and the model, so they neither count as requests nor
    // use up fault rules.
    if (answering.count(key)) return;
    const auto before = answered.find(key);
    if (before != answered.end()) {
        Emit(before->second, true);
        return;
    }
    if (options.goneAfter > 0 && requests >= options.goneAfter) {
        // Switched off: no goodbye, no later connection.
        Close();
        // _Exit skips the usual flushing of streams and all destructors, so buffered output has to
        // be written out first.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    if (options.closeAfter > 0 && requests >= options.closeAfter) {
        Close();
        return;
    }
    if (options.resetAfter > 0 && requests >= options.resetAfter) {
        Close(true);
        return;
    }
    ++requests;
    klv::Frame answer;
    answer.type = klv::FrameType::Answer;
    answer.session = frame.session;
    answer.seq = frame.seq;
    answer.check = frame.crc;
    std::string name;
    const bool answered = model.Answer(frame, answer.status, answer.values, name);
    if (options.verbose) {
        if (answered)
            std::fprintf(stderr, "#%u %s -> 0x%X\n", frame.seq, name.c_str(), static_cast<unsigned>(answer.status));
        else
            std::fprintf(stderr, "#%u %s -> no answer\n", frame.seq, name.c_str());
    }
    // Nothing is remembered for a silent request, so its repeat reaches the model again: a rule
    // with count 2 silences two attempts and the third is answered.
    if (!answered) return;
    std::vector<uint8_t> bytes;
    if (!klv::EncodeFrame(answer, bytes)) {
        answer.values.clear();
        answer.status = KLV_S_BAD_PARAMS;
        klv::EncodeFrame(answer, bytes);
    }
    // Must come before At: without a delay Emit runs inside that call and removes the key.
    // Inserted afterwards, the key would stay and block every repeat until the next hello.
    answering.insert(key);
    At(Clock::now() + std::chrono::milliseconds(options.delayMs),
       [this, b = std::move(bytes), key]() mutable { Emit(std::move(b), true, &key); });
}

void Connection::Emit(std::vector<uint8_t> bytes, bool isAnswer, const Key* key) {
    // An answer prepared before the last hello is still sent (its tag and
    // check tell the host it is not for the new session) but not kept.
    if (key && answering.erase(*key)) {
        if (answeredOrder.size() >= kAnswersKept) {
            answered.erase(answeredOrder.front());
            answeredOrder.pop_front();
        }
        // Kept before the faults below are applied, so a repeat starts from the undamaged bytes.
        answered[*key] = bytes;
        answeredOrder.push_back(*key);
    }
    if (isAnswer) {
        // Repeated answers count too, hello answers do not. With dropEvery at 3, the third and
        // sixth sends are left out.
        ++answers;
        auto every = [&](int n) { return n > 0 && answers % n == 0; };
        if (every(options.dropEvery)) return;
        // The first six bytes are spared, and XOR with a nonzero mask is certain to change the
        // chosen one.
        if (every(options.corruptEvery)) bytes[6 + random() % (bytes.size() - 6)] ^= 0x5A;
        if (every(options.garbageEvery)) {
            const size_t n = 1 + random() % 16;
            for (size_t i = 0; i < n; ++i) pending.push_back(static_cast<uint8_t>(random()));
        }
    }
    // Bytes that find the line idle start it now; bytes queued behind others
    // follow them on the line's own schedule.
    if (serial && options.xonXoff) bytes = klv::EscapeFlowBytes(bytes);
    noise.Apply(bytes);
    if (pending.empty() && !writing) txFree = std::max(txFree, Clock::now());
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    Pump();
}

void Connection::Pump() {
    if (writing || closed || pending.empty()) return;
    size_t n = pending.size();
    if (options.baudLimit > 0) {
        // A few milliseconds of line time per write, started when the line
        // is free, so bytes leave at the rate a real line would carry them.
        const auto now = Clock::now();
        if (now < txFree) {
            // Setting a new expiry cancels the earlier wait, whose handler then gets an error and
            // does nothing, so repeated calls do not pile up waits.
            paceTimer.expires_at(txFree);
            paceTimer.async_wait([self = shared_from_this()](const asio::error_code& ec) {
                if (!ec) self->Pump();
            });
            return;
        }
        // About 5 ms of line time: 9600 baud with 10 bits gives 4 bytes. At 1200 the division
        // gives 0, and the minimum of 1 keeps the queue moving.
        const size_t perChunk = std::max<size_t>(1, options.baudLimit / options.bitsPerByte / 200);
        n = std::min(n, perChunk);
        // The line is busy while bytes wait: a late timer only delays them, the
        // schedule (and so the rate over time) stays that of the line.
        txFree += LineTime(n);
    }
    // The write refers to chunk without copying it, so chunk must not change until onWritten runs;
    // the writing flag ensures that.
    chunk.assign(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
    writing = true;
    auto onWritten = [self = shared_from_this()](const asio::error_code& ec, size_t) {
        self->writing = false;
        if (ec) {
            self->Close();
            return;
        }
        self->Pump();
    };
    if (tcp)
        asio::async_write(*tcp, asio::buffer(chunk), onWritten);
    else
        asio::async_write(*serial, asio::buffer(chunk), onWritten);
}
