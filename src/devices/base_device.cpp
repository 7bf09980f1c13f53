/*
 * Runs one read of a device on a worker thread while the calling thread follows it through a
 * monitor. The two sides share progress, cancel and resume state through load and store calls, and
 * the last note through a mutex. When the worker finds an interrupted read it can publish an offer
 * and wait, and the calling thread asks the question and stores the answer. Errors are recorded as
 * a code and a text, which the caller gets after the worker has been joined. The remaining methods
 * handle partial data, notes and the handing over of finished reports.
 */
#include "base_device.h"

#include "core/safe_file.h"
#include "core/ui_text.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

class ReadWatchOf : public ReadWatch {
public:
    explicit ReadWatchOf(BaseDevice& device) : device(device) {}
    int Progress() const override { return device.progress.load(); }
    // A question of the worker's ends the monitor's following, so the caller asks it.
    bool Running() const override { return device.running.load() && device.resumeOffer.load() < 0; }
    void RequestCancel() override { device.RequestCancel(); }
    bool Connected() const override { return device.identified.load(); }
    int ResumedFrom() const override { return device.resumedFrom.load(); }
    wxString Note() const override {
        // The text is copied while the lock is held, since the worker may replace it at any
        // moment.
        std::lock_guard<std::mutex> lock(device.noteMutex);
        return device.lastNote;
    }
    ReadAmount Amount() const override {
        ReadAmount amount;
        amount.unit = static_cast<ReadAmount::Unit>(device.amountUnit.load());
        amount.done = device.amountDone.load();
        amount.total = device.amountTotal.load();
        return amount;
    }

private:
    BaseDevice& device;
};

BaseDevice::BaseDevice(const DeviceDescriptor& descriptor) : catalogDescriptor(descriptor) {}

BaseDevice::~BaseDevice() = default;

int BaseDevice::ReadDevice(ReadMonitor& monitor, const DeviceDescriptor& descriptor) {
    readDescriptor = descriptor;
    errorCode = READER_OK;
    errorText.clear();
    if (readStarted) {
        // A reader reads once; the caller makes a new reader for every read.
        Fail(READER_CANNOT_CREATE, TR("Nie można utworzyć urządzenia"));
        return errorCode;
    }
    readStarted = true;
    // Set before the thread starts, so the monitor cannot take a worker that has not begun for one
    // that has finished.
    running.store(true);
    // The partial is settled before running drops, so a monitor that sees the end of the read also
    // finds that work done.
    std::thread worker([this] {
        Entry();
        SettlePartial();
        running.store(false);
    });
    ReadWatchOf watch(*this);
    // Follow can return for a question or for the end of the read. A pending offer is answered and
    // following resumes; without one the loop ends and join waits for the worker.
    for (;;) {
        monitor.Follow(watch);
        const int offer = resumeOffer.load();
        if (offer < 0) break;
        resumeAnswer.store(monitor.ConfirmResume(offer) ? 1 : 0);
        // Withdrawn before Follow is called again, because Running stays false while an offer
        // stands.
        resumeOffer.store(-1);
    }
    worker.join();
    // Runs on the calling thread after the join, so it can use the worker's results without
    // locking.
    AfterRead(monitor);
    return errorCode;
}

void BaseDevice::AfterRead(ReadMonitor&) {}

void BaseDevice::RequestCancel() {
    // The flag is set before the lock is taken. Either this call finds the hook installed, or
    // SetCancelHook finds the flag set, so a cancel is not lost between the two.
    cancelRequested.store(1);
    std::lock_guard<std::mutex> lock(cancelHookMutex);
    if (cancelHook) cancelHook();
}

void BaseDevice::SetCancelHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(cancelHookMutex);
    cancelHook = std::move(hook);
    // A cancel that came first fires the hook immediately. RequestCancel may then call it again,
    // so a hook must tolerate repeated calls, and as it runs under the mutex it must not call
    // either method itself.
    if (cancelHook && cancelRequested.load() != 0) cancelHook();
}

void BaseDevice::StartWorker() {
    // The cancel flag is left as it is: a reader reads once, and a cancel
    // that came before the worker got here must still stop it.
    progress.store(0);
}

// Besides answering, this records the cancellation as the read's error, so a worker that gets true
// only has to return.
bool BaseDevice::CancelSeen() {
    if (cancelRequested.load() == 0) return false;
    Fail(READER_CANCELLED, TR("Przerwano na życzenie użytkownika."));
    return true;
}

bool BaseDevice::Identified(const wxString& unique) {
    // Stored first because EarlierFilePath builds its name from it.
    readUnique = unique;
    identified.store(true);
    if (!partialFolder.empty()) LookForEarlier(EarlierFilePath(), unique);
    // Without a check installed the refusal is empty and the device is accepted.
    const wxString refusal = uniqueCheck ? uniqueCheck(unique) : wxString();
    if (refusal.empty()) {
        if (earlier.state == EarlierFile::State::Unusable && !fullRead)
            Note(wxString::Format(
                TR("Plik %s nie jest kompletnym odczytem tego urządzenia (uszkodzony, niepełny "
                   "albo innego urządzenia); pełny odczyt, plik pozostaje bez zmian."),
                earlier.path));
        return true;
    }
    Fail(READER_REFUSED, refusal);
    return false;
}

wxString ReadFailureText(const wxString& errorText) {
    wxString text = TR("Błąd odczytu danych fiskalnych.\n") + errorText + L".";
    // The error text may already end in a full stop: "abc." would become "abc..", and one is
    // dropped.
    if (text.EndsWith(L"..")) text.RemoveLast();
    return text;
}

wxString LoadFailureText(int code, const wxString& errorText) {
    const wxString text = wxString::Format(TR("Błąd odczytu danych fiskalnych (kod: %d)."), code);
    return errorText.empty() ? text : text + L"\n" + errorText;
}

wxString ResumeQuestion(int percent) {
    return wxString::Format(TR("Znaleziono przerwany odczyt tego urządzenia (%d %%). Kontynuować odczyt?"),
                            percent);
}

wxString UnsafeUniqueText(const wxString& unique, const wxString& fileName) {
    return wxString::Format(TR("Numer unikatowy „%s” nie może być nazwą pliku; plik danych nosi nazwę %s.fm"),
                            unique, fileName);
}

void BaseDevice::SetProgress(int percent) {
    const ReadAmount amount = AmountHeld();
    // The amount goes out before the percentage, so a monitor that sees the new percentage does
    // not then fetch an older amount.
    amountTotal.store(amount.total);
    amountDone.store(amount.done);
    amountUnit.store(static_cast<int>(amount.unit));
    progress.store(percent);
    partial.Keep([this] { return HeldPart(); }, false);
}

void BaseDevice::Note(const wxString& text) {
    std::fprintf(stderr, "%s\n", text.utf8_string().c_str());
    // The lock covers only the stored text, not the slower output to stderr.
    std::lock_guard<std::mutex> lock(noteMutex);
    lastNote = text;
}

void BaseDevice::KeptFromEarlier(int percent) {
    keptPercent = percent;
    // A negative percentage is stored but produces no note.
    if (percent >= 0) Note(IncrementalNote(percent, earlier));
}

wxString BaseDevice::EarlierFilePath() const {
    return partialFolder.empty() ? wxString()
                                 : EarlierPath(partialFolder, SafeFileNameOf(readUnique));
}

// Returns true, with held filled, only when a stored part was loaded and the user agreed to
// continue. In the other cases held is left alone and the read starts from the beginning.
bool BaseDevice::ResumeFrom(size_t size, PartialRead& held) {
    if (partialFolder.empty() ||
        !partial.Start(partialFolder, PartialKey{catalogDescriptor.className, readUnique, size}))
        return false;
    PartialRead found;
    wxString reason;
    const PartialLoad load = partial.Find(found, reason);
    if (load == PartialLoad::Unusable)
        Note(wxString::Format(TR("Pominięto uszkodzony lub obcy plik przerwanego odczytu: %s"), partial.Path()));
    if (load == PartialLoad::Unreadable)
        Note(wxString::Format(TR("Nie można odczytać pliku przerwanego odczytu %s (%s); odczyt od początku."),
                              partial.Path(), reason));
    if (load != PartialLoad::Loaded) return false;
    if (resumeMode == ResumeMode::Ask) {
        // The old answer is cleared before the offer becomes visible; in the other order a fast
        // reply could be wiped out and the worker would keep waiting.
        resumeAnswer.store(-1);
        resumeOffer.store(found.percent);
        // The caller asks while the worker waits; a cancel ends the wait.
        while (resumeAnswer.load() < 0 && !CancelPending())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A cancelled wait leaves the offer standing, and the calling thread would then go on to
        // ask about it.
        resumeOffer.store(-1);
        // Only 1 is a yes; 0 is a no, and -1 means the wait was cancelled before an answer came.
        if (resumeAnswer.load() > 0) {
            resumedFrom.store(found.percent);
            held = std::move(found);
            return true;
        }
    }
    // Reached after a no, after a cancelled wait and in modes that do not ask.
    partial.KeepOnlyAbove(found.percent);
    return false;
}

void BaseDevice::SettlePartial() {
    // A finished read too: until its data file is saved, the partial is its only copy on disk.
    partial.Keep([this] { return HeldPart(); }, true);
}

void BaseDevice::DropPartial() { partial.Drop(); }

wxString BaseDevice::DataFileName() const { return SafeFileNameOf(GetUniqueNumber()); }

void BaseDevice::Fail(int code, const wxString& text) {
    errorCode = code;
    errorText = text;
}

// On failure lines keeps its previous content and only the text is recorded here; the code travels
// as the return value. On success the two arrays trade contents, which avoids copying a long
// report.
int BaseDevice::FinishReport(const wxString& message, wxArrayString& report,
                             wxArrayString& lines) {
    if (!message.empty()) {
        errorText = message;
        return READER_REPORT_FAILED;
    }
    lines.swap(report);
    return READER_OK;
}

// Follows the same rule as FinishReport: out changes only on success, and collected then holds
// what out had before.
int BaseDevice::FinishExport(const wxString& message, DailyExport& collected, DailyExport& out) {
    if (!message.empty()) {
        errorText = message;
        return READER_REPORT_FAILED;
    }
    std::swap(out, collected);
    return READER_OK;
}
