/*
 * Keeps a printer's memory image and derives figures, reports and exports from it on demand. The
 * interpreter is built anew over the image in each query, with the catalog flags, so nothing
 * derived has to be refreshed when a read or a load replaces the image. Saving writes the image
 * first and its integrity record second. Loading works on a separate blob and swaps it in only
 * after its size has been recognised. The derived classes add their driver library and, where
 * needed, the work mode and the conversion of raw files.
 */
#include "printer_devices.h"

#include "image_file.h"
#include "integrity_record.h"

#include "core/safe_file.h"
#include "core/ui_text.h"
#include "fiscal/fm_solvar_ev.h"
#include "fiscal/printer_plausibility.h"
#include "fiscal/printer_report.h"

#include <wx/filename.h>

#include <cstring>

namespace {
constexpr size_t kOneMeg = 0x100000;
}  // namespace

PrinterDevice::PrinterDevice(const DeviceDescriptor& descriptor, int fromFile,
                             DriverLibrary library)
    : BaseDevice(descriptor) {
    // A device opened from a file needs no driver, so saved images can be viewed where the library
    // is not installed.
    if (!fromFile && !EnsureDriverLibrary(library)) DriverLibraryFailed(library);
}

bool PrinterDevice::StartImage(size_t size, size_t blockSize) {
    // Nothing below may touch the image when the allocation fails; callers have to stop on false.
    if (!image.Allocate(size)) {
        Fail(READER_CANNOT_CREATE, TR("Nie można utworzyć urządzenia"));
        return false;
    }
    std::memset(image.data(), 0xFF, size);
    // Started last, once the image it was constructed with has its new size and fill.
    held.Start(blockSize);
    return true;
}

int PrinterDevice::GetLastReportNumber() const {
    const FM_SolvarEV fm(image.data(), image.size(), catalogDescriptor.flags);
    // Without a valid image the answer is 0, so a caller that must tell this from a count of zero
    // has to check in another way.
    return fm.IsValid() ? fm.DailyReportCount() : 0;
}

wxString PrinterDevice::GetUniqueNumber() const {
    const FM_SolvarEV fm(image.data(), image.size(), catalogDescriptor.flags);
    return fm.IsValid() ? fm.UniqueNumberText(-1) : wxString();
}

FMDateTime PrinterDevice::GetFiscalisationDate() const {
    const FM_SolvarEV fm(image.data(), image.size(), catalogDescriptor.flags);
    return fm.IsValid() ? fm.FiscalisationDate() : FMDateTime();
}

int PrinterDevice::SaveData(const wxString& directory, int overwrite) {
    // Without a valid image the unique number is empty, and that empty name is what SaveDataAs
    // receives.
    return SaveDataAs(directory, GetUniqueNumber(), overwrite);
}

int PrinterDevice::SaveDataAs(const wxString& directory, const wxString& name, int overwrite) {
    const int saved =
        SaveImage(directory, name, overwrite, image, headerText, catalogDescriptor.className);
    // The data are on disk whatever becomes of the record; without one a
    // later load only cannot tell a changed file.
    if (saved == SAVE_IMAGE_OK || saved == SAVE_IMAGE_HEADER_FAILED)
        WriteIntegrityRecord(wxFileName(directory, SafeFileNameOf(name) + L".fm").GetFullPath(),
                             SavedDeviceOf(catalogDescriptor));
    // This is the image's own result; whether the integrity record could be written is not
    // reported to the caller.
    return saved;
}

// The search is given this image's size, so the image must have been allocated before the call.
// The memory found goes into earlierImage, and `earlier` says whether it can be used.
void PrinterDevice::LookForEarlier(const wxString& path, const wxString& unique) {
    earlier = FindEarlierImage(path, catalogDescriptor.className, unique, image.size(),
                               catalogDescriptor.flags, earlierImage);
}

const FMBlob* PrinterDevice::EarlierImage() const {
    // A full read gets no earlier image to build on, even if one was found. CompareWithEarlier
    // does not look at FullRead and still compares after such a read.
    return earlier.Usable() && !FullRead() ? &earlierImage : nullptr;
}

MemoryDifferences PrinterDevice::CompareWithEarlier() const {
    if (!earlier.Usable()) return MemoryDifferences();
    return ComparePrinterImages(earlierImage.data(), earlierImage.size(), image.data(),
                                image.size(), catalogDescriptor.flags);
}

// Uses the caller's flags, not those of the catalog entry, so the same image can be checked
// against other settings.
PlausibilityFindings PrinterDevice::CheckData(uint32_t flags) const {
    return CheckPrinterMemory(image.data(), image.size(), flags);
}

int PrinterDevice::MakeReport(wxArrayString& lines, ReportParams& params) {
    const FM_SolvarEV fm(image.data(), image.size(), catalogDescriptor.flags);
    // The report takes the header from params, so it has to be set before the build below; the
    // caller's params keep it afterwards.
    params.headerText = headerText;
    wxArrayString report;
    return FinishReport(BuildPeriodicReport(fm, report, params), report, lines);
}

int PrinterDevice::MakeDailyExport(DailyExport& out, ReportParams& params) {
    const FM_SolvarEV fm(image.data(), image.size(), catalogDescriptor.flags);
    DailyExport collected;
    return FinishExport(CollectDailyFigures(fm, params, collected), collected, out);
}

// By default a plain file is taken as it is, from its first byte and at its full length.
void PrinterDevice::ConvertPlainImage(FMBlob&) const {}

int PrinterDevice::LoadData(const wxString& path) {
    FMBlob loaded;
    // Starts as the present header, so that text is kept if LoadImage sets none.
    wxString header = headerText;
    int plainFile = 0;
    errorText.clear();
    int result = LoadImage(path, header, loaded, plainFile);
    if (result == LOAD_IMAGE_OK) {
        // Must come before the size check: the conversion may drop the first 1 MiB, and the size
        // is detected from the start of what remains.
        if (plainFile) ConvertPlainImage(loaded);
        if (FM_SolvarEV::DetectMemorySize(loaded.data(), loaded.size()) < 0)
            result = LOAD_IMAGE_OPEN_FAILED;
    }
    // Set on success too, so a code left by an earlier failure does not linger.
    errorCode = result;
    if (result != LOAD_IMAGE_OK) return result;
    // From here on CheckData and GetUniqueNumber see the new image, which the steps below depend
    // on.
    image = std::move(loaded);
    headerText = header;
    // Keep an enciphered copy beside the raw file; an existing file of the
    // same name wins, and a failure here does not undo the load. A raw image
    // that does not fit this device is not labelled with its class.
    if (plainFile && CheckData(catalogDescriptor.flags).empty()) {
        const wxString folder = wxFileName(path).GetPath();
        // The 0 forbids overwriting. The record is written only if this call created the file, so
        // an existing image does not get a new record from here.
        if (SaveImage(folder, GetUniqueNumber(), 0, image, headerText,
                      catalogDescriptor.className) == SAVE_IMAGE_OK)
            WriteIntegrityRecord(wxFileName(folder, GetUniqueNumber() + L".fm").GetFullPath(),
                                 SavedDeviceOf(catalogDescriptor));
    }
    return LOAD_IMAGE_OK;
}

DevZentoEV::DevZentoEV(const DeviceDescriptor& descriptor, int fromFile)
    : PrinterDevice(descriptor, fromFile, kLibrary) {}

int DevZentoEV::GetWorkMode() const {
    const FM_SolvarEV fm(image.data(), image.size(), catalogDescriptor.flags);
    return fm.IsValid() ? fm.CurrentWorkMode() : WORKMODE_NONE;
}

bool DevZentoEV::HasSettlementReport() const {
    const FM_SolvarEV fm(image.data(), image.size(), catalogDescriptor.flags);
    // The read-only state of a valid memory is what counts as having a settlement report.
    return fm.IsValid() && fm.IsReadOnly();
}

void DevZentoEV::ConvertPlainImage(FMBlob& loaded) const {
    // Moves the part from 1 MiB on to the front: a 2 MiB file becomes its upper 1 MiB. A file of 1
    // MiB or less has nothing beyond that address and stays as it is.
    if ((catalogDescriptor.flags & FLAG_FM_START_1MEG) && loaded.size() > kOneMeg) {
        // memmove, because source and target overlap once the file is longer than 2 MiB.
        std::memmove(loaded.data(), loaded.data() + kOneMeg, loaded.size() - kOneMeg);
        loaded.Shrink(loaded.size() - kOneMeg);
    }
    const int32_t size = FM_SolvarEV::DetectMemorySize(loaded.data(), loaded.size());
    // Cuts off what lies beyond the detected memory. When no size is found the length stays, and
    // LoadData refuses the image by the same detection.
    if (size > 0) loaded.Shrink(static_cast<size_t>(size));
}

DevVixEJ::DevVixEJ(const DeviceDescriptor& descriptor, int fromFile)
    : PrinterDevice(descriptor, fromFile, kLibrary) {}

DevSolvarO::DevSolvarO(const DeviceDescriptor& descriptor, int fromFile)
    : PrinterDevice(descriptor, fromFile, kLibrary) {}

int DevSolvarO::GetWorkMode() const {
    const FM_SolvarEV fm(image.data(), image.size(), catalogDescriptor.flags);
    return fm.IsValid() ? fm.CurrentWorkMode() : WORKMODE_NONE;
}
