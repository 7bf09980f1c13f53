// devices.jz and caps.jz come from disk: any bytes, compressed or not, must load
// or fail cleanly. The first input byte picks the form: raw file bytes (gzip
// decoder and JSON), or the rest gzip-compressed first (JSON and catalog rules).
#include <unistd.h>
#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "catalog/device_catalog.h"
#include "catalog/signing.h"

namespace {

bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static wxInitializer init;
    return init.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::string path = "/tmp/kelvorro-fuzz-catalog-" + std::to_string(getpid()) + ".jz";
    const Bytes rest(data + 1, data + size);
    if (!WriteFile(path, data[0] & 1 ? GzipCompress(rest) : rest)) return 0;

    const wxString file = wxString::FromUTF8(path);
    DeviceCatalog cat;
    if (cat.LoadDeviceCatalog(file)) {
        cat.enabledClasses.clear();
        for (const auto& group : cat.catalog)
            for (const DeviceDescriptor& d : group.second)
                cat.enabledClasses.push_back(d.className.utf8_string());
        cat.BuildDeviceList();
    }
    cat.LoadCapabilities(file);
    return 0;
}
