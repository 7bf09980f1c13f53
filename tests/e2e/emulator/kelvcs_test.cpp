// libkelvcs against kelvor-emulator over TCP loopback: named requests, named
// values, pipelining, device errors, time-outs, a closed link, a noisy line
// and peeks in pieces on a line that damages answers.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <map>

#include "devices/image_file.h"
#include "support/emulator_harness.h"

namespace {

// Exercises libkelvcs end to end: the fixture writes a patterned image and a header file, runs the
// emulator on them and opens a device. The tests then post peeks by absolute address and compare
// the returned hex with the same place in the image. Fault options given to the emulator decide
// which statuses or retries a test must see. The emulator has to be ready before the library opens
// the device, since its port is known only from the ready line, and `device` must be set before
// PostPeek is called. ReadBlocks carries the window of requests and the retries that the
// damaged-line tests depend on.
constexpr uint32_t kStart = 0x100000;
// 64 * 1024 is 0x10000, so valid addresses run from 0x100000 to 0x10FFFF and kStart + kImageSize
// is the first one outside.
constexpr size_t kImageSize = 64 * 1024;

class KelvcsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion here skips the test body but not TearDown, which is why TearDown
        // checks `api` as well as `handle`.
        api = Kelvcs();
        ASSERT_NE(api, nullptr) << "libkelvcs.so or one of its entry points is missing";
        image = PatternImage(kImageSize);
        WriteBytes(dir.File("fm.bin"), image);
        WriteText(dir.File("fm.hdr"), "Sklep \"Pod Żółwiem\"\r\nŁódź, ul. Długa 5\r\n");
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the handle goes while the emulator is still
        // there, unless the test has reset it itself.
        if (api && handle) api->KLV_DestroyDeviceHandle(handle);
    }

    // Starts the emulator serving the image with `extra` options and opens
    // it over TCP, or over the serial line `com` mapped to a pty.
    void Start(std::vector<std::string> extra, const char* com = nullptr) {
        std::vector<std::string> args = {"--image", dir.File("fm.bin"), "--header", dir.File("fm.hdr"),
                                         "--start-address", std::to_string(kStart)};
        if (com) {
            // Made before the emulator, as the path of its device end goes into the arguments.
            pty = std::make_unique<PtyPair>(dir);
            ASSERT_TRUE(pty->Ready());
            args.insert(args.end(), {"--serial", pty->Device()});
        } else {
            // Port 0 has the system pick a free port; the real one is read back through
            // emulator->Port().
            args.insert(args.end(), {"--listen", "127.0.0.1:0"});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        emulator = std::make_unique<EmulatorProcess>(args);
        ASSERT_TRUE(emulator->Ready());
        handle = api->KLV_CreateDeviceHandle(com ? KLV_DEVICE_SERIAL : KLV_DEVICE_TCP);
        ASSERT_NE(handle, nullptr);
        if (com) {
            // The variable maps the name COM4 to the pty, so `com` has to name COM4. It is set
            // before the port parameter and removed only after the open, so that later opens don't
            // find it.
            wxSetEnv(wxS("KELVORRO_COM4"), wxString::FromUTF8(pty->Host()));
            api->KLV_SetDeviceParam(handle, KLV_PARAM_SERIAL, com);
        } else {
            api->KLV_SetDeviceParam(handle, KLV_PARAM_HOST, "127.0.0.1");
            api->KLV_SetDeviceParam(handle, KLV_PARAM_PORT, emulator->Port().c_str());
        }
        device = api->KLV_OpenDevice(handle);
        wxUnsetEnv(wxS("KELVORRO_COM4"));
        // With no device to ask, the reason for a failed open is read from the handle.
        ASSERT_NE(device, nullptr) << api->KLV_GetError(handle);
    }

    // Posts one peek of 256 bytes and returns without waiting for it; the caller destroys the
    // request. The address is absolute and goes as decimal text: 0x100100 is pushed as "1048832".
    KLV_REQUEST PostPeek(uint32_t address) {
        KLV_REQUEST r = api->KLV_CreateRequest(device, "!peekmem");
        EXPECT_NE(r, nullptr);
        api->KLV_PushRequestParam(r, "id", "1");
        api->KLV_PushRequestParam(r, "ln", "256");
        api->KLV_PushRequestParam(r, "of", std::to_string(address).c_str());
        EXPECT_EQ(api->KLV_PostRequest(r, 0), KLV_OK);
        return r;
    }

    std::string Value(KLV_REQUEST r, const char* name) {
        char buffer[4096];
        return api->KLV_GetResponseValue(r, name, buffer, sizeof buffer) == KLV_OK ? buffer : "<none>";
    }

    // Turns a device address back into an image offset: 0x100200 gives the bytes from 0x200 on.
    // The caller keeps address and length inside the image.
    std::string Expected(uint32_t address, size_t length = 256) {
        return Hex(image.data() + (address - kStart), length);
    }

    // Reads the blocks the way a reader does: up to 10 in flight, each failed
    // or timed-out block posted again, at most 6 attempts per block.
    std::map<uint32_t, std::string> ReadBlocks(const std::vector<uint32_t>& addresses, int timeoutMs) {
        // A block not yet read is either still to be taken, in `retry` or in `inFlight`. The
        // addresses have to be distinct, because the loop ends by comparing the size of `got` with
        // theirs.
        std::map<uint32_t, std::string> got;
        std::map<KLV_REQUEST, uint32_t> inFlight;
        std::map<uint32_t, int> attempts;
        size_t next = 0;
        std::vector<uint32_t> retry;
        while (got.size() < addresses.size()) {
            while (inFlight.size() < 10 && (!retry.empty() || next < addresses.size())) {
                uint32_t a;
                if (!retry.empty()) {
                    a = retry.back();
                    retry.pop_back();
                } else {
                    a = addresses[next++];
                }
                // Counted before posting, so the seventh attempt at a block gives up. The caller
                // gets a map with blocks missing and must check its size.
                if (++attempts[a] > 6) return got;
                inFlight[PostPeek(a)] = a;
            }
            // The wait serves only to sleep until something may have arrived; its result is not
            // used, as the loop below takes whatever has completed, in any order. `inFlight` can't
            // be empty here: while a block is missing, the loop above posts at least one when
            // nothing is on its way.
            KLV_REQUEST any = inFlight.begin()->first;
            api->KLV_WaitForRequestCompleted(any, timeoutMs);
            while (KLV_REQUEST r = api->KLV_GetNextResponse(device)) {
                const uint32_t a = inFlight.at(r);
                // Removed before the request is destroyed, so that the wait above is not given a
                // request that is gone.
                inFlight.erase(r);
                if (api->KLV_GetRequestStatus(r) == KLV_OK)
                    got[a] = Value(r, "dt");
                else
                    retry.push_back(a);
                api->KLV_DestroyRequest(r);
            }
        }
        return got;
    }

    const KelvcsApi* api = nullptr;
    // Declared before `pty` and `emulator`, hence destroyed after them, when their files are no
    // longer needed.
    TempDir dir;
    std::vector<uint8_t> image;
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<EmulatorProcess> emulator;
    KLV_HANDLE handle = nullptr;
    KLV_DEVICE device = nullptr;
};

// Has SaveImage write the pattern and the emulator serve the saved file; the peek must still give
// the plain bytes. Start is not used because it passes the raw fm.bin as the image.
TEST_F(KelvcsTest, ServesAnEncipheredImageFile) {
    FMBlob blob;
    ASSERT_TRUE(blob.Allocate(image.size()));
    std::copy(image.begin(), image.end(), blob.data());
    const wxString folder = wxString::FromUTF8(dir.File("saved").c_str());
    ASSERT_TRUE(wxMkdir(folder));
    ASSERT_EQ(0, SaveImage(folder, wxS("ABC 1"), 0, blob, wxS("SKLEP\n"), wxS("ZentoEV")));
    // The name handed to SaveImage, blank included, becomes the file name with ".fm" added.
    const std::string saved = dir.File("saved/ABC 1.fm");
    emulator = std::make_unique<EmulatorProcess>(std::vector<std::string>{
        "--image", saved, "--start-address", std::to_string(kStart), "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(emulator->Ready());
    handle = api->KLV_CreateDeviceHandle(KLV_DEVICE_TCP);
    api->KLV_SetDeviceParam(handle, KLV_PARAM_HOST, "127.0.0.1");
    api->KLV_SetDeviceParam(handle, KLV_PARAM_PORT, emulator->Port().c_str());
    device = api->KLV_OpenDevice(handle);
    ASSERT_NE(device, nullptr);
    KLV_REQUEST r = PostPeek(kStart + 0x1000);
    ASSERT_EQ(KLV_OK, api->KLV_WaitForRequestCompleted(r, 10000));
    EXPECT_EQ(Expected(kStart + 0x1000), Value(r, "dt"));
    api->KLV_DestroyRequest(r);
}

}  // namespace

TEST_F(KelvcsTest, HeaderIdentityStatusAndPipelinedMemory) {
    Start({"--model", "ZENTO 1.03", "--version", "2.05", "--reorder"});
    KLV_REQUEST r = api->KLV_CreateRequest(device, "hdrget");
    api->KLV_PostRequest(r, 0);
    ASSERT_EQ(api->KLV_WaitForRequestCompleted(r, 5000), KLV_OK);
    // The file holds UTF-8 with CRLF after both lines; the answer is windows-1250 with a single LF
    // between them and nothing after the last.
    EXPECT_EQ(Value(r, "tx"), Utf8ToCp1250("Sklep \"Pod Żółwiem\"\nŁódź, ul. Długa 5"));
    api->KLV_DestroyRequest(r);

    r = api->KLV_CreateRequest(device, "sid");
    api->KLV_PostRequest(r, 0);
    ASSERT_EQ(api->KLV_WaitForRequestCompleted(r, 5000), KLV_OK);
    EXPECT_EQ(Value(r, "nm"), "ZENTO 1.03");
    EXPECT_EQ(Value(r, "vr"), "2.05");
    EXPECT_EQ(Value(r, "xx"), "<none>");
    // "ZENTO 1.03" needs 11 bytes with its terminator, so 4 must give an error and not a shortened
    // name.
    char small[4];
    EXPECT_EQ(api->KLV_GetResponseValue(r, "nm", small, sizeof small), KLV_E_BUFFER);
    api->KLV_DestroyRequest(r);

    // Starting at -1 makes a call that returns KLV_OK without writing the status fail the next
    // check.
    int status = -1, detail = -1;
    EXPECT_EQ(api->KLV_GetPrnDeviceStatus(device, 1, &status, &detail), KLV_OK);
    EXPECT_EQ(status, 0);

    // The whole image, 65536 / 256 = 256 blocks. With --reorder the answers are matched by
    // request, not by order of posting.
    std::vector<uint32_t> addresses;
    for (uint32_t a = kStart; a < kStart + kImageSize; a += 256) addresses.push_back(a);
    const auto got = ReadBlocks(addresses, 5000);
    ASSERT_EQ(got.size(), addresses.size());
    for (uint32_t a : addresses) EXPECT_EQ(got.at(a), Expected(a)) << a;
}

TEST_F(KelvcsTest, DeviceErrorsWrongLengthAndTimeOut) {
    // Each fault is bound to the peek of one address, so the three don't disturb each other. In
    // ":2:0x430010" the 2 is how many times the peek fails and the rest is the status: two peeks
    // fail, the third passes.
    Start({"--fail", "!peekmem@0x100100:2:0x430010", "--wrong-length", "!peekmem@0x100200",
           "--no-answer", "!peekmem@0x100300", "--printer-status", "2"});
    int status = -1, detail = -1;
    EXPECT_EQ(api->KLV_GetPrnDeviceStatus(device, 1, &status, &detail), KLV_OK);
    EXPECT_EQ(status, 2);

    for (int expected : {0x430010, 0x430010, KLV_OK}) {
        KLV_REQUEST r = PostPeek(kStart + 0x100);
        EXPECT_EQ(api->KLV_WaitForRequestCompleted(r, 5000), expected);
        api->KLV_DestroyRequest(r);
    }
    EXPECT_EQ(std::string(api->KLV_GetErrorString(0x430010, "pl")), Utf8ToCp1250("Urządzenie zajęte"));

    KLV_REQUEST r = PostPeek(kStart + 0x200);
    ASSERT_EQ(api->KLV_WaitForRequestCompleted(r, 5000), KLV_OK);
    // A block one byte short still completes with KLV_OK, so checking the length is left to
    // whoever reads the value.
    EXPECT_EQ(Value(r, "dt"), Expected(kStart + 0x200, 255));
    api->KLV_DestroyRequest(r);

    // Set on the handle while the device is already open, and must hold for the next request. At
    // 300 it ends the request long before the wait of 10000 does.
    const int timeout = 300;
    ASSERT_EQ(api->KLV_SetDeviceParam(handle, KLV_PARAM_TIMEOUT, &timeout), KLV_OK);
    r = PostPeek(kStart + 0x300);
    // This address gets no answer, so the check can't race with one arriving.
    EXPECT_EQ(api->KLV_GetRequestStatus(r), KLV_E_PENDING);
    EXPECT_EQ(api->KLV_WaitForRequestCompleted(r, 10000), KLV_E_TIMEOUT);
    EXPECT_EQ(std::string(api->KLV_GetErrorString(KLV_E_TIMEOUT, "pl")),
              Utf8ToCp1250("Przekroczono czas oczekiwania na odpowiedź urządzenia"));
    api->KLV_DestroyRequest(r);

    // The short time-out is still in force, so the refusal has to come back within it.
    r = PostPeek(kStart + kImageSize);  // past the memory
    EXPECT_EQ(api->KLV_WaitForRequestCompleted(r, 5000), KLV_S_ADDRESS);
    api->KLV_DestroyRequest(r);
}

// A dropped link is brought back and the request goes on over the new one;
// a device gone for good fails it once the reconnect time is over.
TEST_F(KelvcsTest, ClosedLinkAndNoDevice) {
    Start({"--close-after", "1"});
    KLV_REQUEST first = PostPeek(kStart);
    EXPECT_EQ(api->KLV_WaitForRequestCompleted(first, 5000), KLV_OK);
    // Goes to the same device although the emulator closed the link after one request; the test
    // reopens nothing. The address differs from the first, so a stale answer would show.
    KLV_REQUEST second = PostPeek(kStart + 256);
    EXPECT_EQ(api->KLV_WaitForRequestCompleted(second, 5000), KLV_OK);
    EXPECT_EQ(Value(second, "dt"), Expected(kStart + 256));
    api->KLV_DestroyRequest(first);
    api->KLV_DestroyRequest(second);

    const int reconnect = 500;
    api->KLV_SetDeviceParam(handle, KLV_PARAM_RECONNECT, &reconnect);
    // Copied while the emulator object exists, for the attempt to connect after it has stopped.
    const std::string port = emulator->Port();
    emulator.reset();
    KLV_REQUEST orphan = PostPeek(kStart);
    EXPECT_EQ(api->KLV_WaitForRequestCompleted(orphan, 10000), KLV_E_CLOSED);
    EXPECT_EQ(std::string(api->KLV_GetErrorString(KLV_E_CLOSED, "pl")),
              Utf8ToCp1250("Połączenie z urządzeniem zostało przerwane"));
    api->KLV_DestroyRequest(orphan);

    // Nothing listens on the port of a stopped emulator.
    KLV_HANDLE h = api->KLV_CreateDeviceHandle(KLV_DEVICE_TCP);
    api->KLV_SetDeviceParam(h, KLV_PARAM_HOST, "127.0.0.1");
    api->KLV_SetDeviceParam(h, KLV_PARAM_PORT, port.c_str());
    // A failed open leaves the handle usable: the error is read from it and it still has to be
    // destroyed.
    EXPECT_EQ(api->KLV_OpenDevice(h), nullptr);
    EXPECT_EQ(api->KLV_GetError(h), KLV_E_CONNECT);
    EXPECT_EQ(std::string(api->KLV_GetErrorString(api->KLV_GetError(h), "pl")),
              Utf8ToCp1250("Nie można otworzyć połączenia z urządzeniem"));
    api->KLV_DestroyDeviceHandle(h);
}

TEST_F(KelvcsTest, GarbageCorruptedAndLostFramesAreRecoveredByRetries) {
    // These faults go by count, not by address, so a block that failed can come through at a later
    // attempt.
    Start({"--garbage-every", "2", "--corrupt-every", "5", "--drop-every", "7", "--reorder"});
    // A lost answer costs one whole time-out, so it is cut to half of the 1000 that ReadBlocks
    // waits at a time.
    const int timeout = 500;
    api->KLV_SetDeviceParam(handle, KLV_PARAM_TIMEOUT, &timeout);
    std::vector<uint32_t> addresses;
    for (uint32_t a = kStart; a < kStart + 64 * 256; a += 256) addresses.push_back(a);
    const auto got = ReadBlocks(addresses, 1000);
    ASSERT_EQ(got.size(), addresses.size());
    for (uint32_t a : addresses) EXPECT_EQ(got.at(a), Expected(a)) << a;
}

TEST_F(KelvcsTest, XonXoffSerialLineWithDamagedFrames) {
    if (!PtyPair::SocatAvailable()) GTEST_SKIP() << "socat is not installed";
    // Speed and flow control are given twice, as emulator options and in the port text, where "S"
    // goes with --xonxoff; keep the two in step.
    Start({"--speed", "38400", "--xonxoff", "--corrupt-every", "4", "--garbage-every", "3"},
          "COM4,38400,8,N,2,S,");
    const int timeout = 500;
    api->KLV_SetDeviceParam(handle, KLV_PARAM_TIMEOUT, &timeout);
    std::vector<uint32_t> addresses;
    for (uint32_t a = kStart; a < kStart + 32 * 256; a += 256) addresses.push_back(a);
    const auto got = ReadBlocks(addresses, 1000);
    ASSERT_EQ(got.size(), addresses.size());
    for (uint32_t a : addresses) EXPECT_EQ(got.at(a), Expected(a)) << a;

    // An unmapped port name and a port whose line cannot be opened.
    KLV_HANDLE h = api->KLV_CreateDeviceHandle(KLV_DEVICE_SERIAL);
    api->KLV_SetDeviceParam(h, KLV_PARAM_SERIAL, "PRN,9600,8,N,1,N,");
    EXPECT_EQ(api->KLV_OpenDevice(h), nullptr);
    EXPECT_EQ(api->KLV_GetError(h), KLV_E_PARAMS);
    // COM5 is mapped, but to a path that nothing creates: the name is accepted and the open itself
    // fails, hence KLV_E_CONNECT instead of KLV_E_PARAMS. The same handle takes a new port after
    // the first failure.
    wxSetEnv(wxS("KELVORRO_COM5"), wxString::FromUTF8(dir.File("missing")));
    api->KLV_SetDeviceParam(h, KLV_PARAM_SERIAL, "COM5,9600,8,N,1,N,");
    EXPECT_EQ(api->KLV_OpenDevice(h), nullptr);
    wxUnsetEnv(wxS("KELVORRO_COM5"));
    EXPECT_EQ(api->KLV_GetError(h), KLV_E_CONNECT);
    api->KLV_DestroyDeviceHandle(h);
}

// On a line that damages every second answer a peek goes in pieces: a piece
// of the wrong length has the block asked again whole, so every block holds
// exactly the device's bytes, and a status met by a piece mid-block (an
// address only a piece asks) reaches the reader as the block's.
TEST_F(KelvcsTest, DamagingLinePeeksInPieces) {
    // Both addresses lie 0x80 into a block, while the peeks posted here start at multiples of
    // 0x100, so a fault is met only when a piece starts there.
    Start({"--corrupt-every", "2", "--wrong-length", "!peekmem@0x101080", "--fail", "!peekmem@0x104080:1:0x430010"});
    std::vector<uint32_t> addresses;
    // Stops at 0x103FFF, so the single failure at 0x104080 is left for the peeks below.
    for (uint32_t a = kStart; a < kStart + 64 * 256; a += 256) addresses.push_back(a);
    const auto got = ReadBlocks(addresses, 5000);
    ASSERT_EQ(got.size(), addresses.size());
    for (uint32_t a : addresses) EXPECT_EQ(got.at(a), Expected(a)) << a;

    for (int expected : {0x430010, KLV_OK}) {
        KLV_REQUEST r = PostPeek(kStart + 0x4000);
        EXPECT_EQ(api->KLV_WaitForRequestCompleted(r, 5000), expected);
        if (expected == KLV_OK) {
            EXPECT_EQ(Value(r, "dt"), Expected(kStart + 0x4000));
        }
        api->KLV_DestroyRequest(r);
    }
}
