// kelvor-emulator: one fiscal device on a TCP address or a serial line.
#include <wx/arrstr.h>
#include <wx/init.h>

#include <asio.hpp>
#include <termios.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "code_page.h"
#include "devices/image_file.h"
#include "line.h"
#include "options.h"
#include "record_source.h"

namespace {

// 64 << 20 is 67108864 bytes. The limit applies to raw files only; LoadImageFile does not test it.
constexpr std::streamoff kMaxImageBytes = 64 << 20;

// Our enciphered ".fm" file with the header file beside it; true when path is one.
bool LoadImageFile(const std::string& path, DeviceConfig& config) {
    wxString header;
    FMBlob blob;
    int plainFile = 0;
    // A file that loads with plainFile set is turned away as well, so LoadImage goes on to read it
    // as raw bytes. config is still untouched at this point, so that second attempt starts from a
    // clean state.
    if (::LoadImage(wxString::FromUTF8(path), header, blob, plainFile) != LOAD_IMAGE_OK || plainFile)
        return false;
    config.image.assign(blob.data(), blob.data() + blob.size());
    // The '\0' turns off wxSplit's escape character, so a backslash in the header text stays as it
    // is. Empty lines are dropped here, while LoadHeader keeps those that stand between other
    // lines.
    for (const wxString& line : wxSplit(header, L'\n', L'\0'))
        if (!line.empty() && config.headerLines.size() < 255) config.headerLines.push_back(line.utf8_string());
    return true;
}

// A ".fm" image file, or any other file served as the raw memory.
bool LoadImage(const std::string& path, DeviceConfig& config, std::string& error) {
    // This test has to come first: the raw path below takes any bytes, so a record file would
    // otherwise be served as memory.
    if (LooksLikeRecordFile(path)) {
        error = path + ": to plik zapisów kasy, nie obraz pamięci; podaj go przez --records";
        return false;
    }
    if (LoadImageFile(path, config)) return true;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open the image " + path;
        return false;
    }
    // The stream was opened at its end, so tellg gives the file size. A failed tellg gives -1 and
    // is refused together with an empty file. The check must stay before the resize, which
    // allocates whatever size it is given.
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxImageBytes) {
        error = "the image must hold 1 byte to 64 MiB: " + path;
        return false;
    }
    config.image.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(config.image.data()), size)) {
        error = "cannot read the image " + path;
        return false;
    }
    return true;
}

// The header file holds the header as text lines (CR LF or LF).
bool LoadHeader(const std::string& path, DeviceConfig& config, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the header file " + path;
        return false;
    }
    std::string line;
    // Lines after the 255th are ignored without an error. The CR is removed before the cut, so it
    // does not count towards the 1024 bytes. Blank lines between others are kept; only those at
    // the end are taken off after the loop.
    while (std::getline(in, line) && config.headerLines.size() < 255) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 1024) line.resize(1024);
        config.headerLines.push_back(line);
    }
    while (!config.headerLines.empty() && config.headerLines.back().empty()) config.headerLines.pop_back();
    return true;
}

// The file is loaded first and the options are applied over it, so an option wins over what the
// file says. On failure c may be partly filled and must not be used.
bool BuildConfig(const EmulatorOptions& o, DeviceConfig& c, std::string& error) {
    const bool records = !o.recordsPath.empty();
    if (records ? !LoadRecordFile(o.recordsPath, c, error) : !LoadImage(o.imagePath, c, error))
        return false;
    if (!o.headerPath.empty()) {
        c.headerLines.clear();  // --header wins over the image file's own header
        if (!LoadHeader(o.headerPath, c, error)) return false;
    }
    c.modelCode = records ? 5 : 1;
    std::string name = o.name;
    if (!o.model.empty()) {
        int64_t code = 0;
        // A number from 0 to 255 is taken as the code itself, with no look at the names. All other
        // text goes to ModelCodeOf, where a negative result means unknown: 12 gives code 12, while
        // 300 is looked up as a name.
        c.modelCode = ParseNumber(o.model, code) && code >= 0 && code <= 255 ? static_cast<int>(code)
                                                                             : ModelCodeOf(o.model);
        if (c.modelCode < 0) {
            error = "nieznany model \"" + o.model + "\"; --model przyjmuje kod 1..12 albo nazwę: " +
                    AcceptedModelNames();
            return false;
        }
        // A device without a model code of its own still tells its name.
        if (name.empty() && ModelNameOf(c.modelCode).empty()) name = o.model;
    }
    // A device sends its texts in windows-1250; the command line is UTF-8.
    c.modelName = klv::Utf8ToCp1250(name);
    c.version = klv::Utf8ToCp1250(o.version);
    // Set only when given: an empty option must not wipe the number LoadRecordFile has just read.
    if (!o.uniqueNumber.empty()) c.uniqueNumber = klv::Utf8ToCp1250(o.uniqueNumber);
    c.printerStatus = o.printerStatus;
    c.serviceMode = o.serviceMode;
    c.startAddress = o.startAddress;
    return true;
}

// Owns the link side of the run: it listens or opens the serial line, and hands each link to a
// Connection together with the one shared model. Its callbacks capture this, so it must live as
// long as io runs. A run calls either Listen or OpenSerial; acceptor stays null on a serial line.
class Emulator {
public:
    Emulator(asio::io_context& io, const EmulatorOptions& o, DeviceModel& model)
        : io(io), options(o), model(model), noise(o.line.noiseEvery, o.line.seed), reopenTimer(io) {}

    bool Listen(std::string& where, std::string& error) {
        // The last colon splits the text, so the host may hold colons itself: ::1:9100 gives host
        // ::1 and port 9100.
        const size_t colon = options.listen.rfind(':');
        if (colon == std::string::npos) {
            error = "--listen needs HOST:PORT";
            return false;
        }
        asio::error_code ec;
        asio::ip::tcp::resolver resolver(io);
        // With the passive flag an empty host means all local addresses. Only the first endpoint
        // found is used below.
        const auto found = resolver.resolve(options.listen.substr(0, colon), options.listen.substr(colon + 1),
                                            asio::ip::tcp::resolver::passive, ec);
        if (ec || found.empty()) {
            error = "cannot resolve " + options.listen;
            return false;
        }
        acceptor = std::make_unique<asio::ip::tcp::acceptor>(io);
        const asio::ip::tcp::endpoint endpoint = found.begin()->endpoint();
        acceptor->open(endpoint.protocol(), ec);
        // Each step runs only while ec is clear, so the message below tells of the first step that
        // failed.
        if (!ec) acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
        if (!ec) acceptor->bind(endpoint, ec);
        if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            error = "cannot listen on " + options.listen + ": " + ec.message();
            return false;
        }
        // Asked of the socket rather than taken from the options, because with port 0 the system
        // has chosen the number by now.
        const auto local = acceptor->local_endpoint();
        where = local.address().to_string() + ":" + std::to_string(local.port());
        Accept();
        return true;
    }

    // Called once by main and again by the timer below after each closed link, so everything the
    // port needs is set up afresh here.
    bool OpenSerial(std::string& error) {
        auto port = std::make_unique<asio::serial_port>(io);
        asio::error_code ec;
        port->open(options.serialPath, ec);
        if (!ec) port->set_option(asio::serial_port_base::baud_rate(options.speed), ec);
        if (!ec && options.line.xonXoff)
            port->set_option(asio::serial_port_base::flow_control(asio::serial_port_base::flow_control::software), ec);
        if (ec) {
            error = "cannot open " + options.serialPath + ": " + ec.message();
            return false;
        }
        // Requests sent while the device was away are lost, as on a real line.
        ::tcflush(port->native_handle(), TCIOFLUSH);
        // A closed link on a serial line: the line stays, so open it again.
        auto conn = std::make_shared<Connection>(io, nullptr, std::move(port), model, options.line, noise, [this](bool reset) {
            // MarkReset must run before the wait is worked out, since it moves silentUntil. After
            // a reset with a pause of 1000 ms the wait is about 1000 ms; after a plain close
            // silentUntil is in the past, the difference is negative and the 200 ms floor applies.
            if (reset) MarkReset();
            reopenTimer.expires_after(std::max<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(200), silentUntil - std::chrono::steady_clock::now()));
            reopenTimer.async_wait([this](const asio::error_code& e) {
                std::string err;
                if (!e && !OpenSerial(err)) {
                    std::fprintf(stderr, "kelvor-emulator: %s\n", err.c_str());
                    io.stop();
                }
            });
        });
        conn->Start();
        return true;
    }

private:
    // Arms one accept; its handler arms the next, so several clients can be connected at once.
    void Accept() {
        auto socket = std::make_unique<asio::ip::tcp::socket>(io);
        // Taken before the move into the handler leaves socket null. The move hands over ownership
        // only, so the socket object stays where raw points.
        auto* raw = socket.get();
        acceptor->async_accept(*raw, [this, s = std::move(socket)](const asio::error_code& ec) mutable {
            if (ec) return;
            asio::error_code ignored;
            // During the pause a client does get connected, but is dropped at once and no
            // Connection is made for it.
            if (std::chrono::steady_clock::now() < silentUntil) {
                s->close(ignored);  // still coming back from a reset
            } else {
                s->set_option(asio::ip::tcp::no_delay(true), ignored);
                auto conn = std::make_shared<Connection>(io, std::move(s), nullptr, model, options.line, noise,
                                                         [this](bool reset) {
                                                             if (reset) MarkReset();
                                                         });
                conn->Start();
            }
            Accept();
        });
    }

    void MarkReset() {
        silentUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.line.resetPauseMs);
    }

    asio::io_context& io;
    const EmulatorOptions& options;
    DeviceModel& model;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
    LineNoise noise;
    asio::steady_timer reopenTimer;
    // The default is the clock's epoch, which lies in the past, so a device that was never reset
    // is not silent.
    std::chrono::steady_clock::time_point silentUntil{};
};

}  // namespace

// Exit code 2 stands for a bad command line, 1 for a file, port or line that could not be used at
// the start. The objects are declared so that emulator is destroyed before the model, io and
// options it refers to.
int main(int argc, char** argv) {
    wxInitializer wx;  // the record file is read with wxFileConfig
    EmulatorOptions o;
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), o, error)) {
        std::fprintf(stderr, "kelvor-emulator: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    DeviceConfig config;
    if (!BuildConfig(o, config, error)) {
        std::fprintf(stderr, "kelvor-emulator: %s\n", error.c_str());
        return 1;
    }
    DeviceModel model(std::move(config), o.faults);
    asio::io_context io;
    asio::signal_set signals(io, SIGTERM, SIGINT);
    // The handler runs inside io.run, so a signal that arrives during the setup takes effect once
    // the loop starts.
    signals.async_wait([&io](const asio::error_code&, int) { io.stop(); });
    Emulator emulator(io, o, model);
    std::string where = o.serialPath;
    const bool ok = o.listen.empty() ? emulator.OpenSerial(error) : emulator.Listen(where, error);
    if (!ok) {
        std::fprintf(stderr, "kelvor-emulator: %s\n", error.c_str());
        return 1;
    }
    // Printed only after the link is open, so a script may connect as soon as it reads the line.
    // The flush matters when stdout is a pipe: the text would otherwise sit in the buffer while
    // io.run blocks.
    std::printf("ready %s\n", where.c_str());
    std::fflush(stdout);
    io.run();
    return 0;
}
