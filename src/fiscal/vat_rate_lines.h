#pragma once
// The VAT-rate tables the reports print at the start of a period and at every
// rate change.
#include "core/fm_datetime.h"
#include "core/report_section.h"
#include "core/vat.h"

#include <wx/arrstr.h>

// Appends a new section with the rate table to section and returns the new
// section's item count. With a change date, the date heads the table and slots
// not in use show "NIEAKTYWNA"; without one they are left out.
int AddVatRateSection(ReportSection& section, const VatRateCode rates[kVatSlotCount],
                      const FMDateTime* changeDate);
// The same table as plain lines (basic printer layout, cash registers).
void AddVatRateLines(wxArrayString& lines, const VatRateCode rates[kVatSlotCount],
                     const FMDateTime* changeDate);
// "23,00 %" for 0x2300.
wxString VatRateText(VatRateCode rate);
