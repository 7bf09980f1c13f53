/*
 * Carries bytes between a device and its owner over one TCP socket or serial port. The static
 * functions open the port on the caller's thread; Start then launches a thread that runs the
 * io_context, and from there on the decoder, the write queue and the failure flag belong to that
 * thread. Other threads reach them only by posting work. Each finished read feeds the decoder,
 * hands its frames to the handlers and asks for the next read; each finished write starts the next
 * one in the queue.
 */
#include "link.h"

#include <termios.h>

#include <chrono>

#include "klv_common.h"

namespace klv {
namespace {

constexpr int kConnectSliceMs = 50;
constexpr int kFlowResumeMs = 250;

}  // namespace

Link::Link() = default;

Link::~Link() { Stop(); }

std::unique_ptr<Link> Link::ConnectTcp(const std::string& host, const std::string& port,
                                       int timeoutMs, int& error,
                                       const std::function<bool()>& stop) {
    std::unique_ptr<Link> link(new Link());
    asio::error_code ec;
    asio::ip::tcp::resolver resolver(link->io);
    // The name lookup blocks. `timeoutMs` and `stop` apply to the connect that follows it.
    const auto endpoints = resolver.resolve(host, port, ec);
    if (ec) {
        error = KLV_E_CONNECT;
        return nullptr;
    }
    link->tcp = std::make_unique<asio::ip::tcp::socket>(link->io);
    // would_block marks a connect not finished yet. If time runs out or `stop` says so, the mark
    // is still there, and being an error code it takes the failure path below.
    asio::error_code connectResult = asio::error::would_block;
    asio::async_connect(*link->tcp, endpoints,
                        [&](const asio::error_code& e, const asio::ip::tcp::endpoint&) {
                            connectResult = e;
                        });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (connectResult == asio::error::would_block && std::chrono::steady_clock::now() < until &&
           !(stop && stop()))
        link->io.run_for(std::chrono::milliseconds(kConnectSliceMs));
    if (connectResult) {
        error = KLV_E_CONNECT;
        return nullptr;
    }
    link->tcp->set_option(asio::ip::tcp::no_delay(true), ec);
    // run_for leaves the io_context stopped once it runs out of work. Without the restart,
    // io.run() in Start would return at once.
    link->io.restart();
    return link;
}

std::unique_ptr<Link> Link::OpenSerial(const std::string& path, const SerialSettings& settings,
                                       int& error) {
    std::unique_ptr<Link> link(new Link());
    link->serial = std::make_unique<asio::serial_port>(link->io);
    asio::error_code ec;
    link->serial->open(path, ec);
    if (!ec) {
        const AsioSerialOptions o = ToAsioOptions(settings);
        link->serial->set_option(o.baud, ec);
        // Each option is set only while `ec` is clear, as a later success would wipe out an
        // earlier failure.
        if (!ec) link->serial->set_option(o.size, ec);
        if (!ec) link->serial->set_option(o.parity, ec);
        if (!ec) link->serial->set_option(o.stop, ec);
        if (!ec) link->serial->set_option(o.flow, ec);
    }
    if (ec) {
        error = KLV_E_CONNECT;
        return nullptr;
    }
    link->escapeFlow = settings.flow == 'S';
    if (link->escapeFlow) link->flowTimer = std::make_unique<asio::steady_timer>(link->io);
    return link;
}

// Handlers are stored before the thread exists, and they run on that thread. The first read is
// posted rather than started here, so that all port work happens there.
void Link::Start(Handlers h) {
    handlers = std::move(h);
    asio::post(io, [this] {
        ReadMore();
        if (flowTimer) WatchFlow();
    });
    thread = std::thread([this] {
        // Keeps io.run() going when no operation is pending, for instance after a failure, until
        // Stop ends it.
        auto guard = asio::make_work_guard(io);
        io.run();
    });
}

void Link::Send(std::vector<uint8_t> bytes) {
    if (escapeFlow) bytes = EscapeFlowBytes(bytes);
    asio::post(io, [this, b = std::move(bytes)]() mutable {
        if (failed) return;
        writes.push_back(std::move(b));
        // Only a frame that finds the queue empty starts a write; later ones are picked up when
        // the write before them completes. Two async_write calls at once could mix their bytes.
        if (writes.size() == 1) WriteNext();
    });
}

// The thread is joined before the ports are closed, so nothing uses them meanwhile. Not to be
// called from a handler: the thread would have to join itself.
void Link::Stop() {
    io.stop();
    if (thread.joinable()) thread.join();
    asio::error_code ec;
    if (tcp) tcp->close(ec);
    if (serial) serial->close(ec);
}

void Link::DropPartialFrame() {
    asio::post(io, [this] {
        decoder = FrameDecoder();
        insideFrame = false;
    });
}

void Link::Fail() {
    if (failed) return;
    failed = true;
    // The queue stays as it is: a write in progress still uses its front.
    if (handlers.onClosed) handlers.onClosed();
}

void Link::ReadMore() {
    auto onRead = [this](const asio::error_code& ec, size_t n) {
        if (ec) {
            if (ec != asio::error::operation_aborted) Fail();
            return;
        }
        ++reads;
        if (escapeFlow) n = unescaper.Apply(readBuffer, n);
        if (handlers.onData) handlers.onData(n);
        decoder.Feed(readBuffer, n);
        Frame frame;
        bool seqKnown = false;
        // One read can bring several frames or only part of one, so the decoder is emptied until
        // it has nothing more to give.
        for (;;) {
            const FrameDecoder::Result r = decoder.Next(frame, seqKnown);
            if (r == FrameDecoder::Result::None) break;
            if (r == FrameDecoder::Result::Damaged) {
                if (handlers.onDamaged) handlers.onDamaged(frame.seq);
                continue;
            }
            handlers.onFrame(frame, r == FrameDecoder::Result::Good, seqKnown);
        }
        insideFrame = decoder.Buffered() > 1;
        ReadMore();
    };
    if (tcp)
        tcp->async_read_some(asio::buffer(readBuffer), onRead);
    else
        serial->async_read_some(asio::buffer(readBuffer), onRead);
}

void Link::WriteNext() {
    auto onWritten = [this](const asio::error_code& ec, size_t) {
        if (ec) {
            if (ec != asio::error::operation_aborted) Fail();
            return;
        }
        if (failed) return;  // the link went down while this write was on its way
        writes.pop_front();
        if (!writes.empty()) WriteNext();
    };
    if (tcp)
        asio::async_write(*tcp, asio::buffer(writes.front()), onWritten);
    else
        asio::async_write(*serial, asio::buffer(writes.front()), onWritten);
}

void Link::WatchFlow() {
    // If no read completes between two looks, 250 ms apart, while writes are still queued, the
    // output is taken as stuck.
    readsAtLastLook = reads;
    flowTimer->expires_after(std::chrono::milliseconds(kFlowResumeMs));
    flowTimer->async_wait([this](const asio::error_code& ec) {
        if (ec || failed) return;
        if (reads == readsAtLastLook && !writes.empty()) RestartOutput();
        WatchFlow();
    });
}

void Link::RestartOutput() {
    // The kernel restarts output stopped by a received XOFF when XON/XOFF
    // is switched off (TCOON undoes only its own TCOOFF); then it goes on.
    const int fd = serial->native_handle();
    termios t{};
    if (::tcgetattr(fd, &t) != 0 || !(t.c_iflag & IXON)) return;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON);
    ::tcsetattr(fd, TCSANOW, &t);
    t.c_iflag |= IXON;
    ::tcsetattr(fd, TCSANOW, &t);
}

}  // namespace klv
