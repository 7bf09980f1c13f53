/*
 * Builds the sample memory, the device descriptors and the emulator command lines shared by the
 * read tests, so that one test body can run over TCP or a serial line. A SerialLine maps a COM
 * name to the host end of a pty pair, and a ServedDevice starts the emulator on the device end, or
 * on a TCP port when it gets no line. Its Descriptor() then gives the reader the matching address.
 * ServedDevice keeps only a pointer to the line, so the line must outlive it.
 */
#include "read_fixture.h"

#include "devices/driver_library.h"

#include "support/blob_bytes.h"
#include "support/fm_image_builder.h"

#include <wx/utils.h>

#include <chrono>
#include <thread>

std::vector<uint8_t> SampleMemory(uint16_t days) {
    FmImageBuilder b(0x80000, 0);
    b.UniqueSlot(0, std::string("NU") + kSampleUnique);
    b.VatRatesRecord(FmSeconds(2016, 1, 1), {0x2300, 0x0800, kVatUnused, kVatUnused, kVatUnused,
                                             kVatUnused, kVatExempt});
    b.Fiscalisation(FmSeconds(2016, 1, 2, 10), "5260001234");
    DailyReportRecord day;
    // Report n is dated n days after the fiscalisation on 2 January: report 1 falls on 3 January
    // 2016.
    for (uint16_t n = 1; n <= days; ++n) b.Daily(FmSeconds(2016, 1, 2 + n), n, day);
    b.SideTables();
    return b.bytes();
}

void TestMonitor::Follow(ReadWatch& watch) {
    int polls = 0;
    while (watch.Running()) {
        ++polls;
        // A negative limit switches its condition off. With cancelAfterPolls = 20 the 21st poll
        // cancels, after about 200 ms of sleeps; the request is repeated on each poll until the
        // read ends.
        if ((cancelAtProgress >= 0 && watch.Progress() >= cancelAtProgress) ||
            (cancelAfterPolls >= 0 && polls > cancelAfterPolls))
            watch.RequestCancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool TestMonitor::Confirm(const wxString& question) {
    questions.push_back(question);
    return answer;
}

DeviceDescriptor TcpDevice(const char* className, int32_t protocol, const std::string& port) {
    DeviceDescriptor d;
    d.className = wxString::FromUTF8(className);
    d.protocol = protocol;
    d.connection = L"TCP/IP";
    d.connectionParams = wxString::FromUTF8("127.0.0.1:" + port);
    return d;
}

DeviceDescriptor SerialDevice(const char* className, int32_t protocol, const char* params) {
    DeviceDescriptor d;
    d.className = wxString::FromUTF8(className);
    d.protocol = protocol;
    d.connection = L"RS232";
    d.connectionParams = wxString::FromUTF8(params);
    return d;
}

// The library's text is decoded from windows-1250; without a loaded library the result is empty.
wxString LibraryText(int code) {
    const KelvorApi* api = Kelvor();
    return api ? wxString(api->KLV_GetErrorString(code, "pl"), wxCSConv(wxS("windows-1250"))) : wxString();
}

wxArrayString DetailedReport(BaseDevice& reader) {
    ReportParams p;
    p.numberFrom = 1;
    p.numberTo = 3;
    p.options = ReportParams::kOptionDetailed;
    wxArrayString lines;
    reader.MakeReport(lines, p);
    return lines;
}

// The mapping is a process-wide environment variable, KELVORRO_COM7 for "COM7". The destructor
// removes it without restoring an earlier value, so mappings alive together need different names.
ComMapping::ComMapping(const char* com, const std::string& path) : name(wxString::FromUTF8(com)) {
    wxSetEnv(L"KELVORRO_" + name, wxString::FromUTF8(path));
}

ComMapping::~ComMapping() { wxUnsetEnv(L"KELVORRO_" + name); }

// The mapping takes its path from pty, so pty has to be constructed first.
SerialLine::SerialLine(const TempDir& dir, const char* com) : pty(dir), mapping(com, pty.Host()), com(com) {}

// The speed must match the --speed given in OnLink.
std::string SerialLine::Params(bool xonxoff) const { return com + (xonxoff ? ",115200,8,N,1,S," : ",115200,8,N,1,N,"); }

namespace {
// Port 0 lets the system pick a free port, so the real one has to be asked from the emulator.
std::vector<std::string> OnLink(std::vector<std::string> args, const SerialLine* line) {
    if (line)
        args.insert(args.end(), {"--serial", line->Device(), "--speed", "115200"});
    else
        args.insert(args.end(), {"--listen", "127.0.0.1:0"});
    return args;
}
}  // namespace

ServedDevice::ServedDevice(std::vector<std::string> args, const SerialLine* line)
    : line(line), emulator(OnLink(std::move(args), line)) {}

DeviceDescriptor ServedDevice::Descriptor(const char* className, int32_t protocol, bool xonxoff) const {
    return line ? SerialDevice(className, protocol, line->Params(xonxoff).c_str())
                : TcpDevice(className, protocol, emulator.Port());
}

std::vector<uint8_t> ImageBytes(const PrinterDevice& reader) { return Bytes(reader.Image()); }

void UseBuiltLibraries() { SetDriverLibraryFolder(wxString::FromUTF8(KELVORRO_BIN_DIR)); }

// The protocol alone picks the class, className is ignored, and any other protocol gives a
// DevVixEJ.
std::unique_ptr<PrinterDevice> MakePrinter(const DeviceDescriptor& d, int fromFile) {
    if (d.protocol == PROTO_KELVOR) return std::make_unique<DevZentoEV>(d, fromFile);
    if (d.protocol == PROTO_SOLVAR) return std::make_unique<DevSolvarO>(d, fromFile);
    return std::make_unique<DevVixEJ>(d, fromFile);
}
