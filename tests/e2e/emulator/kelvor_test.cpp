// libkelvor against kelvor-emulator: a cash register's records over TCP with
// typed values, and a printer's memory over a socat pty pair.
#include <gtest/gtest.h>
#include <wx/utils.h>

#include <map>

#include "core/fm_datetime.h"
#include "support/emulator_harness.h"

namespace {

// Record file with records at positions 0, 1 and 3 (2 is a gap).
std::string RecordFile() {
    // Months count from 0 here: 11 is December, and the register test expects month 12.
    const int64_t date = FMDateTime(2023, 11, 31, 23, 59, 0).ToSeconds();
    // COUNT is the number of record sections, not of positions: three sections cover positions 0
    // to 3.
    std::string s = "[INFO]\r\nUNIQ=ABC12345678\r\nCOUNT=3\r\nCLASS=DevKapra\r\n";
    auto record = [&](int i, int memidx, int type, int fields) {
        // `i` numbers the section and MEMIDX gives the position a request asks for: the last
        // record is section 2 at position 3, which leaves position 2 empty.
        s += "[RECORD/" + std::to_string(i) + "]\r\nMEMIDX=" + std::to_string(memidx) + "\r\nTYPE=" +
             std::to_string(type) + "\r\nDATE_ENCODED=" + std::to_string(date) + "\r\nFIELDS=" +
             std::to_string(fields) + "\r\n";
    };
    auto field = [&](int i, int j, int type, long ivalue, const std::string& svalue) {
        // The type letter is written as its character code, so 'B' becomes TYPE=66. Both value
        // lines are written each time, whichever of them the type uses.
        s += "[RECORD/" + std::to_string(i) + "/FIELD/" + std::to_string(j) + "]\r\nTYPE=" +
             std::to_string(type) + "\r\nIVALUE=" + std::to_string(ivalue) + "\r\nSVALUE=" + svalue + "\r\n";
    };
    // The last argument has to equal the number of field() calls that follow for this record.
    record(0, 0, 3, 5);
    // The values sit where a wrong type would show: 200 is above a signed byte, -123456 needs a
    // sign and more than 16 bits, 65000 is above a signed word, and "1234.50" has a zero that a
    // number would lose.
    field(0, 0, 'B', 200, "");
    field(0, 1, 'L', -123456, "");
    field(0, 2, 'N', 0, "1234.50");
    field(0, 3, 'S', 0, "Żółć");
    field(0, 4, 'V', 65000, "");
    record(1, 1, 7, 0);
    record(2, 3, 9, 0);
    return s;
}

// Fixture for libkelvor, whose requests have numbers and whose values are popped in order. The
// emulator is a local of each test, so it is already gone when TearDown destroys the handle.
class KelvorTest : public ::testing::Test {
protected:
    void SetUp() override {
        api = Kelvor();
        ASSERT_NE(api, nullptr) << "libkelvor.so or one of its entry points is missing";
    }
    void TearDown() override {
        if (api && handle) api->KLV_DestroyDeviceHandle(handle);
    }
    // Call it once the emulator is ready, as its port is not known earlier. On success both
    // `handle` and `device` are set.
    void OpenTcp(const std::string& port) {
        handle = api->KLV_CreateDeviceHandle(KLV_DEVICE_TCP);
        api->KLV_SetDeviceParam(handle, KLV_PARAM_HOST, "127.0.0.1");
        api->KLV_SetDeviceParam(handle, KLV_PARAM_PORT, port.c_str());
        device = api->KLV_OpenDevice(handle);
        ASSERT_NE(device, nullptr) << api->KLV_GetError(handle);
    }
    // Posts request `number` with `params` (word parameters) and waits for it.
    KLV_REQUEST Ask(int number, std::vector<uint16_t> words, int expectedStatus = KLV_OK) {
        // The words are pushed in the order given. The status is checked here, but the request
        // comes back whatever it was, so the caller can pop its values and has to destroy it.
        KLV_REQUEST r = api->KLV_CreateRequest(device, number);
        for (uint16_t w : words) api->KLV_PushRequestParamWord(r, w);
        api->KLV_PostRequest(r, 0);
        EXPECT_EQ(api->KLV_WaitForRequestCompleted(r, 5000), expectedStatus) << number;
        return r;
    }
    std::string PopString(KLV_REQUEST r) {
        char buffer[1025];
        return api->KLV_PopResponseValueString(r, buffer, sizeof buffer) == KLV_OK ? buffer : "<none>";
    }

    const KelvorApi* api = nullptr;
    TempDir dir;
    KLV_HANDLE handle = nullptr;
    KLV_DEVICE device = nullptr;
};

}  // namespace

TEST_F(KelvorTest, CashRegisterRecordsWithTypedValues) {
    WriteText(dir.File("kasa.fm"), RecordFile());
    WriteText(dir.File("kasa.hdr"), "  Sklep  \r\nNIP 1\r\n");
    EmulatorProcess emu({"--listen", "127.0.0.1:0", "--records", dir.File("kasa.fm"), "--header",
                         dir.File("kasa.hdr"), "--damaged", "1", "--reorder"});
    ASSERT_TRUE(emu.Ready());
    OpenTcp(emu.Port());

    KLV_REQUEST r = Ask(18, {});
    uint8_t b = 0;
    ASSERT_EQ(api->KLV_PopResponseValueByte(r, &b), KLV_OK);
    // The answer starts with the number of header lines, 2 for this file; one more byte comes
    // before the first text, which keeps its outer blanks.
    EXPECT_EQ(b, 2);
    ASSERT_EQ(api->KLV_PopResponseValueByte(r, &b), KLV_OK);
    EXPECT_EQ(PopString(r), "  Sklep  ");
    api->KLV_DestroyRequest(r);

    r = Ask(406, {});
    EXPECT_EQ(PopString(r), "ABC12345678");
    api->KLV_DestroyRequest(r);
    r = Ask(501, {});
    ASSERT_EQ(api->KLV_PopResponseValueByte(r, &b), KLV_OK);
    EXPECT_EQ(b, 5);
    api->KLV_DestroyRequest(r);

    r = Ask(405, {0});
    // Six leading values (type, day, month, year, hour, minute) and the five fields of record 0
    // make 11.
    ASSERT_EQ(api->KLV_GetResponseValueCount(r), 11);
    uint16_t w = 0;
    uint8_t day = 0, month = 0, hour = 0, minute = 0;
    uint16_t year = 0;
    EXPECT_EQ(api->KLV_GetResponseValueType(r), 'V');
    // Values come off strictly in order, so these pops must match the layout of the answer in
    // sequence and width. Their results are judged together by the comparison below.
    api->KLV_PopResponseValueWord(r, &w);
    api->KLV_PopResponseValueByte(r, &day);
    api->KLV_PopResponseValueByte(r, &month);
    api->KLV_PopResponseValueWord(r, &year);
    api->KLV_PopResponseValueByte(r, &hour);
    api->KLV_PopResponseValueByte(r, &minute);
    EXPECT_EQ(std::vector<int>({w, day, month, year, hour, minute}), std::vector<int>({3, 31, 12, 2023, 23, 59}));
    EXPECT_EQ(api->KLV_GetResponseValueType(r), 'B');
    int32_t l = 0;
    // A pop of the wrong type takes nothing: the byte 200 is still there for the next call.
    EXPECT_EQ(api->KLV_PopResponseValueLong(r, &l), KLV_E_NO_VALUE);  // a byte comes first
    ASSERT_EQ(api->KLV_PopResponseValueByte(r, &b), KLV_OK);
    EXPECT_EQ(b, 200);
    ASSERT_EQ(api->KLV_PopResponseValueLong(r, &l), KLV_OK);
    EXPECT_EQ(l, -123456);
    char text[16];
    EXPECT_EQ(api->KLV_GetResponseValueType(r), 'N');
    ASSERT_EQ(api->KLV_PopResponseValueNumeric(r, text, sizeof text), KLV_OK);
    EXPECT_EQ(std::string(text), "1234.50");
    // "Żółć" is 4 bytes in windows-1250 and needs 5 with the terminator. The failed pop leaves the
    // text in place, so PopString can fetch it afterwards.
    char tiny[3];
    EXPECT_EQ(api->KLV_PopResponseValueString(r, tiny, sizeof tiny), KLV_E_BUFFER);
    EXPECT_EQ(PopString(r), Utf8ToCp1250("Żółć"));
    ASSERT_EQ(api->KLV_PopResponseValueWord(r, &w), KLV_OK);
    EXPECT_EQ(w, 65000);
    // Type 0 means that no value is left, and a pop then fails.
    EXPECT_EQ(api->KLV_GetResponseValueType(r), 0);
    EXPECT_EQ(api->KLV_PopResponseValueByte(r, &b), KLV_E_NO_VALUE);
    api->KLV_DestroyRequest(r);

    // Damaged, gap, last record without values, beyond the end.
    const std::vector<std::pair<uint16_t, int>> positions = {
        {1, KLV_S_DAMAGED}, {2, KLV_S_NO_RECORD}, {3, KLV_OK}, {4, KLV_S_END_OF_DATA}};
    // Ask compares the status itself, so only the record that can be read needs a further check.
    for (const auto& p : positions) {
        r = Ask(405, {p.first}, p.second);
        if (p.second == KLV_OK) {
            // A record without fields still has the six leading values.
            EXPECT_EQ(api->KLV_GetResponseValueCount(r), 6);
        }
        api->KLV_DestroyRequest(r);
    }
    EXPECT_EQ(std::string(api->KLV_GetErrorString(KLV_S_DAMAGED, "pl")),
              Utf8ToCp1250("Uszkodzony rekord pamięci fiskalnej"));
}

TEST_F(KelvorTest, PrinterMemoryOverAPtyWithGarbageOnTheLine) {
    if (!PtyPair::SocatAvailable()) GTEST_SKIP() << "socat is not installed";
    const std::vector<uint8_t> image = PatternImage(16 * 1024);
    WriteBytes(dir.File("fm.bin"), image);
    // Comes before the emulator, which is told the path of the device end.
    PtyPair pty(dir);
    ASSERT_TRUE(pty.Ready());
    EmulatorProcess emu({"--serial", pty.Device(), "--speed", "115200", "--image", dir.File("fm.bin"),
                         "--model", "9", "--garbage-every", "3", "--reorder"});
    ASSERT_TRUE(emu.Ready());
    // Maps COM7 to the library's end of the pair, and only until the device is open.
    wxSetEnv(wxS("KELVORRO_COM7"), wxString::FromUTF8(pty.Host()));
    handle = api->KLV_CreateDeviceHandle(KLV_DEVICE_SERIAL);
    api->KLV_SetDeviceParam(handle, KLV_PARAM_SERIAL, "COM7,115200,8,N,1,H,");
    device = api->KLV_OpenDevice(handle);
    wxUnsetEnv(wxS("KELVORRO_COM7"));
    ASSERT_NE(device, nullptr) << api->KLV_GetError(handle);

    KLV_REQUEST r = Ask(501, {});
    uint8_t b = 0;
    ASSERT_EQ(api->KLV_PopResponseValueByte(r, &b), KLV_OK);
    EXPECT_EQ(b, 9);
    api->KLV_DestroyRequest(r);

    // Ten requests in flight at a time, as the printer reader keeps them.
    std::map<KLV_REQUEST, uint32_t> inFlight;
    std::map<uint32_t, std::string> got;
    uint32_t next = 0;
    // 16384 bytes in blocks of 64 make 256 answers. No --start-address is given, so `next` is both
    // the address asked for and the offset in the image.
    while (got.size() < image.size() / 64) {
        while (inFlight.size() < 10 && next < image.size()) {
            KLV_REQUEST q = api->KLV_CreateRequest(device, 5000);
            // Each push fixes the width of its value as well as its place, so both the order and
            // the types of these five calls matter.
            api->KLV_PushRequestParamByte(q, 3);
            api->KLV_PushRequestParamLong(q, static_cast<int32_t>(next));
            api->KLV_PushRequestParamWord(q, 64);
            api->KLV_PushRequestParamByte(q, 128);
            api->KLV_PushRequestParamByte(q, 3);
            ASSERT_EQ(api->KLV_PostRequest(q, 0), KLV_OK);
            inFlight[q] = next;
            next += 64;
        }
        // There is no retry here, unlike in the libkelvcs tests: garbage between the answers must
        // not cost a request, and one failure ends the test.
        ASSERT_EQ(api->KLV_WaitForRequestCompleted(inFlight.begin()->first, 5000), KLV_OK);
        while (KLV_REQUEST q = api->KLV_GetNextResponse(device)) {
            ASSERT_EQ(api->KLV_GetRequestStatus(q), KLV_OK);
            // The map gives the offset, because --reorder lets answers arrive in another order.
            // Text and offset are both taken before the entry and the request go.
            got[inFlight.at(q)] = PopString(q);
            inFlight.erase(q);
            api->KLV_DestroyRequest(q);
        }
    }
    // This answer has a blank between the bytes, so 64 bytes give 191 characters. A missing block
    // would compare as an empty text and fail.
    for (uint32_t a = 0; a < image.size(); a += 64) EXPECT_EQ(got[a], Hex(image.data() + a, 64, " ")) << a;
}

// Texts given on the command line in UTF-8 go out in windows-1250, as a
// device sends them: the unique number (which names the saved file) too.
TEST_F(KelvorTest, TextsFromTheCommandLineGoOutInWindows1250) {
    WriteText(dir.File("kasa.fm"), RecordFile());
    WriteText(dir.File("kasa.hdr"), "ŁÓDŹ, UL. ŻÓŁTA 1\n");
    EmulatorProcess emu({"--records", dir.File("kasa.fm"), "--listen", "127.0.0.1:0", "--unique", "ŁÓDŹ 1",
                         "--header", dir.File("kasa.hdr")});
    ASSERT_TRUE(emu.Ready());
    OpenTcp(emu.Port());
    // The record file says UNIQ=ABC12345678; the value from the command line wins over it.
    KLV_REQUEST r = Ask(406, {});
    EXPECT_EQ(PopString(r), Utf8ToCp1250("ŁÓDŹ 1"));
    api->KLV_DestroyRequest(r);
    r = Ask(18, {});
    uint8_t count = 0, attribute = 0;
    // Both bytes have to be popped, though neither is checked, because the text stands behind
    // them.
    EXPECT_EQ(api->KLV_PopResponseValueByte(r, &count), KLV_OK);
    EXPECT_EQ(api->KLV_PopResponseValueByte(r, &attribute), KLV_OK);
    EXPECT_EQ(PopString(r), Utf8ToCp1250("ŁÓDŹ, UL. ŻÓŁTA 1"));
    api->KLV_DestroyRequest(r);
}
