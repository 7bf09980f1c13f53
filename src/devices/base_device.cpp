#include "base_device.h"

#include "core/ui_text.h"

#include <thread>

namespace {

class Watch : public ReadWatch {
public:
    Watch(const std::atomic<int>& progress, std::atomic<int>& cancel, const std::atomic<bool>& running)
        : progress_(progress), cancel_(cancel), running_(running) {}
    int Progress() const override { return progress_.load(); }
    bool Running() const override { return running_.load(); }
    void RequestCancel() override { cancel_.store(1); }

private:
    const std::atomic<int>& progress_;
    std::atomic<int>& cancel_;
    const std::atomic<bool>& running_;
};

}  // namespace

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
    Watch watch(progress, cancelRequested, running);
    monitor.Follow(watch);
    worker.join();
    AfterRead(monitor);
    return errorCode;
}

void BaseDevice::AfterRead(ReadMonitor&) {}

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
