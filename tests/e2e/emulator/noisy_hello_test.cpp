// Opening a device over a noisy TCP link: a hello or its answer damaged on
// the way is said again, so each library opens and gets a short answer,
// whatever the noise hits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/emulator_harness.h"

namespace {

// One byte in 100 flipped, lost or doubled, both ways.
constexpr const char* kNoise = "100";
// Each seed places the noise differently; twelve seeds for three libraries make 36 emulator runs.
constexpr int kSeeds = 12;

// Pairs a library with a function that hides its interface, so one loop can test them all.
struct Library {
    const char* name;
    // Opens the device at port, asks for its identity; true when both worked.
    std::function<bool(const std::string& port)> openAndAsk;
};

// The chain of && stops at the first step that fails, while the request and the handle are
// destroyed either way. "ZENTO" is what the emulator answers when the command line gives no name.
bool ViaKelvcs(const std::string& port) {
    const KelvcsApi* api = Kelvcs();
    KLV_HANDLE h = api->KLV_CreateDeviceHandle(KLV_DEVICE_TCP);
    api->KLV_SetDeviceParam(h, KLV_PARAM_HOST, "127.0.0.1");
    api->KLV_SetDeviceParam(h, KLV_PARAM_PORT, port.c_str());
    KLV_DEVICE device = api->KLV_OpenDevice(h);
    bool ok = false;
    if (device) {
        KLV_REQUEST r = api->KLV_CreateRequest(device, "sid");
        char name[64] = {};
        ok = api->KLV_PostRequest(r, 0) == KLV_OK && api->KLV_WaitForRequestCompleted(r, 20000) == KLV_OK &&
             api->KLV_GetResponseValue(r, "nm", name, sizeof name) == KLV_OK && std::string(name) == "ZENTO";
        api->KLV_DestroyRequest(r);
    }
    api->KLV_DestroyDeviceHandle(h);
    return ok;
}

bool ViaKelvor(const std::string& port) {
    const KelvorApi* api = Kelvor();
    // The handle exists before the open, so it is destroyed below even when no device came of it.
    KLV_HANDLE h = api->KLV_CreateDeviceHandle(KLV_DEVICE_TCP);
    api->KLV_SetDeviceParam(h, KLV_PARAM_HOST, "127.0.0.1");
    api->KLV_SetDeviceParam(h, KLV_PARAM_PORT, port.c_str());
    KLV_DEVICE device = api->KLV_OpenDevice(h);
    bool ok = false;
    if (device) {
        KLV_REQUEST r = api->KLV_CreateRequest(device, 501);
        // Starts at 0, so a pop that wrote nothing could not pass for the expected 1.
        uint8_t model = 0;
        ok = api->KLV_PostRequest(r, 0) == KLV_OK && api->KLV_WaitForRequestCompleted(r, 20000) == KLV_OK &&
             api->KLV_PopResponseValueByte(r, &model) == KLV_OK && model == 1;
        api->KLV_DestroyRequest(r);
    }
    api->KLV_DestroyDeviceHandle(h);
    return ok;
}

bool ViaSolvar(const std::string& port) {
    const SolvarApi* api = Solvar();
    bool ok = api->Port_Open(("127.0.0.1:" + port).c_str(), 115200) == 0;
    const char* name = nullptr;
    const char* version = nullptr;
    // `ok &&` keeps the identity call from running on a port that did not open, and the texts are
    // used only after it returned 0.
    ok = ok && api->LBIDRQ(&name, &version) == 0 && std::string(name) == "ZENTO";
    // This library has no handle to drop, so the port is closed on failure too; the next seed
    // needs to open it afresh.
    api->Port_Close();
    return ok;
}

}  // namespace

TEST(NoisyHello, EachLibraryOpensOverANoisyTcpLink) {
    // Checked once here, because the three functions use these pointers without looking.
    ASSERT_TRUE(Kelvcs() && Kelvor() && Solvar()) << "a driver library or an entry point is missing";
    TempDir dir;
    const std::vector<uint8_t> image = PatternImage(4096);
    WriteBytes(dir.File("fm.bin"), image);
    const Library libraries[] = {{"libkelvcs", ViaKelvcs}, {"libkelvor", ViaKelvor}, {"service library", ViaSolvar}};
    for (const Library& library : libraries) {
        for (int seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE(std::string(library.name) + ", seed " + std::to_string(seed));
            EmulatorProcess emu({"--listen", "127.0.0.1:0", "--image", dir.File("fm.bin"), "--noise", kNoise,
                                 "--seed", std::to_string(seed)});
            ASSERT_TRUE(emu.Ready());
            // A failed seed is recorded and the rest still run; the trace names the library and
            // the seed.
            EXPECT_TRUE(library.openAndAsk(emu.Port()));
        }
    }
}
