#pragma once
// The emulator's end of the line: frames in, answers out, with the line-level
// faults and the link-rate limit applied.
#include <asio.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "device_model.h"
#include "flow_escape.h"
#include "frame.h"

struct LineOptions {
    unsigned baudLimit = 0;    // 0: no limit
    unsigned bitsPerByte = 10; // start + 8 data + stop
    int delayMs = 0;           // before every answer
    bool reorder = false;      // answer requests that arrive together last first
    int closeAfter = 0;        // close the link once this many requests were answered
    int goneAfter = 0;         // drop the link and end the process once this many were answered
    int dropEvery = 0;         // leave out every n-th answer frame
    int corruptEvery = 0;      // damage one byte of every n-th answer frame
    int garbageEvery = 0;      // put random bytes before every n-th answer frame
    bool xonXoff = false;      // serial line with XON/XOFF: escape the flow bytes
    int resetAfter = 0;        // reset the device once this many requests were answered
    int resetPauseMs = 1000;   // a reset device answers again after this
    int noiseEvery = 0;        // one byte in about this many flipped, lost or doubled, both ways
    unsigned seed = 1;         // of the noise
    bool verbose = false;
};

// The noisy line of --noise: damages bytes at random, seeded.
class LineNoise {
public:
    LineNoise(int every, unsigned seed) : every(every), random(seed) {}
    // Flips, drops or inserts bytes of `bytes` in place.
    void Apply(std::vector<uint8_t>& bytes);

private:
    int every;
    std::mt19937 random;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    using Clock = std::chrono::steady_clock;
    // Exactly one of `tcp` and `serial` is set.
    // `onClosed` runs once the link is closed; with `reset` true when the
    // device reset itself (--reset-after).
    Connection(asio::io_context& io, std::unique_ptr<asio::ip::tcp::socket> tcp,
               std::unique_ptr<asio::serial_port> serial, DeviceModel& model,
               const LineOptions& options, LineNoise& noise, std::function<void(bool reset)> onClosed);
    void Start();
    void Close(bool reset = false);

private:
    void Read();
    void OnFrame(const klv::Frame& frame);
    void Answer(const klv::Frame& frame);
    // A request as the repeat cache knows it: the session tag and sequence number.
    using Key = std::pair<uint32_t, uint32_t>;
    void Emit(std::vector<uint8_t> bytes, bool isAnswer, const Key* key = nullptr);
    void At(Clock::time_point when, std::function<void()> fn);
    void Pump();
    Clock::duration LineTime(size_t bytes) const;

    asio::io_context& io;
    std::unique_ptr<asio::ip::tcp::socket> tcp;
    std::unique_ptr<asio::serial_port> serial;
    DeviceModel& model;
    const LineOptions& options;
    LineNoise& noise;
    std::function<void(bool)> onClosed;
    klv::FrameDecoder decoder;
    klv::FlowUnescaper unescaper;
    uint8_t readBuffer[4096];
    std::deque<uint8_t> pending;
    std::vector<uint8_t> chunk;
    bool writing = false;
    bool closed = false;
    asio::steady_timer paceTimer;
    Clock::time_point txFree{};
    Clock::time_point rxFree{};
    int requests = 0;
    int answers = 0;
    // A request asked again is answered from here, the same answer once more;
    // one still being answered is not answered twice. A hello starts a new
    // session and empties both: on a serial line they would otherwise outlive
    // the host that asked.
    std::map<Key, std::vector<uint8_t>> answered;
    std::deque<Key> answeredOrder;  // oldest first, to keep the last few
    std::set<Key> answering;
    std::mt19937 random{12345};
};
