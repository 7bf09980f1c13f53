#include "core/com_ports.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// A scratch folder with a fake /dev, a fake /sys and a socat pty pair.
class ComPortsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev = root + L"/dev";
        sys = root + L"/sys";
        ASSERT_TRUE(wxFileName::Mkdir(dev));
        ASSERT_TRUE(wxFileName::Mkdir(sys + L"/class/tty", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    }
    void TearDown() override {
        for (int n : {1, 2, 3, 5, 6, 7}) wxUnsetEnv(wxString::Format(L"KELVORRO_COM%d", n));
    }

    // Two linked ptys; the path of one end, empty without socat.
    wxString MakePty() {
        pty = std::make_unique<PtyPair>(temp);
        return pty->Ready() ? wxString::FromUTF8(pty->Host()) : wxString();
    }

    void FakeUart(int index, const char* type) {
        const wxString dir = wxString::Format(L"%s/class/tty/ttyS%d", sys, index);
        ASSERT_TRUE(wxFileName::Mkdir(dir));
        WriteText((dir + L"/type").utf8_string(), type);
    }

    TempDir temp;
    const wxString root = temp.WxPath();
    wxString dev, sys;
    std::unique_ptr<PtyPair> pty;
};

TEST(ComPortNumber, AcceptsOnlyComOneToNinetyEight) {
    const struct {
        const wchar_t* name;
        int number;
    } cases[] = {{L"COM1", 1},  {L"com7", 7}, {L"COM98", 98}, {L"COM99", 0}, {L"COM0", 0}, {L"COM01", 0},
                 {L"COM", 0},   {L"LPT1", 0}, {L"COM1x", 0},  {L"COM-1", 0}, {L" COM1", 0}, {L"", 0}};
    for (const auto& c : cases) EXPECT_EQ(ComPortMap::PortNumber(c.name), c.number) << wxString(c.name);
}

TEST_F(ComPortsTest, EnvironmentWinsOverConfigWhichWinsOverDefault) {
    const wxString ini = root + L"/config.ini";
    WriteText(ini.utf8_string(),
              "Rozliczeniowy=1\n[Porty]\nCOM7=/dev/ttyUSB0\nCOM3=/dev/ttyACM1\nLPT1=/dev/lp0\nCOM200=/x\n");
    wxSetEnv(L"KELVORRO_COM3", L"/tmp/elsewhere");
    const ComPortMap ports(ini, dev);

    EXPECT_EQ(ports.PathFor(1), dev + L"/ttyS0");
    EXPECT_EQ(ports.PathFor(L"COM2"), dev + L"/ttyS1");
    EXPECT_EQ(ports.PathFor(7), L"/dev/ttyUSB0");
    EXPECT_EQ(ports.PathFor(3), L"/tmp/elsewhere");
    EXPECT_TRUE(ports.IsExplicit(7));
    EXPECT_TRUE(ports.IsExplicit(3));
    EXPECT_FALSE(ports.IsExplicit(1));
    EXPECT_EQ(ports.PathFor(99), wxString());
    EXPECT_EQ(ports.PathFor(L"LPT1"), wxString());
}

TEST_F(ComPortsTest, MissingConfigFileMeansDefaultsOnly) {
    const ComPortMap ports(root + L"/no-such.ini", dev);
    EXPECT_EQ(ports.PathFor(5), dev + L"/ttyS4");
    EXPECT_FALSE(ports.IsExplicit(5));
}

TEST_F(ComPortsTest, NoPortsWhenNothingExists) {
    EXPECT_TRUE(ListSerialPorts(ComPortMap(wxString(), dev), sys).IsEmpty());
}

// Default nodes count only with a UART behind them; mapped paths only when they
// are terminals; the list is in port order whatever the source.
TEST_F(ComPortsTest, ListsDefaultUartsAndMappedTerminals) {
    const wxString pty = MakePty();
    ASSERT_TRUE(wxFileName::Exists(pty)) << "socat did not make its pty";
    ASSERT_EQ(::symlink(pty.fn_str(), (dev + L"/ttyS1").fn_str()), 0);  // COM2: a UART
    ASSERT_EQ(::symlink(pty.fn_str(), (dev + L"/ttyS2").fn_str()), 0);  // COM3: type 0
    WriteText((dev + L"/ttyS3").utf8_string(), "");                     // COM4: plain file
    FakeUart(1, "4\n");
    FakeUart(2, "0\n");
    FakeUart(3, "4\n");
    wxSetEnv(L"KELVORRO_COM7", pty);                 // mapped pty
    wxSetEnv(L"KELVORRO_COM5", L"/dev/null");        // a character device, not a terminal
    wxSetEnv(L"KELVORRO_COM6", root + L"/missing");  // nothing there

    // The fake /sys has no device links, so the pty is recognised by itself.
    const wxArrayString names = ListSerialPorts(ComPortMap(wxString(), dev), sys);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], L"COM2");
    EXPECT_EQ(names[1], L"COM7");

    // Against the real sysfs /dev/null is still refused.
    const wxArrayString real = ListSerialPorts(ComPortMap(wxString(), dev), L"/sys");
    EXPECT_EQ(real.Index(L"COM5"), wxNOT_FOUND);
    EXPECT_NE(real.Index(L"COM7"), wxNOT_FOUND);
}

}  // namespace

// config.ini is written by hand: read as wxFileConfig would read it, without wx
// (the driver libraries read it too).
TEST_F(ComPortsTest, PortsSectionReadAsWxFileConfigReadsIt) {
    const wxString ini = root + L"/config.ini";
    wxSetEnv(L"KELVORRO_TEST_DEV", L"/dev/serial");
    WriteText(ini.utf8_string(),
              "COM1=/not/in/the/group\r\n"
              "[porty]\r\n"
              "  ; COM2=/commented\r\n"
              "com3 =   /dev/ttyUSB3\r\n"
              "COM4=\"/dev/with space \"\r\n"
              "COM5=/first\nCOM5=/second\n"
              "COM6=$KELVORRO_TEST_DEV/by-id/x\n"
              "COM7=${KELVORRO_TEST_DEV}\n"
              "COM8=/a\\\\b\n"
              "COM9=$KELVORRO_UNSET_NAME\n"
              "[Porty/Sub]\nCOM10=/in/a/subgroup\n");
    const std::map<int, std::string> ports = comport::ReadConfiguredPorts(ini.utf8_string());
    // The same file through wxFileConfig, as the program read it before.
    std::map<int, std::string> byWx;
    {
        wxFileConfig config(wxString(), wxString(), ini, wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.SetPath(L"/Porty");
        wxString key;
        long cookie = 0;
        for (bool more = config.GetFirstEntry(key, cookie); more;
             more = config.GetNextEntry(key, cookie)) {
            const wxString path = config.Read(key, wxString());
            if (comport::PortNumber(key.utf8_string()) && !path.empty())
                byWx[comport::PortNumber(key.utf8_string())] = path.utf8_string();
        }
    }
    wxUnsetEnv(L"KELVORRO_TEST_DEV");
    EXPECT_EQ(ports, byWx);
    const std::map<int, std::string> expected = {
        {3, "/dev/ttyUSB3"},        {4, "/dev/with space "}, {5, "/second"},
        {6, "/dev/serial/by-id/x"}, {7, "/dev/serial"},      {8, "/a\\b"},
        {9, "$KELVORRO_UNSET_NAME"}};
    EXPECT_EQ(ports, expected);
}
