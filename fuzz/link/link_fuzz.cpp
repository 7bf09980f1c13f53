// The host side of the link against a device that says anything: after a
// good hello answer, the input goes to the library as the device's bytes
// while three requests are in flight, then the device hangs up. Whatever
// finishes is taken apart as the readers take answers. No crash, no hang,
// and every request ends.
#include <asio.hpp>

#include <cstdlib>
#include <thread>

#include "devices/kelvor_values.h"
#include "devices/device_answers.h"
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

// Plays the device for one connection: answers the hello, sends `bytes` in
// pieces of `chunk`, and closes.
void Play(Device& d, const uint8_t* bytes, size_t size, size_t chunk) {
    asio::ip::tcp::socket s(d.io);
    asio::error_code ec;
    d.acceptor.accept(s, ec);
    if (ec) return;
    klv::FrameDecoder decoder;
    klv::Frame f;
    bool seqKnown = false;
    while (decoder.Next(f, seqKnown) != klv::FrameDecoder::Result::Good) {
        uint8_t buf[256];
        const size_t n = s.read_some(asio::buffer(buf), ec);
        if (ec) return;
        decoder.Feed(buf, n);
    }
    f.type = klv::FrameType::HelloAnswer;
    std::vector<uint8_t> hello;
    klv::EncodeFrame(f, hello);
    asio::write(s, asio::buffer(hello), ec);
    for (size_t pos = 0; pos < size && !ec; pos += chunk)
        asio::write(s, asio::buffer(bytes + pos, std::min(chunk, size - pos)), ec);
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
