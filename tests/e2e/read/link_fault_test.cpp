// Reads through a bad link: dropped connections, a device that resets or is
// restarted, damaged and lost frames, a noisy line, busy answers, a stray
// XOFF, and a cancel while a library call waits. Every read ends 0 with the
// device's exact memory, or non-zero with its message.
#include "read_fixture.h"

#include "devices/link_limits.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Follows a read and runs `action` once when the progress reaches `at`;
// remembers when the action ran and when the read ended.
class ActionMonitor : public ReadMonitor {
public:
    int at = -1;
    std::function<void(ReadWatch&)> action;
    Clock::time_point acted{}, ended{};

    void Follow(ReadWatch& watch) override {
        while (watch.Running()) {
            if (at >= 0 && watch.Progress() >= at && acted == Clock::time_point{}) {
                action(watch);
                acted = Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ended = Clock::now();
    }
    bool Confirm(const wxString&) override { return true; }
};

class LinkFaults : public ::testing::Test {
protected:
    void SetUp() override {
        UseBuiltLibraries();
        memory = SampleMemory();
        WriteBytes(dir.File("memory.bin"), memory);
    }
    std::vector<std::string> Serve(const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {"--image", dir.File("memory.bin"), "--name", "SOLVAR HD"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    TempDir dir;
    std::vector<uint8_t> memory;
};

}  // namespace

// Each fault over TCP and a serial line, through the readers that meet it.
TEST_F(LinkFaults, ReadsRideOutTheFaultWithTheDevicesExactMemory) {
    ASSERT_TRUE(PtyPair::SocatAvailable()) << "socat is needed for the serial reads";
    struct Case {
        const char* name;
        const char* className;
        int32_t protocol;
        bool serial;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"dropped connection", "zentoev", PROTO_KELVOR, false, {"--close-after", "700"}},
        {"device reset", "zentoev", PROTO_KELVOR, false, {"--reset-after", "900", "--reset-pause", "1500"}},
        {"device reset, serial", "vixej", PROTO_CASH, true, {"--model", "9", "--reset-after", "700"}},
        {"device reset, service library", "solvaro", PROTO_SOLVAR, true, {"--reset-after", "900"}},
        {"damaged frames", "zentoev", PROTO_KELVOR, false, {"--corrupt-every", "7"}},
        {"lost frames", "vixej", PROTO_CASH, false, {"--model", "9", "--drop-every", "50"}},
        {"lost frames, service library", "solvaro", PROTO_SOLVAR, true, {"--drop-every", "50"}},
        {"noisy TCP", "zentoev", PROTO_KELVOR, false, {"--noise", "20000", "--seed", "3"}},
        {"noisy serial line", "vixej", PROTO_CASH, true, {"--model", "9", "--noise", "20000", "--seed", "4"}},
        {"noisy serial line, service library", "solvaro", PROTO_SOLVAR, true, {"--noise", "2000", "--seed", "5"}},
        {"stray XOFF", "zentoev", PROTO_KELVOR, true, {"--xonxoff", "--garbage-every", "8"}},
        {"busy four times", "zentoev", PROTO_KELVOR, false, {"--fail", "!peekmem@4096:4"}},
        // The first 20 block requests answered busy: 2-3 s of pauses.
        {"busy at the start", "zentoev", PROTO_KELVOR, false, {"--fail", "!peekmem:20"}},
        {"busy at the start, serial", "zentoev", PROTO_KELVOR, true, {"--fail", "!peekmem:20"}},
        {"busy at the start, numbered requests", "vixej", PROTO_CASH, false, {"--model", "9", "--fail", "5000:20"}},
        {"busy at the start, service library", "solvaro", PROTO_SOLVAR, true, {"--fail", "svcrdmem:20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool xonxoff = std::find(c.options.begin(), c.options.end(), "--xonxoff") != c.options.end();
        const auto line = c.serial ? std::make_unique<SerialLine>(dir) : nullptr;
        ASSERT_TRUE(!line || line->Ready());
        ServedDevice served(Serve(c.options), line.get());
        ASSERT_TRUE(served.Ready());
        const DeviceDescriptor d = served.Descriptor(c.className, c.protocol, xonxoff);
        const auto reader = MakePrinter(d);
        TestMonitor monitor;
        ASSERT_EQ(reader->ReadDevice(monitor, d), 0) << reader->GetErrorText();
        EXPECT_TRUE(ImageBytes(*reader) == memory);
        EXPECT_EQ(reader->GetUniqueNumber(), wxString::FromUTF8(kSampleUnique));
    }
}

// The emulator is stopped in the middle of a read and started again on the
// same port: the read goes on from what it does not hold yet.
TEST_F(LinkFaults, RestartedDeviceGivesTheCleanReadsData) {
    auto emu = std::make_unique<EmulatorProcess>(Serve({"--listen", "127.0.0.1:0"}));
    ASSERT_TRUE(emu->Ready());
    const std::string port = emu->Port();
    const DeviceDescriptor d = TcpDevice("zentoev", PROTO_KELVOR, port);
    ActionMonitor monitor;
    monitor.at = 30;
    monitor.action = [&](ReadWatch&) {
        emu.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        emu = std::make_unique<EmulatorProcess>(Serve({"--listen", "127.0.0.1:" + port}));
    };
    DevZentoEV reader(d, 0);
    ASSERT_EQ(reader.ReadDevice(monitor, d), 0) << reader.GetErrorText();
    ASSERT_TRUE(emu->Ready());
    EXPECT_TRUE(ImageBytes(reader) == memory);
}

// A device busy while the header is asked for (one request at a time) is
// given growing pauses too, and the read then goes on to the whole memory.
TEST_F(LinkFaults, BusyHeaderAnswersArePaused) {
    struct Case {
        const char* className;
        int32_t protocol;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"zentoev", PROTO_KELVOR, {"--fail", "hdrget:5"}},
        {"vixej", PROTO_CASH, {"--model", "9", "--fail", "18:5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        ServedDevice served(Serve(c.options));
        ASSERT_TRUE(served.Ready());
        const DeviceDescriptor d = served.Descriptor(c.className, c.protocol);
        const auto reader = MakePrinter(d);
        TestMonitor monitor;
        const auto start = Clock::now();
        ASSERT_EQ(reader->ReadDevice(monitor, d), 0) << reader->GetErrorText();
        // Five busy answers, the sixth and last attempt answered: pauses of
        // 0.1, 0.2, 0.4, 0.8 and 1.6 s (the rest of the read takes far less).
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(3000));
        EXPECT_TRUE(ImageBytes(*reader) == memory);
    }
}

// Failures that outlast their limits end the read with the library's text:
// a device that stays busy is asked again after growing pauses for 10 s,
// then the read ends.
TEST_F(LinkFaults, FaultsPastTheirLimitsEndWithTheirMessage) {
    ServedDevice served(Serve({"--fail", "!peekmem@4096:*"}));
    ASSERT_TRUE(served.Ready());
    const DeviceDescriptor d = served.Descriptor("zentoev", PROTO_KELVOR);
    DevZentoEV reader(d, 0);
    TestMonitor monitor;
    const auto start = Clock::now();
    EXPECT_EQ(reader.ReadDevice(monitor, d), KLV_S_BUSY);
    EXPECT_EQ(reader.GetErrorText(), wxString::FromUTF8("Urządzenie zajęte"));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kBusyRideOutMs));
}

// A cancel reaches the library in every phase in well under the phase's own
// wait: the hello of a device that never answers, the printer-status call
// (four time-outs long), a block request, and the service library's call.
TEST_F(LinkFaults, CancelReachesTheLibraryInEveryPhase) {
    // Takes connections (the kernel's backlog) but never says anything.
    const int mute = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(mute, reinterpret_cast<sockaddr*>(&addr), len), 0);
    ASSERT_EQ(listen(mute, 4), 0);
    getsockname(mute, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string mutePort = std::to_string(ntohs(addr.sin_port));

    struct Case {
        const char* name;
        const char* className;
        int32_t protocol;
        std::vector<std::string> options;  // empty: the mute port
        int cancelAt;
    };
    const Case cases[] = {
        {"hello", "zentoev", PROTO_KELVOR, {}, 0},
        {"printer status", "zentoev", PROTO_KELVOR, {"--no-answer", "prnstatus:*"}, 0},
        {"block request", "vixej", PROTO_CASH, {"--model", "9", "--no-answer", "5000@4096:*"}, 0},
        {"service library", "solvaro", PROTO_SOLVAR, {"--no-answer", "svcrdmem@4096:*"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EmulatorProcess> emu;
        std::string port = mutePort;
        if (!c.options.empty()) {
            std::vector<std::string> args = c.options;
            args.insert(args.end(), {"--listen", "127.0.0.1:0"});
            emu = std::make_unique<EmulatorProcess>(Serve(args));
            ASSERT_TRUE(emu->Ready());
            port = emu->Port();
        }
        DeviceDescriptor d = TcpDevice(c.className, c.protocol, port);
        if (c.protocol == PROTO_SOLVAR) d.connection = L"COM", d.connectionParams = wxString::FromUTF8("127.0.0.1:" + port + ",115200,8,N,1,N");
        const auto reader = MakePrinter(d);
        ActionMonitor monitor;
        monitor.at = c.cancelAt;
        monitor.action = [](ReadWatch& watch) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));  // well inside the phase
            watch.RequestCancel();
        };
        EXPECT_EQ(reader->ReadDevice(monitor, d), READER_CANCELLED) << reader->GetErrorText();
        EXPECT_EQ(reader->GetErrorText(), wxString::FromUTF8("Przerwano na życzenie użytkownika."));
        EXPECT_LT(monitor.ended - monitor.acted, std::chrono::seconds(1));
    }
    close(mute);
}
