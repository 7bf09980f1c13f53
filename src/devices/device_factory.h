#pragma once
// Creates the reader for a device descriptor from the catalog.
#include "base_device.h"
#include "driver_library.h"

#include "catalog/device_descriptor.h"

#include <memory>

// The rows are tried in order: catalog type "vix" with PROTO_CASH (DevVixEJ),
// "df" with PROTO_KELVOR (DevZentoEV), "solvar" with PROTO_SOLVAR (DevSolvarO),
// "kapra" with PROTO_CASH (the cash-register reader). The first type that
// lists a descriptor with the same class name (case-sensitive), and whose
// protocol equals the descriptor's, decides. No match gives no reader.
// fromFile = 1 makes a reader for loading a file: no driver library is loaded.
std::unique_ptr<BaseDevice> CreateDevice(const CatalogMap& catalog,
                                         const DeviceDescriptor& descriptor, int fromFile);

// The driver library a read of this device goes through (the reader
// CreateDevice would make); false when it makes none.
bool ReadLibraryOf(const CatalogMap& catalog, const DeviceDescriptor& descriptor,
                   DriverLibrary& library);
