// ReadDevice and its worker: the worker runs on a thread of its own, the
// monitor follows it on the calling thread, a cancel reaches the worker, and
// the result is the worker's code. Run under ThreadSanitizer as well.
#include "devices/base_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A worker that counts up to 100 in steps, checking for a cancel between them.
class CountingReader : public BaseDevice {
public:
    CountingReader() : BaseDevice(DeviceDescriptor()) {}
    // The overrides down to CheckData are stubs to complete the interface; the behaviour under
    // test is in Entry.
    int GetProtocolType() const override { return PROTO_CASH; }
    int GetLastReportNumber() const override { return 0; }
    wxString GetUniqueNumber() const override { return unique; }
    int SaveData(const wxString&, int) override { return 0; }
    int SaveDataAs(const wxString&, const wxString&, int) override { return 0; }
    int LoadData(const wxString&) override { return 0; }
    int MakeReport(wxArrayString&, ReportParams&) override { return 0; }
    int MakeDailyExport(DailyExport&, ReportParams&) override { return 0; }
    PlausibilityFindings CheckData(uint32_t) const override { return {}; }

    // A step sleeps for at least 1 ms, so the default read lasts some 100 ms, long enough for a
    // monitor that polls every 2 ms to follow it.
    int steps = 100;
    int failAt = -1;  // step that ends the read with an error
    bool startAfterCancel = false;
    // Written by the worker without a lock, so tests read it after ReadDevice has returned.
    wxString unique;
    wxString connectionSeen;

protected:
    // Runs on the worker thread. Returning early is how it ends on a cancel or an error; the step
    // under way then counts for nothing, since progress is set at the end of a step.
    void Entry() override {
        // A worker slow to start: the user's cancel arrives first.
        while (startAfterCancel && !CancelPending())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        StartWorker();
        connectionSeen = readDescriptor.connectionParams;
        for (int i = 1; i <= steps; ++i) {
            // Checked before the step does anything, so a cancel that is already pending ends the
            // read with progress still at 0.
            if (CancelSeen()) return;
            if (i == failAt) {
                Fail(0x10003, L"timeout");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            SetProgress(i);
            unique = wxString::Format(L"U%d", i);
        }
    }
};

class ScriptedMonitor : public ReadMonitor {
public:
    int cancelAtProgress = -1;  // -1: never
    int highest = 0;
    int polls = 0;
    // Starts as true so that a test expecting false also fails when Follow was not run to its end.
    bool runningAtEnd = true;

    // Returning from here while the worker still ran would give up following it, so the loop ends
    // when Running says so and not after a cancel. The request is simply repeated at each poll
    // until then.
    void Follow(ReadWatch& watch) override {
        while (watch.Running()) {
            ++polls;
            highest = std::max(highest, watch.Progress());
            if (cancelAtProgress >= 0 && watch.Progress() >= cancelAtProgress) watch.RequestCancel();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        runningAtEnd = watch.Running();
    }
    bool Confirm(const wxString&) override { return true; }
};

}  // namespace

TEST(ReadDevice, WorkerRunsToTheEndWhileTheMonitorFollows) {
    CountingReader reader;
    ScriptedMonitor monitor;
    DeviceDescriptor d;
    d.connectionParams = L"10.0.0.1:1000";
    EXPECT_EQ(reader.ReadDevice(monitor, d), 0);
    EXPECT_EQ(reader.GetErrorText(), wxString());
    EXPECT_EQ(reader.GetProgress(), 100);
    EXPECT_FALSE(monitor.runningAtEnd);
    EXPECT_EQ(reader.connectionSeen, L"10.0.0.1:1000");  // the descriptor reached the worker
    EXPECT_EQ(reader.GetUniqueNumber(), L"U100");         // data complete once ReadDevice returns
}

TEST(ReadDevice, CancelStopsTheWorkerAndKeepsWhatWasRead) {
    CountingReader reader;
    // At 1 ms or more a step this would take at least 100 seconds, so a read that ends sooner was
    // stopped by the cancel.
    reader.steps = 100000;
    ScriptedMonitor monitor;
    monitor.cancelAtProgress = 10;
    EXPECT_EQ(reader.ReadDevice(monitor, DeviceDescriptor()), READER_CANCELLED);
    EXPECT_EQ(reader.GetErrorText(), wxString::FromUTF8("Przerwano na życzenie użytkownika."));
    // The worker goes on between the monitor's poll and its own next check, so the exact step is
    // open; it is at least the 10 that the monitor saw.
    EXPECT_GE(reader.GetProgress(), 10);
    EXPECT_LT(reader.GetProgress(), 100000);
    EXPECT_FALSE(reader.GetUniqueNumber().empty());
}

TEST(ReadDevice, ACancelBeforeTheWorkerStartsIsKept) {
    CountingReader reader;
    reader.steps = 100000;
    reader.startAfterCancel = true;
    ScriptedMonitor monitor;
    // Zero is reached at the first poll, while the worker waits for just that cancel. The order is
    // thus fixed by the two threads and does not depend on timing.
    monitor.cancelAtProgress = 0;
    EXPECT_EQ(reader.ReadDevice(monitor, DeviceDescriptor()), READER_CANCELLED);
    EXPECT_EQ(reader.GetProgress(), 0);
}

TEST(ReadDevice, WorkerErrorIsTheResultAndAReaderReadsOnce) {
    CountingReader reader;
    reader.failAt = 3;
    ScriptedMonitor monitor;
    EXPECT_EQ(reader.ReadDevice(monitor, DeviceDescriptor()), 0x10003);
    EXPECT_EQ(reader.GetErrorText(), L"timeout");
    // The second call is refused with a code of its own, not with the 0x10003 of the first read.
    EXPECT_EQ(reader.ReadDevice(monitor, DeviceDescriptor()), READER_CANNOT_CREATE);
}

TEST(ReadDevice, AWorkerDoneBeforeTheFirstPollStillEndsTheRead) {
    CountingReader reader;
    // Entry returns right after StartWorker, so Follow may find nothing running and skip its loop
    // altogether. The read must still end with 0.
    reader.steps = 0;
    ScriptedMonitor monitor;
    EXPECT_EQ(reader.ReadDevice(monitor, DeviceDescriptor()), 0);
    EXPECT_FALSE(monitor.runningAtEnd);
}

TEST(ReadDevice, FailureTextEndsInOneFullStop) {
    const wxString head = wxString::FromUTF8("Błąd odczytu danych fiskalnych.\n");
    EXPECT_EQ(ReadFailureText(L"timeout"), head + L"timeout.");
    EXPECT_EQ(ReadFailureText(L"Przerwano."), head + L"Przerwano.");
    // An empty reason still gets its full stop, which then stands alone under the heading.
    EXPECT_EQ(ReadFailureText(wxString()), head + L".");
}
