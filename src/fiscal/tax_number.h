#pragma once
// The taxpayer's number as the report header prints it: the text of the
// first fiscalisation record, empty when the memory has none.
#include "fm_kapra.h"
#include "printer_index.h"

#include <wx/string.h>

wxString TaxNumberOf(const PrinterIndex& index);
wxString TaxNumberOf(const FM_Kapra& fm);
// Only the digits, so "NIP 525-000-11-22" and "5250001122" are one taxpayer.
wxString TaxNumberDigits(const wxString& text);
