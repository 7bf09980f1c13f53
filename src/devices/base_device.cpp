#include "base_device.h"

#include "core/ui_text.h"

#include <thread>
#include <utility>

class ReadWatchOf : public ReadWatch {
public:
    explicit ReadWatchOf(BaseDevice& device) : device(device) {}
    int Progress() const override { return device.progress.load(); }
    bool Running() const override { return device.running.load(); }
    void RequestCancel() override { device.RequestCancel(); }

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
    running.store(true);
    std::thread worker([this] {
        Entry();
        running.store(false);
    });
    ReadWatchOf watch(*this);
    monitor.Follow(watch);
    worker.join();
    AfterRead(monitor);
    return errorCode;
}

void BaseDevice::AfterRead(ReadMonitor&) {}

void BaseDevice::RequestCancel() {
    cancelRequested.store(1);
    std::lock_guard<std::mutex> lock(cancelHookMutex);
    if (cancelHook) cancelHook();
}

void BaseDevice::SetCancelHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(cancelHookMutex);
    cancelHook = std::move(hook);
    if (cancelHook && cancelRequested.load() != 0) cancelHook();
}

void BaseDevice::StartWorker() {
    progress.store(0);
    cancelRequested.store(0);
}

bool BaseDevice::CancelSeen() {
    if (cancelRequested.load() == 0) return false;
    Fail(READER_CANCELLED, TR("Przerwano na życzenie użytkownika."));
    return true;
}

bool BaseDevice::Identified(const wxString& unique) {
    const wxString refusal = uniqueCheck ? uniqueCheck(unique) : wxString();
    if (refusal.empty()) return true;
    Fail(READER_REFUSED, refusal);
    return false;
}

void BaseDevice::Fail(int code, const wxString& text) {
    errorCode = code;
    errorText = text;
}

int BaseDevice::FinishReport(const wxString& message, wxArrayString& report,
                             wxArrayString& lines) {
    if (!message.empty()) {
        errorText = message;
        return READER_REPORT_FAILED;
    }
    lines.swap(report);
    return READER_OK;
}

int BaseDevice::FinishExport(const wxString& message, DailyExport& collected, DailyExport& out) {
    if (!message.empty()) {
        errorText = message;
        return READER_REPORT_FAILED;
    }
    std::swap(out, collected);
    return READER_OK;
}
