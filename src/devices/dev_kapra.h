#pragma once
// The cash-register reader. It holds the record list read position by
// position (or loaded from a record file) and answers every query through a
// short-lived cash-register interpreter over it.
#include "base_device.h"
#include "driver_library.h"
#include "klv_read.h"

#include "fiscal/fiscal_record.h"

#include <vector>

class DevKapra : public BaseDevice {
public:
    static constexpr DriverLibrary kLibrary = DriverLibrary::Kelvor;
    DevKapra(const DeviceDescriptor& descriptor, int fromFile);

    int GetProtocolType() const override { return PROTO_CASH; }
    int GetLastReportNumber() const override;
    wxString GetUniqueNumber() const override { return uniqueNumber; }
    FMDateTime GetFiscalisationDate() const override;
    // The record file named by the unique number in directory, then its
    // integrity record.
    int SaveData(const wxString& directory, int overwrite) override;
    int SaveDataAs(const wxString& directory, const wxString& name, int overwrite) override;
    MemoryDifferences CompareWithEarlier() const override;
    // A record file; on failure the records held before stay.
    int LoadData(const wxString& path) override;
    int MakeReport(wxArrayString& lines, ReportParams& params) override;
    int MakeDailyExport(DailyExport& out, ReportParams& params) override;
    PlausibilityFindings CheckData(uint32_t flags) const override;

    const FiscalRecordList& Records() const { return records; }
    // Takes over a record list (a test fixture).
    void SetRecords(FiscalRecordList list, const wxString& unique) {
        records = std::move(list);
        uniqueNumber = unique;
    }
    int DamagedCount() const { return damagedCount; }

protected:
    // The read of every record position (kapra_read.cpp).
    void Entry() override;
    // The question about damaged records; any answer but Yes cancels the read.
    void AfterRead(ReadMonitor& monitor) override;
    // The answers per position, then the records as a record file's text.
    PartialRead HeldPart() const override;
    ReadAmount AmountHeld() const override {
        return ReadAmount{ReadAmount::Unit::Records, records.size(), 0};
    }
    void LookForEarlier(const wxString& path, const wxString& unique) override;

    FiscalRecordList records;
    wxString uniqueNumber;
    int32_t damagedCount = 0;  // positions that failed their check in the last read
    // Per position in the running read: 0 still to ask, else kRecord, kNoRecord or kEndOfData.
    std::vector<uint8_t> answered;
    FiscalRecordList earlierRecords;  // the earlier complete read's, sorted by position
    // What the loaded record file's text gave away; none after a read.
    PlausibilityFindings fileFindings;

private:
    // The positions still to ask, asked; false when the read failed or was cancelled.
    bool AskOpenPositions(const KelvorEntries& api, const KlvLink& link, const LinkLimits& limits,
                          int below = kRecordPositions);
    // A start from the earlier complete read: sampled positions and gaps
    // asked, then the positions past it; false (nothing held) for a full read.
    bool ReadOnFromEarlier(const KelvorEntries& api, const KlvLink& link, const LinkLimits& limits);
    // A continued read: what an earlier one held, checked at a few sampled
    // positions and at the end of the written area.
    bool ContinueFrom(const PartialRead& before, const KelvorEntries& api, const KlvLink& link,
                      const LinkLimits& limits);
};
