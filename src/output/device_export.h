#pragma once
// One device's export with what names it in the file.
#include "fiscal/daily_figures.h"

#include <wx/string.h>

#include <vector>

struct DeviceExport {
    wxString uniqueNumber;
    wxString deviceName;
    DailyExport data;
};

using DeviceExports = std::vector<DeviceExport>;
