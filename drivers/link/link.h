#pragma once
// One connection to a device, over TCP or a serial line, with its own I/O
// thread: bytes written in order, frames read and handed to the owner.
#include <asio.hpp>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flow_escape.h"
#include "frame.h"
#include "serial_settings.h"

namespace klv {

class Link {
public:
    struct Handlers {
        // A frame with a good CRC; `parsed` false when its body did not parse
        // (then only type and sequence number are meaningful, if `seqKnown`).
        std::function<void(const Frame& frame, bool parsed, bool seqKnown)> onFrame;
        // `count` bytes arrived (before their frames are handed on).
        std::function<void(size_t count)> onData;
        // A whole frame failed its CRC; `seqHint` is what its body claims.
        std::function<void(uint32_t seqHint)> onDamaged;
        // The peer closed the link or the line failed; called once.
        std::function<void()> onClosed;
    };

    // Both return null with `error` set to a KLV_E_ code on failure. A connect
    // gives up early once `stop` says so.
    static std::unique_ptr<Link> ConnectTcp(const std::string& host, const std::string& port,
                                            int timeoutMs, int& error,
                                            const std::function<bool()>& stop = {});
    static std::unique_ptr<Link> OpenSerial(const std::string& path, const SerialSettings& settings,
                                            int& error);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    void Start(Handlers handlers);
    // Thread-safe; bytes go out after those sent before.
    void Send(std::vector<uint8_t> bytes);
    // Stops the I/O thread; no handler runs after it returns.
    void Stop();
    // True while the bytes received end inside a frame.
    bool InsideFrame() const { return insideFrame.load(); }
    // Throws away the frame begun: its missing bytes were lost on the way.
    void DropPartialFrame();

private:
    Link();
    void ReadMore();
    void WriteNext();
    void Fail();
    void WatchFlow();
    void RestartOutput();

    asio::io_context io;
    std::unique_ptr<asio::ip::tcp::socket> tcp;
    std::unique_ptr<asio::serial_port> serial;
    std::thread thread;
    Handlers handlers;
    FrameDecoder decoder;
    std::deque<std::vector<uint8_t>> writes;
    uint8_t readBuffer[4096];
    bool escapeFlow = false;  // XON/XOFF line: see flow_escape.h
    FlowUnescaper unescaper;
    // A stray XOFF without its XON would stop our output for good: a line
    // silent for a while gets its output restarted.
    std::unique_ptr<asio::steady_timer> flowTimer;
    uint64_t reads = 0;
    uint64_t readsAtLastLook = 0;
    bool failed = false;
    std::atomic<bool> insideFrame{false};
};

}  // namespace klv
