// What the main dialog computes without a window: version label, settings,
// connection string and the enable state of its controls.
#include "connection_params.h"
#include "control_states.h"
#include "core/ui_text.h"
#include "read_progress_text.h"
#include "remembered_settings.h"
#include "settings.h"
#include "startup_fault.h"
#include "version_label.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

namespace {

// Each row pairs a month-name date with its ISO form. Polish abbreviations match in either case,
// including the non-ASCII Ź, and the day is padded to two digits. Text with an unknown month or
// without a year comes back unchanged.
TEST(FormatBuildDate, CompilerAndPolishMonthNames) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Mar 27 2020", "2020-03-27"}, {"Jan  1 2024", "2024-01-01"},  // one-digit day, padded by the compiler
        {"Dec 31 1999", "1999-12-31"}, {"sty 15 2021", "2021-01-15"},  {"PAŹ 3 2022", "2022-10-03"},
        {"paź 3 2022", "2022-10-03"},  {"GRU 24 2023", "2023-12-24"},  {"Foo 1 2020", "Foo 1 2020"},
        {"Mar 27", "Mar 27"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatBuildDate(c.in), wxString::FromUTF8(c.out)) << c.in;
}

TEST(ComposeVersionLabel, CatalogTextOrFileVersionNumbers) {
    // Each 32-bit half packs two 16-bit numbers: ms holds 2 and 9, the second half holds 9 and
    // 2321. The label prints the first three as 2.99, with no dot between the second and third,
    // and the last one as the build number.
    const FileVersion v{(2u << 16) | 9u, (9u << 16) | 2321u};
    EXPECT_EQ(ComposeVersionLabel(wxString(), v, "Mar 27 2020"), PL("Wersja: 2.99 (Build 2321, 2020-03-27)"));
    // A non-empty catalog text replaces only the 2.99 part; the build number and date still come
    // from the other arguments.
    EXPECT_EQ(ComposeVersionLabel(L"3.1 PL", v, "Mar 27 2020"), PL("Wersja: 3.1 PL (Build 2321, 2020-03-27)"));
    // 0xFFFF is the largest build number the low word can hold, and it must print as 65535, not as
    // a negative number.
    EXPECT_EQ(ComposeVersionLabel(PL("wydanie ŁÓDŹ"), FileVersion{0, 0xFFFF}, "Apr 1 2021"),
              PL("Wersja: wydanie ŁÓDŹ (Build 65535, 2021-04-01)"));
}

TEST(ProgramFileVersion, ComesFromTheProjectVersion) {
    const FileVersion v = ProgramFileVersion();
    EXPECT_EQ(v.ms >> 16, 1u);  // project(kelvorro VERSION 1.x.y)
    // Ten characters is the length of YYYY-MM-DD. A date that was not recognized would come back
    // unchanged, and "Mar 27 2020" has eleven, so this also shows that the build date was parsed.
    EXPECT_EQ(FormatBuildDate(ProgramBuildDate()).length(), 10u);
}

class SettingsFile : public ::testing::Test {
protected:
    // Only the path is set here; the file does not exist until ReadWith() writes it, which the
    // missing-file test relies on.
    void SetUp() override { path = dir.WxFile("config.ini"); }
    // Replaces the whole file with the given bytes and parses it. Binary mode keeps line ends and
    // the byte-order mark exactly as written, and Close() comes first so that the reader sees the
    // complete text.
    ShellSettings ReadWith(const char* text) {
        wxFFile f(path, L"wb");
        f.Write(text, strlen(text));
        f.Close();
        return ReadSettingsFile(path);
    }
    TempDir dir;
    wxString path;
};

TEST_F(SettingsFile, OnlyTheValueOneInTheRootGroupTurnsASwitchOn) {
    const struct {
        const char* text;
        bool settlement;
        bool extended;
    } cases[] = {
        {"", false, false},
        {"Rozliczeniowy=1\n", true, false},
        {"RozszerzonyNaglowek=1\n", false, true},
        {"Rozliczeniowy = 1\nRozszerzonyNaglowek = 1\n", true, true},
        {"Rozliczeniowy=2\nRozszerzonyNaglowek=0\n", false, false},
        {"Rozliczeniowy=tak\nRozszerzonyNaglowek=1x\n", false, false},
        {"Rozliczeniowy=\n", false, false},
        {"[Inne]\nRozliczeniowy=1\n", false, false},  // not the root group
        {"\xEF\xBB\xBFRozliczeniowy=1\r\n", true, false},  // UTF-8 byte-order mark, CRLF
        {"Rozliczeniowy=1\n[Porty]\nCOM1=/dev/ttyUSB0\n", true, false},
    };
    // Spaces around the key and value are ignored, but the value must then be exactly 1: "1x", "2"
    // and "tak" all leave the switch off.
    for (const auto& c : cases) {
        const ShellSettings s = ReadWith(c.text);
        EXPECT_EQ(s.settlementEnabled, c.settlement) << c.text;
        EXPECT_EQ(s.extendedHeader, c.extended) << c.text;
    }
}

TEST_F(SettingsFile, MissingFileLeavesBothOff) {
    const ShellSettings s = ReadSettingsFile(path);
    EXPECT_FALSE(s.settlementEnabled);
    EXPECT_FALSE(s.extendedHeader);
    EXPECT_FALSE(wxFileName::FileExists(path));  // reading never creates it
}

// What the window remembers: written back crash-safe beside the switches and
// comments, which stay; a value out of range is not taken.
TEST_F(SettingsFile, RememberedZoomAndFolderKeepTheOtherKeys) {
    // Called only to put the starting file in place; the returned switches are not needed here.
    ReadWith("; komentarz\nRozliczeniowy=1\n[Porty]\nCOM1=/dev/ttyUSB0\n");
    // Zero means that no zoom is remembered, so callers can tell it from a real percentage.
    EXPECT_EQ(ReadRememberedSettings(path).previewZoom, 0);
    ASSERT_TRUE(RememberPreviewZoom(path, 75));
    ASSERT_TRUE(RememberSaveFolder(path, wxString::FromUTF8("/tmp/Raporty Łódź")));
    // The second zoom must replace the 75 written earlier without losing the folder saved in
    // between.
    ASSERT_TRUE(RememberPreviewZoom(path, 150));
    const RememberedSettings remembered = ReadRememberedSettings(path);
    EXPECT_EQ(remembered.previewZoom, 150);
    EXPECT_EQ(remembered.saveFolder, wxString::FromUTF8("/tmp/Raporty Łódź"));
    // Switches count only in the root group, so this also shows that the rewrites left the key
    // there and not under [Porty].
    EXPECT_TRUE(ReadSettingsFile(path).settlementEnabled);
    wxString text;
    // The raw text is read because the parsed settings would not reveal a lost comment or a lost
    // key of another group.
    wxFFile(path, L"rb").ReadAll(&text, wxConvUTF8);
    EXPECT_NE(text.Find(L"; komentarz"), wxNOT_FOUND);
    EXPECT_NE(text.Find(L"COM1=/dev/ttyUSB0"), wxNOT_FOUND);

    // 5000 is outside the accepted zoom range, so it reads as 0, the same as a missing key.
    ReadWith("PowiekszeniePodgladu=5000\n");
    EXPECT_EQ(ReadRememberedSettings(path).previewZoom, 0);
    // A folder that does not exist makes the write fail, and the caller learns of it from the
    // false result.
    EXPECT_FALSE(RememberPreviewZoom(wxString::FromUTF8("/nonexistent-folder/config.ini"), 75));
}

TEST(CatalogFailureText, NamesAMissingFile) {
    // With no missing file to name, the message stays as it is; otherwise the path follows after a
    // blank line.
    EXPECT_EQ(CatalogFailureText(L"Błąd", wxString()), L"Błąd");
    EXPECT_EQ(CatalogFailureText(L"Błąd", L"/opt/k/devices.jz"),
              wxString(L"Błąd\n\n") + wxString::FromUTF8("Brak pliku katalogu urządzeń: /opt/k/devices.jz"));
}

// Time left is the reading time scaled by the share still to do: 25 % in 10 s leaves 75 %, so 10 *
// 75 / 25 = 30 s. The estimate is withheld after only 1 s, at 1 %, and at 100 %.
TEST(DescribeReadProgress, PhaseShareTimeLeftAndNotes) {
    const struct {
        bool connected;
        int percent;
        long ms;
        // -1 marks a read that was not resumed; otherwise this is the percentage it continued
        // from. From 50 % to 60 % in 10 s is one point per second, so the remaining 40 points take
        // 40 s.
        int resumed;
        const char *readNote, *phase, *amount, *note;
    } cases[] = {
        {false, 0, 0, -1, "", "Łączenie…", "", ""},
        {true, 10, 1000, -1, "", "Odczyt pamięci…", "10 %", ""},  // too early to tell
        {true, 25, 10000, -1, "", "Odczyt pamięci…", "25 %, pozostało ok. 0 min 30 s", ""},
        {true, 1, 60000, -1, "", "Odczyt pamięci…", "1 %", ""},  // too little done to tell
        {true, 10, 600000, -1, "", "Odczyt pamięci…", "10 %, pozostało ok. 90 min 00 s", ""},
        // A continued read: the rate counts from where it started.
        {true, 60, 10000, 50, "", "Odczyt pamięci…", "60 %, pozostało ok. 0 min 40 s", "wznowiono odczyt: 50 %"},
        {true, 100, 10000, -1, "", "Odczyt pamięci…", "100 %", ""},
        // The read's own note, alone and under the resume note.
        {true, 95, 1000, -1, "Odczyt przyrostowy: 95 %", "Odczyt pamięci…", "95 %", "Odczyt przyrostowy: 95 %"},
        {false, 0, 0, 40, "Plik x.fm nie jest kompletnym odczytem", "Łączenie…", "",
         "wznowiono odczyt: 40 %\nPlik x.fm nie jest kompletnym odczytem"},
    };
    for (const auto& c : cases) {
        ReadProgressState state;
        state.connected = c.connected;
        state.percent = c.percent;
        state.readingMs = c.ms;
        state.resumedFrom = c.resumed;
        state.readNote = wxString::FromUTF8(c.readNote);
        const ReadProgressTexts t = DescribeReadProgress(state);
        EXPECT_EQ(t.phase, wxString::FromUTF8(c.phase)) << c.percent;
        EXPECT_EQ(t.amount, wxString::FromUTF8(c.amount)) << c.percent;
        EXPECT_EQ(t.note, wxString::FromUTF8(c.note)) << c.percent;
        // The state's amount is left at its default in this table, so the held line must stay
        // empty whatever the percentage.
        EXPECT_EQ(t.held, wxString()) << c.percent;  // nothing said about the amount
    }
}

// Bytes of a printer's memory in whole KiB; a cash register's records with
// the Polish plural; nothing before the device answers. The save's window
// names the data file.
TEST(DescribeReadProgress, AmountHeldAndSaving) {
    using Unit = ReadAmount::Unit;
    // Bytes are divided by 1024 and rounded down: 53248 gives 52, and 1023 gives 0. For records, 3
    // and 22 take "rekordy", while 12 and 114 take "rekordów" because their last two digits fall
    // in 12 to 14.
    const struct {
        bool connected;
        ReadAmount amount;
        const char* held;
    } cases[] = {
        {true, {Unit::Bytes, 53248, 524288}, "Odczytano 52 KiB z 512 KiB"},
        {true, {Unit::Bytes, 1023, 1048576}, "Odczytano 0 KiB z 1024 KiB"},
        {true, {Unit::Bytes, 1048576, 1048576}, "Odczytano 1024 KiB z 1024 KiB"},
        {false, {Unit::Bytes, 4096, 524288}, ""},
        {true, {Unit::Records, 0, 0}, "Odczytano 0 rekordów"},
        {true, {Unit::Records, 1, 0}, "Odczytano 1 rekord"},
        {true, {Unit::Records, 3, 0}, "Odczytano 3 rekordy"},
        {true, {Unit::Records, 5, 0}, "Odczytano 5 rekordów"},
        {true, {Unit::Records, 12, 0}, "Odczytano 12 rekordów"},
        {true, {Unit::Records, 22, 0}, "Odczytano 22 rekordy"},
        {true, {Unit::Records, 114, 0}, "Odczytano 114 rekordów"},
        {true, {Unit::Records, 120, 0}, "Odczytano 120 rekordów"},
        {true, {Unit::None, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        ReadProgressState state;
        state.connected = c.connected;
        state.percent = 10;
        state.amount = c.amount;
        EXPECT_EQ(DescribeReadProgress(state).held, wxString::FromUTF8(c.held)) << c.held;
    }
    // Saving reuses the same text structure: the held line carries the file path, and the amount
    // stays empty because there is no percentage to show.
    const ReadProgressTexts saving = DescribeSaving(L"/dane/ZEJ 00004242.fm");
    EXPECT_EQ(saving.phase, wxString::FromUTF8("Zapis…"));
    EXPECT_EQ(saving.held, L"Plik danych: /dane/ZEJ 00004242.fm");
    EXPECT_EQ(saving.amount, wxString());
}

// An absolute path keeps the settings file the same whatever the working directory is when the
// program reads it.
TEST(SettingsFilePath, IsAbsoluteAndBesideTheProgram) {
    const wxFileName path(SettingsFilePath());
    EXPECT_TRUE(path.IsAbsolute());
    EXPECT_EQ(path.GetFullName(), L"config.ini");
}

// The order is port, speed, data bits, parity, stop bits, flow control. Parity indexes 0, 1, 2
// become N, E, O and flow indexes 0, 1, 2 become H, N, S. An index of -1 is written like 0, and an
// empty port still keeps its comma so the later fields do not shift.
TEST(ConnectionParams, SerialFieldsEachFollowedByAComma) {
    const struct {
        SerialSelection s;
        const char* out;
    } cases[] = {
        {{L"COM1", L"115200", L"8", 0, L"1", 0}, "COM1,115200,8,N,1,H,"},
        {{L"COM12", L"9600", L"7", 1, L"2", 1}, "COM12,9600,7,E,2,N,"},
        {{L"COM3", L"1200", L"8", 2, L"1", 2}, "COM3,1200,8,O,1,S,"},
        {{wxString(), L"57600", L"8", -1, L"1", -1}, ",57600,8,N,1,H,"},  // nothing selected
    };
    for (const auto& c : cases) EXPECT_EQ(ComposeSerialParams(c.s), wxString::FromUTF8(c.out)) << c.out;
    // Unlike the serial string, the TCP one is a plain host:port with no trailing comma.
    EXPECT_EQ(ComposeTcpParams(L"192.168.168.168", 1000), L"192.168.168.168:1000");
    EXPECT_EQ(ComposeTcpParams(L"kasa.local", 65535), L"kasa.local:65535");
}

TEST(ConnectionParams, ProtocolNames) {
    EXPECT_EQ(ProtocolName(PROTO_KELVOR), L"Drukarkowy KELVOR");
    EXPECT_EQ(ProtocolName(PROTO_SOLVAR), L"Drukarkowy SOLVAR");
    EXPECT_EQ(ProtocolName(PROTO_CASH), L"Kasowy");
    // An unknown protocol number gives an empty name.
    EXPECT_EQ(ProtocolName(7), wxString());
}

// Host names are accepted as well as dotted addresses, provided they resolve. The .invalid domain
// is reserved and never resolves, and 256 is too large for an address byte.
TEST(ConnectionParams, AddressCheck) {
    for (const wchar_t* ok : {L"192.168.168.168", L"127.0.0.1", L"localhost"})
        EXPECT_TRUE(IsIPv4HostValid(ok)) << wxString(ok);
    for (const wchar_t* bad : {L"", L"256.1.1.1", L"no-such-host.invalid"})
        EXPECT_FALSE(IsIPv4HostValid(bad)) << wxString(bad);
}

// Builds a catalog entry from just the fields that the control states depend on, with no flags and
// the KELVOR protocol unless told otherwise.
DeviceDescriptor Device(const char* name, const char* connection, uint32_t flags = 0,
                        int32_t protocol = PROTO_KELVOR) {
    DeviceDescriptor d;
    d.devName = wxString::FromUTF8(name);
    d.connection = wxString::FromUTF8(connection);
    d.flags = flags;
    d.protocol = protocol;
    return d;
}

class ControlStatesTest : public ::testing::Test {
protected:
    // Overwrites only the device list, name and connection in the shared inputs. Whatever a test
    // set in the other fields beforehand stays in force, which lets the tests below change one
    // input at a time between calls.
    ControlStates For(const char* device, const char* connection) {
        in.devices = &devices;
        in.deviceName = wxString::FromUTF8(device);
        in.currentConnection = wxString::FromUTF8(connection);
        return ComputeControlStates(in);
    }
    // The order matters: connection kinds are listed in catalog order, and the first one is the
    // default. PELTA 1.04 has three entries, which differ in connection, letter case and flags.
    std::vector<DeviceDescriptor> devices = {
        Device("KAPRA 3.02", "RS232", FLAG_ALWAYS_8_BIT, PROTO_CASH),
        Device("PELTA 1.04", "RS232", FLAG_ENABLE_STOP_BITS, PROTO_SOLVAR),
        Device("PELTA 1.04", "rs232", 0, PROTO_SOLVAR),  // same kind in another group
        Device("PELTA 1.04", "TCP/IP", FLAG_ENABLE_STOP_BITS, PROTO_SOLVAR),
        Device("VIX EJ 1.01", "TCP/IP"),
        Device("ZENTO", "USB"),
    };
    ControlInputs in;
};

TEST_F(ControlStatesTest, ConnectionKindsOfTheDeviceEachOnce) {
    const ControlStates s = For("PELTA 1.04", "");
    // Three entries give two kinds, because "RS232" and "rs232" count as one and the first
    // spelling is kept.
    ASSERT_EQ(s.connections.size(), 2u);
    EXPECT_EQ(s.connections[0], L"RS232");
    EXPECT_EQ(s.connections[1], L"TCP/IP");
    EXPECT_EQ(s.connectionIndex, 0);
    EXPECT_EQ(s.protocolText, L"Drukarkowy SOLVAR");
}

TEST_F(ControlStatesTest, ConnectionKeptWhenOfferedElseFirst) {
    EXPECT_EQ(For("PELTA 1.04", "TCP/IP").connectionIndex, 1);
    EXPECT_EQ(For("KAPRA 3.02", "rs232").connectionIndex, 0);  // kept, compared without case
    // VIX EJ 1.01 does not offer RS232, so the selection falls back to its first kind, TCP/IP, and
    // the panels follow that result rather than the connection asked for.
    const ControlStates tcpOnly = For("VIX EJ 1.01", "RS232");
    ASSERT_EQ(tcpOnly.connections.size(), 1u);
    EXPECT_EQ(tcpOnly.connectionIndex, 0);
    EXPECT_TRUE(tcpOnly.tcpPanel);
    EXPECT_FALSE(tcpOnly.serialPanel);
}

TEST_F(ControlStatesTest, SerialControlsFollowTheDeviceFlags) {
    const ControlStates kapra = For("KAPRA 3.02", "RS232");
    EXPECT_TRUE(kapra.serialPanel);
    EXPECT_FALSE(kapra.tcpPanel);
    // The always-8-bit flag both locks the data bits choice and asks for 8 to be set, so a 7 left
    // from another device cannot remain.
    EXPECT_FALSE(kapra.dataBitsEnabled);
    EXPECT_TRUE(kapra.forceEightBits);
    EXPECT_FALSE(kapra.stopBitsEnabled);
    EXPECT_EQ(kapra.protocolText, L"Kasowy");

    // The last matching entry decides: the TCP/IP entry allows stop bits.
    const ControlStates pelta = For("PELTA 1.04", "RS232");
    EXPECT_TRUE(pelta.stopBitsEnabled);
    EXPECT_TRUE(pelta.dataBitsEnabled);
    EXPECT_FALSE(pelta.forceEightBits);
}

TEST_F(ControlStatesTest, OtherConnectionKindDisablesBothPanels) {
    const ControlStates s = For("ZENTO", "");
    // USB is still listed and selected by default; it simply has no panel of parameters of its
    // own.
    EXPECT_EQ(s.connections[0], L"USB");
    EXPECT_FALSE(s.serialPanel);
    EXPECT_FALSE(s.tcpPanel);
}

TEST_F(ControlStatesTest, NoMatchingDeviceLeavesProtocolAndChoiceEmpty) {
    const ControlStates s = For("zento", "RS232");  // names match exactly only
    EXPECT_TRUE(s.connections.empty());
    // -1 stands for no selection, as there is no connection to choose from.
    EXPECT_EQ(s.connectionIndex, -1);
    EXPECT_FALSE(s.protocolMatched);
    EXPECT_FALSE(s.serialPanel);
    EXPECT_FALSE(s.tcpPanel);
}

TEST_F(ControlStatesTest, ReportKindDecidesTheRangeControls) {
    const struct {
        int kind;
        bool dates, numbers, detailed;
    } cases[] = {{kReportByNumbers, false, true, true},
                 {kReportByDates, true, false, true},
                 {kReportSettlement, false, false, false}};
    // All three settlement conditions are met here; otherwise the settlement row would be turned
    // back into the report by numbers.
    in.settlementEnabled = true;
    in.hasReader = in.readerHasSettlement = true;
    for (const auto& c : cases) {
        in.reportKind = c.kind;
        const ControlStates s = For("ZENTO", "USB");
        EXPECT_EQ(s.reportKind, c.kind);
        EXPECT_EQ(s.datesPanel, c.dates) << c.kind;
        EXPECT_EQ(s.numbersPanel, c.numbers) << c.kind;
        EXPECT_EQ(s.detailedCheck, c.detailed) << c.kind;
    }
}

// The inputs build up step by step. The item is hidden until the setting is on, disabled until
// there is a reader that has settlement data, and enabled only then.
TEST_F(ControlStatesTest, SettlementItemHiddenDisabledOrEnabled) {
    in.reportKind = kReportSettlement;
    EXPECT_EQ(For("ZENTO", "USB").settlementItem, SettlementItem::Hidden);

    in.settlementEnabled = true;
    const ControlStates noReader = For("ZENTO", "USB");
    EXPECT_EQ(noReader.settlementItem, SettlementItem::Disabled);
    EXPECT_EQ(noReader.reportKind, kReportByNumbers);  // a disabled item does not stay selected
    EXPECT_TRUE(noReader.numbersPanel);

    in.hasReader = true;
    // A reader alone is not enough; it must also have settlement data.
    EXPECT_EQ(For("ZENTO", "USB").settlementItem, SettlementItem::Disabled);
    in.readerHasSettlement = true;
    const ControlStates offered = For("ZENTO", "USB");
    EXPECT_EQ(offered.settlementItem, SettlementItem::Enabled);
    // The requested kind was never changed in the inputs, so it takes effect as soon as the item
    // is enabled.
    EXPECT_EQ(offered.reportKind, kReportSettlement);
}

// The report section needs a data state of at least 1 and a last report number other than 0: state
// 1 with number 0 keeps it closed. The output section opens only in state 2.
TEST_F(ControlStatesTest, SectionsFollowTheDataState) {
    const struct {
        int dataState;
        int lastReport;
        bool report, output;
    } cases[] = {{0, 5, false, false}, {1, 5, true, false}, {1, 0, false, false}, {2, 5, true, true}};
    in.hasReader = true;
    for (const auto& c : cases) {
        in.dataState = c.dataState;
        in.lastReportNumber = c.lastReport;
        const ControlStates s = For("ZENTO", "USB");
        EXPECT_EQ(s.reportPanel, c.report) << c.dataState << "/" << c.lastReport;
        EXPECT_EQ(s.outputPanel, c.output) << c.dataState << "/" << c.lastReport;
    }
}

}  // namespace
