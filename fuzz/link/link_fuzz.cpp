// The host side of the link against a device that says anything: after a
// good hello answer, the input goes to the library as the device's bytes
// while three requests are in flight, then the device hangs up. Answers in
// the input that name requests 1..3 are stamped with the head of the request
// they name (the session's tag and numbers are random), so they reach it. Whatever
// finishes is taken apart as the readers take answers. No crash, no hang,
// and every request ends.
#include <asio.hpp>

#include <cstdlib>
#include <thread>

#include "devices/kelvor_values.h"
#include "devices/read_limits.h"
#include "crc32.h"
#include "frame.h"
#include "kelvor.h"

// libkelvor's entry points, built into this program.
#define KELVOR_BUILT_IN(ret, name, params) extern "C" ret name params;
KELVOR_ENTRY_POINTS(KELVOR_BUILT_IN)
#undef KELVOR_BUILT_IN

namespace {

struct Device {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::string port = std::to_string(acceptor.local_endpoint().port());
};

KelvorEntries Entries() {
    KelvorEntries e;
#define KELVOR_FILL(ret, name, params) e.name = &::name;
    KELVOR_ENTRY_POINTS(KELVOR_FILL)
#undef KELVOR_FILL
    return e;
}

uint32_t GetBe(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void PutBe(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Every whole answer frame with a good CRC whose sequence number is 1..3 gets
// the session tag, sequence number and check of that request, and a new CRC.
void Stamp(std::vector<uint8_t>& bytes, const std::vector<klv::Frame>& requests) {
    constexpr size_t kAnswerHead = 17;  // type, tag, sequence, status, check
    for (size_t i = 0; i + klv::kFrameOverhead + kAnswerHead <= bytes.size(); ++i) {
        const uint8_t* p = bytes.data() + i;
        const size_t len = size_t(p[2]) << 8 | p[3];
        if (p[0] != klv::kSync1 || p[1] != klv::kSync2 || (len ^ (size_t(p[4]) << 8 | p[5])) != 0xFFFF ||
            len < kAnswerHead || i + klv::kFrameOverhead + len > bytes.size())
            continue;
        uint8_t* body = bytes.data() + i + 6;
        const uint32_t seq = GetBe(body + 5);
        if (body[0] != 0x11 || klv::Crc32(body, len) != GetBe(body + len) || seq < 1 || seq > requests.size())
            continue;
        const klv::Frame& r = requests[seq - 1];
        PutBe(body + 1, r.session);
        PutBe(body + 5, r.seq);
        PutBe(body + 13, r.crc);
        PutBe(body + len, klv::Crc32(body, len));
    }
}

// Plays the device for one connection: answers the hello, takes the three
// requests, sends `bytes` in pieces of `chunk`, and closes.
void Play(Device& d, const uint8_t* input, size_t size, size_t chunk) {
    asio::ip::tcp::socket s(d.io);
    asio::error_code ec;
    d.acceptor.accept(s, ec);
    if (ec) return;
    klv::FrameDecoder decoder;
    std::vector<klv::Frame> frames;
    auto receive = [&] {
        klv::Frame f;
        bool seqKnown = false;
        while (decoder.Next(f, seqKnown) != klv::FrameDecoder::Result::Good) {
            uint8_t buf[256];
            const size_t n = s.read_some(asio::buffer(buf), ec);
            if (ec) return false;
            decoder.Feed(buf, n);
        }
        frames.push_back(f);
        return true;
    };
    if (!receive()) return;
    klv::Frame hello = frames.back();
    hello.type = klv::FrameType::HelloAnswer;
    std::vector<uint8_t> helloBytes;
    klv::EncodeFrame(hello, helloBytes);
    asio::write(s, asio::buffer(helloBytes), ec);
    frames.clear();
    for (int i = 0; i < 3 && !ec; ++i)
        if (!receive()) return;
    std::vector<uint8_t> bytes(input, input + size);
    Stamp(bytes, frames);
    for (size_t pos = 0; pos < size && !ec; pos += chunk)
        asio::write(s, asio::buffer(bytes.data() + pos, std::min(chunk, size - pos)), ec);
    s.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    s.close(ec);
}

void TakeApart(const KelvorEntries& api, KLV_REQUEST r) {
    wxString header, text;
    TakeKelvorHeader(api, r, header);
    while (api.KLV_GetResponseValueType(r) != 0) {
        uint8_t b;
        uint16_t w;
        int32_t l;
        if (api.KLV_PopResponseValueByte(r, &b) == KLV_OK || api.KLV_PopResponseValueWord(r, &w) == KLV_OK ||
            api.KLV_PopResponseValueLong(r, &l) == KLV_OK)
            continue;
        std::string bytes;
        if (!PopKelvorBytes(api, r, bytes) && !PopKelvorText(api, r, 'N', text)) break;
        uint8_t block[256] = {};
        StoreHexPairs(bytes.c_str(), block, std::min<size_t>(bytes.size() / 2, sizeof block));
        DeviceText(bytes.c_str(), bytes.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Device device;
    static const KelvorEntries api = Entries();
    const size_t chunk = size > 0 ? 1 + data[0] % 64 : 1;
    std::thread player([&] { Play(device, data, size, chunk); });
    KLV_HANDLE h = api.KLV_CreateDeviceHandle(KLV_DEVICE_TCP);
    api.KLV_SetDeviceParam(h, KLV_PARAM_HOST, "127.0.0.1");
    api.KLV_SetDeviceParam(h, KLV_PARAM_PORT, device.port.c_str());
    const int noReconnect = 0;
    api.KLV_SetDeviceParam(h, KLV_PARAM_RECONNECT, &noReconnect);
    KLV_DEVICE dev = api.KLV_OpenDevice(h);
    if (dev) {
        KLV_REQUEST posted[3];
        for (int i = 0; i < 3; ++i) {
            posted[i] = api.KLV_CreateRequest(dev, i == 0 ? 18 : 5000);
            api.KLV_PostRequest(posted[i], 0);
        }
        // The hang-up ends whatever the bytes did not.
        for (KLV_REQUEST r : posted)
            if (api.KLV_WaitForRequestCompleted(r, 10000) == KLV_E_PENDING) std::abort();
        while (KLV_REQUEST r = api.KLV_GetNextResponse(dev)) {
            if (api.KLV_GetRequestStatus(r) == KLV_OK) TakeApart(api, r);
        }
        for (KLV_REQUEST r : posted) api.KLV_DestroyRequest(r);
    }
    api.KLV_DestroyDeviceHandle(h);
    player.join();
    return 0;
}
