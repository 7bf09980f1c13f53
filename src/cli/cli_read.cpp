#include "cli_read.h"

#include "cli_catalog.h"

#include "core/program_folders.h"
#include "core/safe_file.h"
#include "core/ui_text.h"
#include "devices/device_factory.h"
#include "devices/earlier_outcome.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int signal) { g_interrupted = signal; }

// Ctrl-C and SIGTERM, from the start of the read to the end of the save, only
// set a flag: during the read it stops the worker, as "Anuluj" does; during
// the save it waits until the data file is written.
class InterruptGuard {
public:
    InterruptGuard() {
        g_interrupted = 0;
        struct sigaction action {};
        action.sa_handler = &OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
    }
    ~InterruptGuard() {
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
    }
    // The signal that came, or 0.
    static int Seen() { return g_interrupted; }

private:
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
};

class CliReadMonitor : public ReadMonitor {
public:
    CliReadMonitor(bool acceptDamaged, std::ostream& err) : acceptDamaged(acceptDamaged), err(err) {}

    void Follow(ReadWatch& watch) override {
        const bool terminal = isatty(STDERR_FILENO) == 1;
        int shown = -1;
        while (watch.Running()) {
            if (InterruptGuard::Seen()) watch.RequestCancel();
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

    // A read of this device that was interrupted is continued on its own.
    bool ConfirmResume(int percent) override {
        err << wxString::Format(TR("wznowiono odczyt: %d %%"), percent).utf8_string() << "\n";
        err.flush();
        return true;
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

wxString DataFilePath(const wxString& folder, const wxString& unique) {
    return wxFileName(folder, unique, L"fm").GetFullPath();
}

// A finished read is never thrown away: when it cannot be saved where asked,
// it goes to one new folder under the user's data folder, else the temporary
// one. Empty when even that fails; the folder does not stay behind then.
wxString SaveElsewhere(BaseDevice& reader) {
    wxString base = CurrentProgramFolders().data;
    if (base.empty() || !PrepareWritableFolder(base)) base = wxFileName::GetTempDir();
    const wxString stamp = wxDateTime::Now().Format(L"%Y%m%d-%H%M%S");
    for (int n = 0; n < 100; ++n) {
        const wxString folder = wxFileName(base, wxString::Format(L"kelvorro-odczyt-%s-%d", stamp, n)).GetFullPath();
        if (wxFileName::Exists(folder)) continue;
        if (!PrepareWritableFolder(folder)) return wxString();
        if (reader.SaveData(folder, 0) == 0) return DataFilePath(folder, reader.DataFileName());
        wxFileName::Rmdir(folder);
        return wxString();
    }
    return wxString();
}

// The finished read saved where asked, else elsewhere; its partial file goes
// only once a data file is written.
int SaveRead(BaseDevice& reader, const wxString& folder, const wxString& name, bool overwrite,
             const wxString& existsText, std::ostream& out, std::ostream& err) {
    const int saved = reader.SaveDataAs(folder, name, overwrite ? 1 : 0);
    if (saved == 0) {
        reader.DropPartial();
        out << "saved: " << DataFilePath(folder, name).utf8_string() << "\n";
        return 0;
    }
    const wxString kept = SaveElsewhere(reader);
    if (kept.empty() && saved > 0) return Fail(err, existsText);
    if (kept.empty())
        return Fail(err, wxString::Format(TR("Błąd zapisu danych fiskalnych (kod: %d), dane dostępne tylko "
                                             "w trakcie tej sesji"),
                                          saved));
    reader.DropPartial();
    out << "saved: " << kept.utf8_string() << "\n";
    const wxString why = saved > 0 ? existsText : wxString::Format(TR("Błąd zapisu danych fiskalnych (kod: %d)"), saved);
    return Fail(err, why + L"\n" + wxString::Format(TR("Odczytane dane zapisano w pliku %s"), kept));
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

    // The folder and an existing file are checked before the device is read.
    const wxString folder = o.outDir.empty() ? wxGetCwd() : o.outDir;
    if (!PrepareWritableFolder(folder))
        return Fail(err, wxString::Format(TR("Nie można zapisać danych w folderze %s"), folder));
    const wxString existsText =
        TR("Dane dla tego urządzenia są już zapisane, czy nadpisać?") + L" (--overwrite)";
    if (!o.overwrite) {
        // The file name the data will have, in its safe form when the unique number is none.
        // An earlier complete read of this device is no obstacle: it is compared
        // with and replaced only when the past it holds is unchanged.
        reader->SetUniqueCheck([&](const wxString& unique) {
            const bool taken = wxFileName::Exists(DataFilePath(folder, SafeFileNameOf(unique)));
            return taken && !reader->Earlier().Usable() ? existsText : wxString();
        });
    }

    // What a read leaves when it stops early is kept beside the data files.
    reader->SetResume(folder, o.fresh ? BaseDevice::ResumeMode::Never : BaseDevice::ResumeMode::Ask);
    reader->SetFullRead(o.full);

    InterruptGuard interrupts;
    CliReadMonitor monitor(o.acceptDamaged, err);
    if (reader->ReadDevice(monitor, descriptor) != 0) {
        if (reader->GetErrorCode() == READER_REFUSED) return Fail(err, reader->GetErrorText());
        return Fail(err, ReadFailureText(reader->GetErrorText()));
    }
    const wxString unique = reader->GetUniqueNumber();
    if (unique.empty())
        return Fail(err, TR("Błąd odczytu danych fiskalnych - błąd zawartości odczytanych danych."));
    out << "unique: " << unique.utf8_string() << "\n";
    if (reader->DataFileName() != unique) err << UnsafeUniqueText(unique, reader->DataFileName()).utf8_string() << "\n";

    const EarlierOutcome earlier = WeighEarlier(*reader, folder, wxDateTime::Now());
    if (!earlier.message.empty()) err << earlier.message.utf8_string() << "\n";
    int result = SaveRead(*reader, folder, earlier.saveName, o.overwrite || earlier.replace,
                          existsText, out, err);
    if (result == 0 && earlier.kind == EarlierOutcome::Kind::Changed) result = kExitPastChanged;
    out.flush();
    // A Ctrl-C or SIGTERM that came once the read was done ends the program
    // now, as the shell expects of a signal.
    if (const int signal = InterruptGuard::Seen()) {
        err << TR("Przerwano na życzenie użytkownika.").utf8_string() << "\n";
        return 128 + signal;
    }
    return result;
}
