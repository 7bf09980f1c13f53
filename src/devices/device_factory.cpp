#include "device_factory.h"

#include "dev_kapra.h"
#include "printer_devices.h"

#include <algorithm>

namespace {
using Maker = std::unique_ptr<BaseDevice> (*)(const DeviceDescriptor&, int);

template <class Reader>
std::unique_ptr<BaseDevice> Make(const DeviceDescriptor& d, int fromFile) {
    return std::make_unique<Reader>(d, fromFile);
}

struct Row {
    const char* catalogType;
    int32_t protocol;
    Maker make;
};

const Row kRows[] = {
    {"vix", PROTO_CASH, &Make<DevVixEJ>},
    {"df", PROTO_KELVOR, &Make<DevZentoEV>},
    {"solvar", PROTO_SOLVAR, &Make<DevSolvarO>},
    {"kapra", PROTO_CASH, &Make<DevKapra>},
};

bool Lists(const CatalogMap& catalog, const char* type, const wxString& className) {
    const auto group = catalog.find(type);
    if (group == catalog.end()) return false;
    return std::any_of(group->second.begin(), group->second.end(),
                       [&](const DeviceDescriptor& d) { return d.className == className; });
}
}  // namespace

std::unique_ptr<BaseDevice> CreateDevice(const CatalogMap& catalog,
                                         const DeviceDescriptor& descriptor, int fromFile) {
    for (const Row& row : kRows) {
        if (row.protocol != descriptor.protocol) continue;
        if (!Lists(catalog, row.catalogType, descriptor.className)) continue;
        return row.make(descriptor, fromFile);
    }
    return nullptr;
}
