/*
 * Compares two saved data files of one device and tells whether what the older one held is
 * unchanged in the newer. RunCliCompare loads both with the same descriptor, refuses files with
 * different unique numbers, and passes the pair to Compare, whose result decides the text and the
 * exit code. The order matters throughout: the first file is the earlier one.
 */
#include "cli_compare.h"

#include "cli_catalog.h"
#include "cli_read.h"

#include "core/ui_text.h"
#include "devices/dev_kapra.h"
#include "devices/device_factory.h"
#include "devices/earlier_outcome.h"
#include "devices/printer_devices.h"

#include <wx/filename.h>

#include <memory>

namespace {

int Fail(std::ostream& err, const wxString& message) {
    err << message.utf8_string() << "\n";
    return 1;
}

// Null means that the message is already on err, so the caller only returns 1. An empty unique
// number counts as a failed load even with code 0, and that 0 then shows in the message.
std::unique_ptr<BaseDevice> Load(const DeviceCatalog& catalog, const DeviceDescriptor& descriptor,
                                 const wxString& path, std::ostream& err) {
    std::unique_ptr<BaseDevice> reader = CreateDevice(catalog.catalog, descriptor, 1);
    if (!reader) {
        Fail(err, TR("Błąd wyboru urządzenia! (2)"));
        return nullptr;
    }
    const int code = reader->LoadData(path);
    if (code != 0 || reader->GetUniqueNumber().empty()) {
        Fail(err,
             wxString::Format(TR("Błąd odczytu danych fiskalnych (kod: %d)."), code) + L" " + path);
        return nullptr;
    }
    return reader;
}

// A pair of PrinterDevice readers is compared by their images under the descriptor's flags; other
// readers are taken as DevKapra and compared by records, where the flags play no part.
MemoryDifferences Compare(const BaseDevice& before, const BaseDevice& now, uint32_t flags) {
    const auto* printerBefore = dynamic_cast<const PrinterDevice*>(&before);
    const auto* printerNow = dynamic_cast<const PrinterDevice*>(&now);
    if (printerBefore && printerNow)
        return ComparePrinterImages(printerBefore->Image().data(), printerBefore->Image().size(),
                                    printerNow->Image().data(), printerNow->Image().size(), flags);
    const auto* cashBefore = dynamic_cast<const DevKapra*>(&before);
    const auto* cashNow = dynamic_cast<const DevKapra*>(&now);
    return CompareCashRecords(cashBefore->Records(), cashNow->Records());
}

}  // namespace

int RunCliCompare(const CliOptions& o, std::ostream& out, std::ostream& err) {
    DeviceCatalog catalog;
    if (const int code = LoadCliCatalog(catalog, err)) return code;
    DeviceDescriptor descriptor;
    wxString refusal;
    if (!FindCliDevice(catalog, o, wxString(), descriptor, refusal)) return Fail(err, refusal);
    if (o.flags) descriptor.flags = *o.flags;
    const std::unique_ptr<BaseDevice> before = Load(catalog, descriptor, o.dataFile, err);
    if (!before) return 1;
    // Option parsing has made sure that compare has exactly one further file.
    const std::unique_ptr<BaseDevice> now = Load(catalog, descriptor, o.moreDataFiles[0], err);
    if (!now) return 1;
    if (before->GetUniqueNumber() != now->GetUniqueNumber())
        return Fail(err, wxString::Format(
                             TR("Pliki pochodzą z różnych urządzeń (numery unikatowe %s i %s)."),
                             before->GetUniqueNumber(), now->GetUniqueNumber()));
    EarlierFile earlier;
    earlier.state = EarlierFile::State::Usable;
    earlier.path = o.dataFile;
    // The earlier read is dated by its file's modification time, the second of the three times
    // GetTimes gives.
    wxFileName(o.dataFile).GetTimes(nullptr, &earlier.saved, nullptr);
    const MemoryDifferences differences = Compare(*before, *now, descriptor.flags);
    if (differences.Same()) {
        out << SamePastText(earlier).utf8_string() << "\n";
        return 0;
    }
    out << ChangedPastText(earlier, differences).utf8_string();
    return kExitPastChanged;
}
