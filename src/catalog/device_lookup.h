#pragma once
// Finding an offered catalog entry by the name a user typed, and saying why
// none fits: the connections the device has, or the offered names close to
// an unknown one. Shared by kelvorro-cli and the window's start options.
#include <wx/string.h>

#include "catalog/device_catalog.h"

enum class DeviceLookup { Found, NoSuchConnection, UnknownName };

// The first offered entry whose class (byClass) or device name equals name,
// with the given connection unless that is empty. On failure refusal holds
// the reason, without the leading device-choice error.
DeviceLookup FindOfferedDevice(const DeviceCatalog& catalog, const wxString& name, bool byClass,
                               const wxString& connection, DeviceDescriptor& out,
                               wxString& refusal);
