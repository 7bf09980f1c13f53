#pragma once
// A device reader: reads a device on a worker thread of its own, holds the
// data read from a device or loaded from a file, answers the main dialog's
// questions about them and makes their reports.
#include "earlier_read.h"
#include "fm_blob.h"
#include "partial_read.h"
#include "read_monitor.h"

#include "catalog/device_descriptor.h"
#include "core/fm_datetime.h"
#include "core/report_params.h"
#include "fiscal/daily_figures.h"
#include "fiscal/memory_compare.h"
#include "fiscal/plausibility.h"

#include <wx/arrstr.h>

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// Result codes of a read or load shared by all readers (besides the codes of
// the driver libraries and of the data files).
enum ReaderResult : int {
    READER_OK = 0,
    READER_CANNOT_CREATE = -1,  // "Nie można utworzyć urządzenia"
    READER_NOT_READY = -2,
    READER_LINK_LOST = -3,
    READER_CANCELLED = -4,      // "Przerwano na życzenie użytkownika."
    READER_REFUSED = -5,        // the caller's unique-number check said no; its text
    READER_REPORT_FAILED = -9,
};

// What the window and the CLI say when a read fails: the reader's error text
// below a common first line, ending in one full stop.
wxString ReadFailureText(const wxString& errorText);
// A failed load: its code, and the reader's reason on a line of its own when it gives one.
wxString LoadFailureText(int code, const wxString& errorText);

// What a worker's helpers may do to the reader they work for.
class WorkerContext {
public:
    // True, with code and text set, when the user asked to stop.
    virtual bool CancelSeen() = 0;
    // Whether a cancel is waiting, without acting on it.
    virtual bool CancelPending() const = 0;
    virtual void Fail(int code, const wxString& text) = 0;
    virtual bool Failed() const = 0;
    virtual void SetProgress(int percent) = 0;
    // While set, a cancel by the user also runs `hook` (on the caller's
    // thread), so it reaches a library call the worker is blocked in; at once
    // when the cancel came first. An empty hook clears it.
    virtual void SetCancelHook(std::function<void()> hook) = 0;
    // The unique number is known, before the bulk of the read: the caller's
    // check runs; false, with the read failed, when it refuses.
    virtual bool Identified(const wxString& unique) = 0;
    // The memory's size is known too: an interrupted read of this device,
    // when there is one and the caller agrees to continue it (its body), and
    // from here on what is read is kept for a later read to continue.
    virtual bool ResumeFrom(size_t size, PartialRead& held) = 0;
    // A partial read was unusable or the memory has moved on: say so.
    virtual void Note(const wxString& text) = 0;
    // A printer's earlier complete read to start from: null when there is
    // none or a full read is asked for. Asked only when no interrupted read
    // is continued.
    virtual const FMBlob* EarlierImage() const { return nullptr; }
    // The read keeps `percent` % of the memory from the earlier read: said
    // through Note; -1: it does not after all (a full read follows).
    virtual void KeptFromEarlier(int percent) = 0;
    // Of the heldReports daily reports the earlier read held, the read
    // compared checkedReports again; the rest it takes from the earlier read.
    virtual void PastSampled(int checkedReports, int heldReports) = 0;

protected:
    ~WorkerContext() = default;
};

// Says that the data file is named by a safe form of the unique number.
wxString UnsafeUniqueText(const wxString& unique, const wxString& fileName);

class BaseDevice : protected WorkerContext {
public:
    explicit BaseDevice(const DeviceDescriptor& descriptor);
    virtual ~BaseDevice();
    BaseDevice(const BaseDevice&) = delete;
    BaseDevice& operator=(const BaseDevice&) = delete;

    // Runs the worker (Entry) on a thread of its own while the monitor follows
    // it on the calling thread, then returns errorCode. A reader reads once.
    virtual int ReadDevice(ReadMonitor& monitor, const DeviceDescriptor& descriptor);

    // PROTO_KELVOR, PROTO_SOLVAR or PROTO_CASH.
    virtual int GetProtocolType() const = 0;
    wxString GetErrorText() const { return errorText; }
    int GetErrorCode() const { return errorCode; }
    int GetProgress() const { return progress.load(); }
    // Daily reports in the data; 0 means a memory in non-fiscal mode.
    virtual int GetLastReportNumber() const = 0;
    // Empty when the data are unusable.
    virtual wxString GetUniqueNumber() const = 0;
    // -1: no work mode recorded.
    virtual int GetWorkMode() const { return WORKMODE_NONE; }
    virtual bool HasSettlementReport() const { return false; }
    // All fields zero when none is found.
    virtual FMDateTime GetFiscalisationDate() const { return FMDateTime(); }
    // 0 written; positive: a file exists and overwrite was 0; negative: error.
    // The file is named DataFileName().
    virtual int SaveData(const wxString& directory, int overwrite) = 0;
    // The unique number as a file name: in its safe form when it is none.
    wxString DataFileName() const;
    // The read's data are saved for good (SaveData gave 0): its partial file
    // goes. Until then even a finished read keeps it.
    void DropPartial();
    // 0 loaded; otherwise an error code.
    virtual int LoadData(const wxString& path) = 0;
    // 0: lines replaced by the report. READER_REPORT_FAILED: the error text
    // says why (for instance no data in the period) and lines are unchanged.
    virtual int MakeReport(wxArrayString& lines, ReportParams& params) = 0;
    // The daily reports of the same range as figures. 0, or
    // READER_REPORT_FAILED with the error text the report would give.
    virtual int MakeDailyExport(DailyExport& out, ReportParams& params) = 0;
    // How the data held fit a device with these catalog flags (the reader's
    // own, or another kind's when looking for the one they fit).
    virtual PlausibilityFindings CheckData(uint32_t flags) const = 0;

    // Where interrupted reads are kept and whether to continue one; without
    // a folder nothing is kept.
    enum class ResumeMode { Ask, Never };
    void SetResume(const wxString& folder, ResumeMode mode) {
        partialFolder = folder;
        resumeMode = mode;
    }

    // Run on the worker once the unique number is known; a non-empty answer
    // stops the read with READER_REFUSED and that text (an existing file, say).
    using UniqueCheck = std::function<wxString(const wxString& unique)>;
    void SetUniqueCheck(UniqueCheck check) { uniqueCheck = std::move(check); }

    // A full read even when an earlier complete read of the device is in the
    // data folder (which is then only compared with).
    void SetFullRead(bool full) { fullRead = full; }
    // The data file of this device that the read found in the data folder.
    const EarlierFile& Earlier() const { return earlier; }
    // What of the earlier read's memory differs now; after a read only.
    virtual MemoryDifferences CompareWithEarlier() const { return MemoryDifferences(); }
    // Whether the read started from the earlier one, and the share it kept.
    bool ReadIncrementally() const { return keptPercent >= 0; }
    int KeptPercent() const { return keptPercent; }
    // After an incremental read: the earlier daily reports compared again, of all held.
    int PastCheckedReports() const { return pastChecked; }
    int PastHeldReports() const { return pastHeld; }
    // A save under another name in directory (the earlier file stays).
    virtual int SaveDataAs(const wxString& directory, const wxString& name, int overwrite) = 0;

    const DeviceDescriptor& CatalogDescriptor() const { return catalogDescriptor; }
    const wxString& HeaderText() const { return headerText; }
    void SetHeaderText(const wxString& text) { headerText = text; }

protected:
    // The worker. It writes only this reader's own members, polls
    // cancelRequested between steps and leaves its outcome in errorCode.
    virtual void Entry() = 0;
    // On the calling thread once the worker has ended.
    virtual void AfterRead(ReadMonitor& monitor);

    // The start of every worker: progress back to 0.
    void StartWorker();
    // The end of every MakeReport: an interpreter's message becomes the error
    // text (-9, lines untouched); otherwise the report replaces lines.
    int FinishReport(const wxString& message, wxArrayString& report, wxArrayString& lines);
    // The same for MakeDailyExport: out is kept only on success.
    int FinishExport(const wxString& message, DailyExport& collected, DailyExport& out);
    bool CancelSeen() override;
    bool CancelPending() const override { return cancelRequested.load() != 0; }
    void Fail(int code, const wxString& text) override;
    bool Failed() const override { return errorCode != READER_OK; }
    // Also brings the partial read up to date every few seconds.
    void SetProgress(int percent) override;
    void SetCancelHook(std::function<void()> hook) override;
    bool Identified(const wxString& unique) override;
    bool ResumeFrom(size_t size, PartialRead& held) override;
    void Note(const wxString& text) override;
    void KeptFromEarlier(int percent) override;
    void PastSampled(int checkedReports, int heldReports) override {
        pastChecked = checkedReports;
        pastHeld = heldReports;
    }
    // Once the unique number is known: the earlier data file of this device
    // in the data folder, found and checked (earlier), its data kept.
    virtual void LookForEarlier(const wxString&, const wxString&) {}
    // The earlier data file's path for this read; empty without a data folder.
    wxString EarlierFilePath() const;
    bool FullRead() const { return fullRead; }
    // What the worker holds, in the form ResumeFrom gives back, and its
    // share; a share of 0 keeps nothing.
    virtual PartialRead HeldPart() const { return PartialRead(); }
    // On the worker, with each progress: how much it holds, for the monitor.
    virtual ReadAmount AmountHeld() const { return ReadAmount(); }

    DeviceDescriptor catalogDescriptor;
    int32_t errorCode = READER_OK;
    wxString errorText;
    wxString headerText;  // lines separated by "\n"
    DeviceDescriptor readDescriptor;
    // Shared with a read worker: written by one side each.
    std::atomic<int> progress{0};
    std::atomic<int> cancelRequested{0};
    EarlierFile earlier;

private:
    // On the worker after Entry: the partial file brought up to date, for a
    // finished read too (DropPartial removes it once the data are saved).
    void SettlePartial();

    friend class ReadWatchOf;
    // From the caller's thread.
    void RequestCancel();

    std::mutex cancelHookMutex;
    std::function<void()> cancelHook;
    UniqueCheck uniqueCheck;
    wxString partialFolder;
    ResumeMode resumeMode = ResumeMode::Ask;
    wxString readUnique;
    PartialKeeper partial;
    // The worker's offer to continue (percent, -1: none) and the answer
    // (-1: none yet, 0 no, 1 yes): the only other values shared with it.
    std::atomic<int> resumeOffer{-1};
    std::atomic<int> resumeAnswer{-1};
    std::atomic<bool> running{false};
    // For the progress window: the device answered; the share continued
    // from; what AmountHeld said last.
    std::atomic<bool> identified{false};
    std::atomic<int> resumedFrom{-1};
    std::atomic<int> amountUnit{static_cast<int>(ReadAmount::Unit::None)};
    std::atomic<unsigned long long> amountDone{0};
    std::atomic<unsigned long long> amountTotal{0};
    bool readStarted = false;
    bool fullRead = false;
    int keptPercent = -1;
    int pastChecked = 0, pastHeld = 0;
    // The last note, for the monitor's note line.
    mutable std::mutex noteMutex;
    wxString lastNote;
};
