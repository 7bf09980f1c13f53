/*
 * Lays out the table of VAT rates by slot, either as a report section or as plain text lines. Both
 * forms show rates through VatRateText, name the slots by letter and treat exempt and unused slots
 * apart from real rates.
 */
#include "vat_rate_lines.h"

#include "core/bcd.h"
#include "core/report_lines.h"
#include "core/ui_text.h"

namespace {
// Slot 0 is A, slot 1 is B and so on.
wxString SlotLetter(int k) { return wxString(wxUniChar('A' + k)); }
}  // namespace

wxString VatRateText(VatRateCode rate) {
    uint8_t amount[6];
    bcd_rate_to_amount(amount, rate);
    return BcdText(amount, 2, 6) + PL(" %");
}

int AddVatRateSection(ReportSection& section, const VatRateCode rates[kVatSlotCount],
                      const FMDateTime* changeDate) {
    ReportSection table;
    if (changeDate) {
        table.AddLabelValue(changeDate->FormatDate(), changeDate->FormatHourMinute(),
                            ReportLineWidth);
        table.AddSeparator(false);
    }
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (rates[k] == kVatExempt) {
            table.AddLabelValue(SlotLetter(k), PL("SPRZED.ZW.PTU"), ReportLineWidth);
        } else if (rates[k] == kVatUnused) {
            // Without a change date an unused slot adds no row, so the item count returned below
            // varies with the rates.
            if (changeDate)
                table.AddLabelValue(PL("PTU ") + SlotLetter(k), PL("NIEAKTYWNA"), ReportLineWidth);
        } else {
            table.AddLabelValue(PL("PTU ") + SlotLetter(k), VatRateText(rates[k]),
                                ReportLineWidth);
        }
    }
    table.AddSeparator(false);
    section.Append(table, true);
    return table.ItemCount();
}

void AddVatRateLines(wxArrayString& lines, const VatRateCode rates[kVatSlotCount],
                     const FMDateTime* changeDate) {
    if (changeDate) {
        // Plain lines carry the day alone, without the hour the section prints.
        lines.Add(changeDate->FormatDate());
        AddSeparator(lines, true);
    }
    for (int k = 0; k < kVatSlotCount; ++k) {
        // Unused slots are left out here even under a change date, unlike in the section.
        if (rates[k] == kVatUnused) continue;
        if (rates[k] == kVatExempt)
            lines.Add(LabelValue(SlotLetter(k), PL("SP.ZW."), ReportLineWidth));
        else
            lines.Add(LabelValue(PL("PTU ") + SlotLetter(k), VatRateText(rates[k]),
                                 ReportLineWidth));
    }
}
