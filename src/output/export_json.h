#pragma once
// Exports as JSON documents (UTF-8). Amounts are strings with a decimal
// point, never floating-point numbers; values the device does not keep are
// null.
//
// Daily reports (docs/raport-dobowy.schema.json): the device, the period, one
// object per daily report and the totals of each currency segment, with the
// segment's figures per rate under "stawki".
// By rate (docs/rozliczenie-miesieczne.schema.json): the device, the period
// and per month and currency one object per rate.
// Several devices: {"urzadzenia": [one document each]}, and for a sum by
// rate "suma" with the devices' months added up.
#include "device_export.h"

#include <wx/string.h>

#include <string>

std::string DailyExportJson(const DailyExport& data, const wxString& uniqueNumber,
                            const wxString& deviceName);
std::string DailyExportJson(const DeviceExports& devices);
std::string ByRateJson(const DeviceExports& devices, bool sum);
