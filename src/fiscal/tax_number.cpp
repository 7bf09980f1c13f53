/*
 * Reads the taxpayer's number from a printer's record index or from decoded records, with blanks
 * trimmed from both ends, and reduces a number to its digits.
 */
#include "tax_number.h"

wxString TaxNumberOf(const PrinterIndex& index) {
    const int fiscal = index.FirstOf(KIND_FISCALISATION);
    if (fiscal < 0) return wxString();
    return index.fm.ReadText(index[fiscal].dataOffset, FM_SolvarEV::kTextLength).Trim().Trim(false);
}

wxString TaxNumberOf(const FM_Kapra& fm) {
    for (const FiscalRecord& rec : fm.Records()) {
        if (rec.TYPE != CASH_FISCALISATION) continue;
        // A first fiscalisation without fields ends the search; later ones are not tried.
        if (rec.FIELDS.empty()) return wxString();
        return wxString(rec.FIELDS[0].SVALUE).Trim().Trim(false);
    }
    return wxString();
}

wxString TaxNumberDigits(const wxString& text) {
    wxString digits;
    for (const wxUniChar c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}
