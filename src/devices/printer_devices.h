#pragma once
// The three fiscal-printer readers. They hold the memory image and answer
// every query through a short-lived printer interpreter over it.
#include "base_device.h"
#include "driver_library.h"
#include "fm_blob.h"
#include "image_blocks.h"

class PrinterDevice : public BaseDevice {
public:
    int GetLastReportNumber() const override;
    wxString GetUniqueNumber() const override;
    FMDateTime GetFiscalisationDate() const override;
    // The image file named by the unique number in directory, then its
    // integrity record.
    int SaveData(const wxString& directory, int overwrite) override;
    int SaveDataAs(const wxString& directory, const wxString& name, int overwrite) override;
    MemoryDifferences CompareWithEarlier() const override;
    // An enciphered or plain image file. A plain file is converted and, when
    // it fits this device, saved enciphered beside it (an existing file of
    // that name stays). A file that
    // holds no memory image with a valid size class (damaged, or enciphered
    // under another key) gives -1 and keeps the data held before.
    int LoadData(const wxString& path) override;
    int MakeReport(wxArrayString& lines, ReportParams& params) override;
    int MakeDailyExport(DailyExport& out, ReportParams& params) override;
    PlausibilityFindings CheckData(uint32_t flags) const override;

    const FMBlob& Image() const { return image; }
    // Takes over an image (a finished read, or a test fixture).
    void SetImage(FMBlob&& blob) { image = std::move(blob); }

protected:
    PrinterDevice(const DeviceDescriptor& descriptor, int fromFile, DriverLibrary library);
    // Step between loading a plain file and checking it; only DevZentoEV adjusts.
    virtual void ConvertPlainImage(FMBlob& loaded) const;
    // A worker's new image of `size` bytes read in blocks of blockSize,
    // erased (0xFF) as an unwritten memory reads and nothing held yet;
    // false, with the error set, without memory.
    bool StartImage(size_t size, size_t blockSize);
    PartialRead HeldPart() const override { return PartialRead{held.Percent(), held.Body()}; }
    ReadAmount AmountHeld() const override {
        return ReadAmount{ReadAmount::Unit::Bytes, held.HeldBytes(), image.size()};
    }
    void LookForEarlier(const wxString& path, const wxString& unique) override;
    const FMBlob* EarlierImage() const override;

    FMBlob image;
    HeldImage held{image};
    FMBlob earlierImage;  // the earlier complete read's, when one was found
};

class DevZentoEV : public PrinterDevice {
public:
    static constexpr DriverLibrary kLibrary = DriverLibrary::Kelvcs;
    DevZentoEV(const DeviceDescriptor& descriptor, int fromFile);
    int GetProtocolType() const override { return PROTO_KELVOR; }
    int GetWorkMode() const override;
    bool HasSettlementReport() const override;

protected:
    void Entry() override;
    // A raw image starts at device address 0 while this reader's images start
    // at 1 MiB; the memory size found by the test pattern bounds the image.
    void ConvertPlainImage(FMBlob& loaded) const override;
};

class DevVixEJ : public PrinterDevice {
public:
    static constexpr DriverLibrary kLibrary = DriverLibrary::Kelvor;
    DevVixEJ(const DeviceDescriptor& descriptor, int fromFile);
    int GetProtocolType() const override { return PROTO_CASH; }

protected:
    void Entry() override;
};

class DevSolvarO : public PrinterDevice {
public:
    static constexpr DriverLibrary kLibrary = DriverLibrary::SolvarService;
    DevSolvarO(const DeviceDescriptor& descriptor, int fromFile);
    int GetProtocolType() const override { return PROTO_SOLVAR; }
    int GetWorkMode() const override;

protected:
    void Entry() override;
};

// Port_Open's flags for a serial parameter string: the speed ORed with the
// bits for the flow control, data bits and parity.
uint32_t SolvarPortFlags(const wxString& params);
