#pragma once
// The catalog as kelvorro-cli uses it: the signed files beside the program
// (in a build folder as when installed, whatever the working directory), and
// the entry a command line names, refused with a reason a technician can act on.
#include <ostream>

#include "catalog/device_catalog.h"
#include "cli_options.h"

// 0 when loaded; else the message on err (naming a missing file) and the
// catalog's exit code.
int LoadCliCatalog(DeviceCatalog& catalog, std::ostream& err);

// The first offered entry of the class or device name in o, with the given
// connection unless that is empty. On failure refusal says why: the
// connections the device has, or the close matches of an unknown name.
bool FindCliDevice(const DeviceCatalog& catalog, const CliOptions& o, const wxString& connection,
                   DeviceDescriptor& out, wxString& refusal);
