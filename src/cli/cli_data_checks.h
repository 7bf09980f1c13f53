#pragma once
// The checks between a data file and a report, export or info made from it:
// the file is there and unchanged since it was saved, it was saved for a
// device of the chosen kind, and its data are plausible for that device.
#include "catalog/device_descriptor.h"
#include "devices/base_device.h"

#include <wx/string.h>

#include <ostream>

// A report or export made from data that failed the plausibility check.
constexpr int kExitImplausible = 4;

// Before the load: 0, or 1 with the message on err. A file that differs
// from its integrity record, or was saved for another device, is refused
// unless force; then forced is set (the data come with a warning).
int CheckDataFileBeforeLoad(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                            const wxString& path, bool force, bool& forced, std::ostream& err);
// After the load: 0, or 1 when the data plainly belong to another kind,
// unless force (then forced is set).
int CheckDataAfterLoad(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                       const BaseDevice& reader, bool force, bool& forced, std::ostream& err);
// True, with the warning on err, when the data fail the plausibility check.
bool WarnImplausible(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                     const BaseDevice& reader, std::ostream& err);
