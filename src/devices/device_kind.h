#pragma once
// Whether data belong to a device of the chosen kind. A kind is a catalog
// type (the reader) with the flags that shape the memory; classes that differ
// only in name are one kind.
#include "base_device.h"
#include "saved_class.h"

#include "catalog/device_descriptor.h"

#include <wx/string.h>

// Before a load: the refusal "Błędny wybór urządzenia" naming the devices
// of the saved class when that class is of another kind than chosen, or
// saying that a printer's memory was chosen for a cash register or the other
// way round; empty when the file gives no such evidence.
wxString SavedKindRefusal(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                          const SavedData& saved);

// The devices of the one other kind whose flags the reader's data fit
// without a finding, joined by ", "; empty when none or more than one do.
wxString OtherFittingKind(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                          const BaseDevice& reader);

// After a load: the refusal when the data do not fit the chosen device but
// do fit exactly one other kind; empty otherwise.
wxString DataKindRefusal(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                         const BaseDevice& reader);

// Before a report or export: "Dane nie pasują do wybranego urządzenia albo
// są uszkodzone:" with the first findings (and the kind the data fit, when
// one does); empty when the data pass.
wxString PlausibilityWarning(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                             const BaseDevice& reader);
