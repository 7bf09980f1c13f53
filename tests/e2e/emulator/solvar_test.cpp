// libSolvarServiceLibrary against kelvor-emulator: the synchronous service
// calls over a socat pty pair, its failures over TCP, and blocks read in
// pieces on a line that damages answers.
#include <gtest/gtest.h>
#include <wx/utils.h>

#include <fstream>

#include "support/emulator_harness.h"

namespace {

// Tests the synchronous service library, whose calls take no handle: one open port serves them
// all, so every test opens it and TearDown closes it for the next. Serve only builds the
// emulator's arguments from the shared image and header; a test adds its link and faults and
// starts the process itself. The image begins at 0x100000, so a block is asked at that base plus
// its offset and compared as hex with the same bytes of the image. Log files, where used, are
// stopped in TearDown too.
class SolvarTest : public ::testing::Test {
protected:
    void SetUp() override {
        api = Solvar();
        ASSERT_NE(api, nullptr) << "libSolvarServiceLibrary.so or one of its entry points is missing";
        image = PatternImage(8 * 1024);
        WriteBytes(dir.File("fm.bin"), image);
        WriteText(dir.File("fm.hdr"), "Łódź Śródmieście\r\nNIP 525\r\n");
    }
    void TearDown() override {
        // Also runs after a test that closed the port and the log itself, so both calls may come a
        // second time.
        if (api) {
            api->Port_Close();
            api->Port_LoggingStop();
        }
    }
    std::vector<std::string> Serve(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--image", dir.File("fm.bin"), "--header", dir.File("fm.hdr"),
                                         "--start-address", "0x100000", "--name", "SOLVAR HD"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    const SolvarApi* api = nullptr;
    TempDir dir;
    std::vector<uint8_t> image;
};

}  // namespace

TEST_F(SolvarTest, ServiceCallsOverAPty) {
    if (!PtyPair::SocatAvailable()) GTEST_SKIP() << "socat is not installed";
    PtyPair pty(dir);
    ASSERT_TRUE(pty.Ready());
    // Each of the two failures is good for one request. The first LBSERM on the open port meets
    // the -25 and must report SOLVAR_E_MODE_SET; the second goes through.
    auto args = Serve({"--serial", pty.Device(), "--speed", "57600", "--fail", "lbserm:1:-25",
                       "--fail", "svcrdmem@0x100100:1:0x430010", "--service-mode", "1",
                       "--version", "3.10"});
    EmulatorProcess emu(args);
    ASSERT_TRUE(emu.Ready());

    // Refused before a port is open, so it does not use up the single failure prepared for LBSERM.
    EXPECT_EQ(api->LBSERM(3), SOLVAR_E_NOT_OPEN);
    ASSERT_EQ(api->Port_LoggingStart(dir.File("port.log").c_str()), 0);
    wxSetEnv(wxS("KELVORRO_COM3"), wxString::FromUTF8(pty.Host()));
    // Speed and flow control share one argument, the flow flag being added to the speed with a
    // bitwise or.
    const int opened = api->Port_Open("COM3", 57600 | SOLVAR_FLOW_HARDWARE);
    wxUnsetEnv(wxS("KELVORRO_COM3"));
    ASSERT_EQ(opened, 0);

    SolvarStatus status{-1, -1, -1, -1};
    ASSERT_EQ(api->GetStatus_CashRegister(&status), 0);
    EXPECT_EQ(status.state, 0);
    EXPECT_EQ(status.serviceMode, 1);
    EXPECT_EQ(api->LBSERM(3), SOLVAR_E_MODE_SET);
    EXPECT_EQ(api->LBSERM(3), 0);

    const char* header = nullptr;
    ASSERT_EQ(api->LBGETHDR(&header), 0);
    // The literal is split because a hex escape takes in every hex digit after it: without the
    // break, the "d" after \xA2 would become part of the number.
    EXPECT_EQ(std::string(header), "\x9C\xA2" "d\xA6 \x98" "r\xA2" "dmie\x9E" "cie\nNIP 525");  // Mazovia

    const char* name = nullptr;
    const char* version = nullptr;
    ASSERT_EQ(api->LBIDRQ(&name, &version), 0);
    EXPECT_EQ(std::string(name), "SOLVAR HD");
    EXPECT_EQ(std::string(version), "3.10");

    const char* hex = nullptr;
    for (uint32_t offset = 0; offset < image.size(); offset += 256) {
        int result = api->SVCRDMEM(0x100000 + offset, 256, &hex);
        // Only the block at 0x100100 has a failure prepared, and only one, so a single repeat must
        // succeed.
        if (offset == 0x100) {
            EXPECT_EQ(result, 0x430010);
            int32_t deviceError = 0;
            api->GetDeviceError(&deviceError);
            EXPECT_EQ(deviceError, 0x430010);
            result = api->SVCRDMEM(0x100000 + offset, 256, &hex);  // the reader's retry
        }
        ASSERT_EQ(result, 0) << offset;
        EXPECT_EQ(std::string(hex), Hex(image.data() + offset, 256)) << offset;
    }
    // Address 0 lies below the start of the memory, 0x100000.
    EXPECT_EQ(api->SVCRDMEM(0, 256, &hex), KLV_S_ADDRESS);
    EXPECT_EQ(api->Port_Close(), 0);
    EXPECT_EQ(api->Port_LoggingStop(), 0);
    EXPECT_EQ(api->SVCRDMEM(0x100000, 256, &hex), SOLVAR_E_NOT_OPEN);
}

TEST_F(SolvarTest, FailuresOverTcp) {
    EmulatorProcess emu(Serve({"--listen", "127.0.0.1:0", "--wrong-length", "svcrdmem@0x100000",
                               "--no-answer", "svcrdmem@0x100200:*", "--close-after", "3"}));
    ASSERT_TRUE(emu.Ready());
    EXPECT_EQ(api->Port_Open("COM1", 0), SOLVAR_E_ARGUMENT);  // no speed
    // Where() gives "HOST:PORT", which this call takes in place of a port name; a speed is passed
    // all the same.
    ASSERT_EQ(api->Port_Open(emu.Where().c_str(), 115200), 0);
    const char* hex = nullptr;
    ASSERT_EQ(api->SVCRDMEM(0x100000, 256, &hex), 0);
    EXPECT_EQ(std::string(hex).size(), 510u);  // the reader checks the length
    ASSERT_EQ(api->SVCRDMEM(0x100100, 256, &hex), 0);
    EXPECT_EQ(api->SVCRDMEM(0x100200, 256, &hex), SOLVAR_E_TIMEOUT);
    // The device dropped the link at the fourth request: the call goes on
    // over a new one.
    ASSERT_EQ(api->SVCRDMEM(0x100100, 256, &hex), 0);
    EXPECT_EQ(std::string(hex), Hex(image.data() + 0x100, 256));

    char text[128];
    ASSERT_EQ(api->ErrorMessage(SOLVAR_E_TIMEOUT, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), Utf8ToCp1250("Przekroczono czas oczekiwania na odpowiedź urządzenia"));
    // Four bytes can't hold the message, and the call refuses instead of cutting it.
    EXPECT_EQ(api->ErrorMessage(SOLVAR_E_TIMEOUT, text, 4), SOLVAR_E_ARGUMENT);
}

// On a line that damages every second answer a block is asked in pieces (the
// log has more reads than blocks); a piece of the wrong length has the block
// asked again whole, so every block still holds exactly the device's bytes.
TEST_F(SolvarTest, DamagingLineReadsBlocksInPieces) {
    // 0x101040 is 0x40 into a block, and the loop asks only for multiples of 0x100, so the short
    // answer is met only by a piece starting there.
    EmulatorProcess emu(Serve({"--listen", "127.0.0.1:0", "--corrupt-every", "2", "--wrong-length",
                               "svcrdmem@0x101040"}));
    ASSERT_TRUE(emu.Ready());
    ASSERT_EQ(api->Port_LoggingStart(dir.File("port.log").c_str()), 0);
    ASSERT_EQ(api->Port_Open(emu.Where().c_str(), 115200), 0);
    const char* hex = nullptr;
    for (uint32_t offset = 0; offset < image.size(); offset += 256) {
        // No retry in this loop: recovering from damaged answers is up to the library, and each
        // call has to succeed.
        ASSERT_EQ(api->SVCRDMEM(0x100000 + offset, 256, &hex), 0) << offset;
        EXPECT_EQ(std::string(hex), Hex(image.data() + offset, 256)) << offset;
    }
    // The log is stopped before it is read, so that its lines are all there.
    api->Port_LoggingStop();
    std::ifstream log(dir.File("port.log"));
    size_t reads = 0;
    // rfind with position 0 matches only at the start of a line, so this counts the reads that
    // ended with 0.
    for (std::string line; std::getline(log, line);) reads += line.rfind("svcrdmem -> 0", 0) == 0;
    // 8192 / 256 is 32 blocks, so more than 64 good reads are required; one whole read per block
    // would leave about 32.
    EXPECT_GT(reads, 2 * image.size() / 256);
}
