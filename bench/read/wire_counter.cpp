/*
 * Sits between a reader and the device as a loopback TCP relay and adds up the bytes passing each
 * way. The constructor binds a free port and starts one thread, which waits for the reader, then
 * connects to the device and copies until either side closes or the destructor sets stop. The
 * counters are atomic, so they can be read while the relay runs.
 */
#include "wire_counter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int ConnectTo(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

WireCounter::WireCounter(const std::string& device) : devicePort(device) {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // The port in the address is still 0, so bind picks a free one and getsockname reads it back.
    // On failure port stays empty and no thread starts.
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        return;
    port = std::to_string(ntohs(a.sin_port));
    thread = std::thread([this] { Relay(); });
}

WireCounter::~WireCounter() {
    stop = true;
    // The thread polls the listener, so it has to end before the descriptor is closed. Its polls
    // time out after 100 ms to look at stop.
    if (thread.joinable()) thread.join();
    if (listener >= 0) close(listener);
}

void WireCounter::Relay() {
    pollfd waiting{listener, POLLIN, 0};
    while (!stop && poll(&waiting, 1, 100) <= 0) {
    }
    if (stop) return;
    const int host = accept(listener, nullptr, nullptr);
    const int device = ConnectTo(static_cast<uint16_t>(std::stoi(devicePort)));
    char buffer[16384];
    while (!stop && host >= 0 && device >= 0) {
        pollfd fds[2] = {{host, POLLIN, 0}, {device, POLLIN, 0}};
        if (poll(fds, 2, 100) <= 0) continue;
        bool closed = false;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                closed = true;
                break;
            }
            (i == 0 ? fromHost : fromDevice) += static_cast<uint64_t>(n);
            const int to = i == 0 ? device : host;
            // write may accept fewer than n bytes, so the rest is offered again from where it
            // stopped.
            for (ssize_t sent = 0; sent < n;) {
                const ssize_t w = write(to, buffer + sent, static_cast<size_t>(n - sent));
                if (w <= 0) break;
                sent += w;
            }
        }
        if (closed) break;
    }
    if (host >= 0) close(host);
    if (device >= 0) close(device);
}
