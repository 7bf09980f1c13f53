/*
 * Maps a catalog descriptor to the reader class that handles it. RowFor picks the table row;
 * CreateDevice calls that row's make function, while ReadLibraryOf only takes its library and
 * builds nothing, so the two agree on the reader for the same catalog and descriptor.
 */
#include "device_factory.h"

#include "dev_kapra.h"
#include "printer_devices.h"

#include <algorithm>

namespace {
using Maker = std::unique_ptr<BaseDevice> (*)(const DeviceDescriptor&, int);

// Gives the constructors of different readers one function signature, so that a plain pointer to
// each fits in a Row.
template <class Reader>
std::unique_ptr<BaseDevice> Make(const DeviceDescriptor& d, int fromFile) {
    return std::make_unique<Reader>(d, fromFile);
}

struct Row {
    const char* catalogType;
    int32_t protocol;
    Maker make;
    DriverLibrary library;
};

template <class Reader>
constexpr Row RowOf(const char* catalogType, int32_t protocol) {
    return Row{catalogType, protocol, &Make<Reader>, Reader::kLibrary};
}

// Two rows share PROTO_CASH, so the catalog type alone separates them; a class name listed under
// both types goes to the earlier row.
const Row kRows[] = {
    RowOf<DevVixEJ>("vix", PROTO_CASH),
    RowOf<DevZentoEV>("df", PROTO_KELVOR),
    RowOf<DevSolvarO>("solvar", PROTO_SOLVAR),
    RowOf<DevKapra>("kapra", PROTO_CASH),
};

bool Lists(const CatalogMap& catalog, const char* type, const wxString& className) {
    const auto group = catalog.find(type);
    if (group == catalog.end()) return false;
    return std::any_of(group->second.begin(), group->second.end(),
                       [&](const DeviceDescriptor& d) { return d.className == className; });
}
const Row* RowFor(const CatalogMap& catalog, const DeviceDescriptor& descriptor) {
    for (const Row& row : kRows) {
        if (row.protocol != descriptor.protocol) continue;
        if (!Lists(catalog, row.catalogType, descriptor.className)) continue;
        return &row;
    }
    return nullptr;
}
}  // namespace

std::unique_ptr<BaseDevice> CreateDevice(const CatalogMap& catalog,
                                         const DeviceDescriptor& descriptor, int fromFile) {
    const Row* row = RowFor(catalog, descriptor);
    return row ? row->make(descriptor, fromFile) : nullptr;
}

bool ReadLibraryOf(const CatalogMap& catalog, const DeviceDescriptor& descriptor,
                   DriverLibrary& library) {
    const Row* row = RowFor(catalog, descriptor);
    // Without a row, library keeps the value the caller gave it.
    if (row) library = row->library;
    return row != nullptr;
}
