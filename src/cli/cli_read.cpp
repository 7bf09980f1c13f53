#include "cli_read.h"

#include "cli_catalog.h"

#include "core/ui_text.h"
#include "devices/device_factory.h"

#include <wx/filename.h>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// Ctrl-C asks the worker to stop, as "Anuluj" does, while the read runs.
class InterruptGuard {
public:
    InterruptGuard() {
        g_interrupted = 0;
        struct sigaction action {};
        action.sa_handler = &OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous);
    }
    ~InterruptGuard() { sigaction(SIGINT, &previous, nullptr); }

private:
    struct sigaction previous {};
};

class CliReadMonitor : public ReadMonitor {
public:
    CliReadMonitor(bool acceptDamaged, std::ostream& err) : acceptDamaged(acceptDamaged), err(err) {}

    void Follow(ReadWatch& watch) override {
        InterruptGuard interrupts;
        const bool terminal = isatty(STDERR_FILENO) == 1;
        int shown = -1;
        while (watch.Running()) {
            if (g_interrupted) watch.RequestCancel();
            const int progress = watch.Progress();
            if (terminal && progress != shown) {
                std::fprintf(stderr, "\r%3d%%", progress);
                std::fflush(stderr);
                shown = progress;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // The last value, usually 100, may come after the last poll.
        if (terminal && shown >= 0) std::fprintf(stderr, "\r%3d%%\n", watch.Progress());
    }

    bool Confirm(const wxString& question) override {
        err << question.utf8_string() << (acceptDamaged ? " --accept-damaged: tak\n" : " nie\n");
        return acceptDamaged;
    }

private:
    bool acceptDamaged;
    std::ostream& err;
};

int Fail(std::ostream& err, const wxString& message) {
    err << message.utf8_string() << "\n";
    return 1;
}

}  // namespace

int RunCliRead(const CliOptions& o, std::ostream& out, std::ostream& err) {
    DeviceCatalog catalog;
    if (const int code = LoadCliCatalog(catalog, err)) return code;
    const bool tcp = !o.tcpAddress.empty();
    DeviceDescriptor descriptor;
    wxString refusal;
    if (!FindCliDevice(catalog, o, tcp ? wxString(L"TCP/IP") : wxString(L"RS232"), descriptor, refusal))
        return Fail(err, refusal);
    if (o.flags) descriptor.flags = *o.flags;
    std::unique_ptr<BaseDevice> reader = CreateDevice(catalog.catalog, descriptor, 0);
    if (!reader) return Fail(err, TR("Błąd wyboru urządzenia! (2)"));
    descriptor.connectionParams = tcp ? o.tcpAddress : o.serialParams;

    CliReadMonitor monitor(o.acceptDamaged, err);
    if (reader->ReadDevice(monitor, descriptor) != 0) {
        wxString text = TR("Błąd odczytu danych fiskalnych.\n") + reader->GetErrorText() + L".";
        if (text.EndsWith(L"..")) text.RemoveLast();
        return Fail(err, text);
    }
    const wxString unique = reader->GetUniqueNumber();
    if (unique.empty())
        return Fail(err, TR("Błąd odczytu danych fiskalnych - błąd zawartości odczytanych danych."));
    out << "unique: " << unique.utf8_string() << "\n";

    const wxString folder = o.outDir.empty() ? wxGetCwd() : o.outDir;
    const int saved = reader->SaveData(folder, o.overwrite ? 1 : 0);
    if (saved > 0)
        return Fail(err, TR("Dane dla tego urządzenia są już zapisane, czy nadpisać?") + L" (--overwrite)");
    if (saved < 0)
        return Fail(err, wxString::Format(TR("Błąd zapisu danych fiskalnych (kod: %d), dane dostępne tylko "
                                             "w trakcie tej sesji"),
                                          saved));
    out << "saved: " << wxFileName(folder, unique, L"fm").GetFullPath().utf8_string() << "\n";
    return 0;
}
