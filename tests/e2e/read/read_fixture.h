#pragma once
// What the read tests share: a printer memory with reports in it, served by
// the emulator from a file, a monitor that cancels on cue, and descriptors.
#include "support/emulator_harness.h"

#include "devices/base_device.h"
#include "devices/printer_devices.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A 512 KiB memory with a unique number, rates, fiscalisation and `days` daily reports.
std::vector<uint8_t> SampleMemory(uint16_t days = 3);
constexpr const char* kSampleUnique = "ZEN00012345";

// Follows a read like the window does, polling; optionally cancels once the
// progress reaches a value or after a number of polls.
class TestMonitor : public ReadMonitor {
public:
    int cancelAtProgress = -1;
    int cancelAfterPolls = -1;
    bool answer = true;              // to Confirm
    std::vector<wxString> questions;  // asked by Confirm

    void Follow(ReadWatch& watch) override;
    bool Confirm(const wxString& question) override;
};

DeviceDescriptor TcpDevice(const char* className, int32_t protocol, const std::string& port);
DeviceDescriptor SerialDevice(const char* className, int32_t protocol, const char* params);

// The Polish text the request-API library gives for a code.
wxString LibraryText(int code);

// A report over numbers 1..3, detailed, from a reader.
wxArrayString DetailedReport(BaseDevice& reader);

// Maps a COM name to a path for the libraries while it lives.
class ComMapping {
public:
    ComMapping(const char* com, const std::string& path);
    ~ComMapping();
    ComMapping(const ComMapping&) = delete;
    ComMapping& operator=(const ComMapping&) = delete;

private:
    wxString name;
};

// A serial line to serve a device on: a pty pair in `dir` whose host end the
// readers open as `com`.
class SerialLine {
public:
    explicit SerialLine(const TempDir& dir, const char* com = "COM6");
    bool Ready() const { return pty.Ready(); }
    // The end the emulator (or a test playing the device) uses.
    std::string Device() const { return pty.Device(); }
    // "COMn,115200,8,N,1,N," with XON/XOFF flow control when asked for.
    std::string Params(bool xonxoff = false) const;

private:
    PtyPair pty;
    ComMapping mapping;
    std::string com;
};

// kelvor-emulator with `args`, served on `line`, or over TCP loopback when
// there is none; the descriptor a reader is given for it.
class ServedDevice {
public:
    ServedDevice(std::vector<std::string> args, const SerialLine* line = nullptr);
    bool Ready() const { return emulator.Ready(); }
    std::string Port() const { return emulator.Port(); }
    DeviceDescriptor Descriptor(const char* className, int32_t protocol, bool xonxoff = false) const;

private:
    const SerialLine* line;
    EmulatorProcess emulator;
};

std::vector<uint8_t> ImageBytes(const PrinterDevice& reader);

// The printer reader of the descriptor's protocol; fromFile 1 for a load.
std::unique_ptr<PrinterDevice> MakePrinter(const DeviceDescriptor& d, int fromFile = 0);

// The driver libraries are loaded from the build's program folder.
void UseBuiltLibraries();
