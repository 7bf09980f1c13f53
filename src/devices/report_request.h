#pragma once
// The report section of the main dialog turned into a report request: the
// validation and its messages, shared by the dialog and the command-line tool.
#include "base_device.h"

#include "core/fm_datetime.h"
#include "core/report_params.h"

#include <wx/string.h>

struct ReportRequestForm {
    enum Kind { kByNumbers = 0, kByDates = 1, kSettlement = 2 };
    int kind = kByNumbers;
    wxString numberFromText;
    wxString numberToText;
    FMDateTime dateFrom;  // the pickers' days; the time of day is ignored
    FMDateTime dateTo;
    bool detailed = false;
    int extendedHeader = 0;
};

// Empty text and params filled, or the message that refuses the request.
// When "Numer do" is empty the last daily-report number is used and its text
// is put into filledNumberTo (for the dialog's field).
wxString BuildReportRequest(const ReportRequestForm& form, const BaseDevice& reader,
                            ReportParams& params, wxString* filledNumberTo = nullptr);

// The first and last day of the daily reports in the reader's data, for the
// date fields; false when it holds none.
bool DailyReportDays(BaseDevice& reader, FMDateTime& first, FMDateTime& last);

// Work modes 3 and 8 are one kind, and so are 0 and 5.
bool WorkModesCompatible(int expected, int actual);
wxString WorkModeName(int mode);
// The refusal of a device whose work mode does not match its catalog entry;
// empty when the entry asks for no check or the modes are compatible.
wxString WorkModeMismatch(const DeviceDescriptor& descriptor, int deviceMode, bool fromFile);

// "documentTitle / unique number", or empty without a title.
wxString DocumentLabel(const wxString& documentTitle, const wxString& uniqueNumber);
