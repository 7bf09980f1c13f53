#pragma once
// A TCP relay between a reader and the emulator that counts the bytes the
// device sends, so the line use of a read can be measured from outside.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class WireCounter {
public:
    // Listens on 127.0.0.1 (Port()) and relays one connection to devicePort.
    explicit WireCounter(const std::string& devicePort);
    ~WireCounter();
    const std::string& Port() const { return port; }
    uint64_t DeviceBytes() const { return fromDevice.load(); }
    uint64_t HostBytes() const { return fromHost.load(); }

private:
    void Relay();

    std::string devicePort;
    std::string port;
    int listener = -1;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> fromDevice{0}, fromHost{0};
    std::thread thread;
};
