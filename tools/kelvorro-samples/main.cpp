// kelvorro-samples: writes the sample memories (one per reader kind, and the
// cash register's record file) into a folder, for trying the program
// without a device. Printer images are written raw, as a device memory
// dump; the programs load them like their own enciphered files.
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>

#include "catalog/signed_catalog.h"
#include "devices/image_file.h"
#include "devices/record_file.h"
#include "core/safe_file.h"
#include "support/device_samples.h"
#include "support/record_list_builder.h"

namespace {

int Fail(const wxString& message) {
    std::fprintf(stderr, "kelvorro-samples: %s\n", message.utf8_str().data());
    return 1;
}

// The flags the catalog gives the device, so a sample always matches the
// catalog it ships with.
const DeviceDescriptor* FindDevice(const DeviceCatalog& catalog, const std::string& name) {
    const wxString wanted = wxString::FromUTF8(name);
    for (const auto& [type, entries] : catalog.catalog)
        for (const DeviceDescriptor& d : entries)
            if (d.devName == wanted) return &d;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer init(argc, argv);
    if (!init.IsOk() || argc != 3) {
        std::fprintf(stderr, "usage: kelvorro-samples CATALOG_DIR OUT_DIR\n");
        return 2;
    }
    const wxString catalogDir = wxString::FromUTF8(argv[1]), outDir = wxString::FromUTF8(argv[2]);
    DeviceCatalog catalog;
    if (LoadSignedCatalog(catalog, catalogDir) != CatalogLoad::Loaded)
        return Fail(L"no signed catalog in " + catalogDir);
    if (!wxFileName::Mkdir(outDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return Fail(L"cannot create " + outDir);

    for (const PrinterSample& sample : PrinterSamples()) {
        const DeviceDescriptor* device = FindDevice(catalog, sample.device);
        if (!device) return Fail(L"the catalog has no " + wxString::FromUTF8(sample.device));
        const std::vector<uint8_t> image = BuildSampleImage(sample, device->flags);
        const wxString path =
            wxFileName(outDir, wxString::FromUTF8(sample.unique), L"fm").GetFullPath();
        if (WriteFileAtomically(path, image.data(), image.size(), true) != WriteResult::Ok ||
            !WriteHeaderFile(HeaderPathOf(path), wxString::FromUTF8(sample.header)))
            return Fail(L"cannot write " + path);
    }
    if (SaveRecordFile(outDir, kSampleCashUnique, 1, SampleCashRecords(),
                       wxString::FromUTF8(kSampleCashHeader), L"KapraEJ") != 0)
        return Fail(L"cannot write the cash register's record file");
    return 0;
}
