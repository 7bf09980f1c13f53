/*
 * Turns the report form into ReportParams or into the message that refuses it, and gives the date
 * span and work-mode checks that go with reports. BuildReportRequest clears the caller's params
 * and fills them as its checks pass, so they count only when the returned text is empty. The
 * limits come from the reader: its last report number and its fiscalisation date. WorkModeMismatch
 * builds on WorkModesCompatible and WorkModeName, which must group the modes alike, or a refusal
 * could name one mode twice.
 */
#include "report_request.h"

#include "core/ui_text.h"

namespace {

// The whole text as a base-10 number; leading white space is allowed,
// anything after the digits is not.
bool ParseNumber(const wxString& text, long& out) {
    // Trim changes the string in place, so it works on a copy. ToLong fails on trailing
    // characters: " 12" gives 12, "12a" and a blank text give false.
    const wxString trimmed = wxString(text).Trim(false);
    return !trimmed.empty() && trimmed.ToLong(&out, 10);
}

// Compares calendar fields and leaves out the clock time, so 18:00 to 09:00 on one day still
// counts as in order.
bool SameOrBeforeDay(const FMDateTime& a, const FMDateTime& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day <= b.day;
}

}  // namespace

wxString BuildReportRequest(const ReportRequestForm& form, const BaseDevice& reader,
                            ReportParams& p, wxString* filledNumberTo) {
    // Values left from an earlier request must not mix with this one.
    p = ReportParams();
    p.extendedHeader = form.extendedHeader ? 1 : 0;
    const int last = reader.GetLastReportNumber();
    if (form.kind == ReportRequestForm::kByNumbers) {
        p.rangeKind = ReportParams::kByNumbers;
        long from = 0, to = 0;
        if (!ParseNumber(form.numberFromText, from))
            return TR("Niepoprawny numer początkowy raportu - musi być całkowity i dodatni");
        if (from < 1) return TR("Niepoprawny numer początkowy raportu - musi być większy lub równy 1");
        // Trailing blanks go too, so a field holding nothing but spaces counts as empty and means
        // the last report.
        const wxString toText = wxString(form.numberToText).Trim(true);
        if (toText.empty()) {
            // The default still passes through the range checks: with last = 5 and a start of 7,
            // to becomes 5 and the request is refused as end below start. The dialog's field is
            // filled even then.
            to = last;
            if (filledNumberTo) *filledNumberTo = wxString::Format(L"%d", last);
        } else if (!ParseNumber(toText, to)) {
            return TR("Niepoprawny numer końcowy raportu - musi być całkowity dodatni lub pole puste");
        }
        if (to < from) return TR("Numer końcowy raportu niższy niż numer początkowy");
        if (from > last || to > last)
            return wxString::Format(TR("Przekroczony numer końcowy raportu - maksymalny to %d"), last);
        // Both numbers now lie between 1 and last, which is an int, so the casts lose nothing.
        p.numberFrom = static_cast<int32_t>(from);
        p.numberTo = static_cast<int32_t>(to);
        p.options = form.detailed ? ReportParams::kOptionDetailed : 0;
    } else if (form.kind == ReportRequestForm::kByDates) {
        p.rangeKind = ReportParams::kByDates;
        if (!SameOrBeforeDay(form.dateFrom, form.dateTo))
            return TR("Data końcowa raportu wcześniejsza niż data początkowa");
        p.dateFrom = form.dateFrom;
        // The pickers' clock times are replaced, so both border days are covered in full.
        p.dateFrom.StartOfDay();
        p.dateTo = form.dateTo;
        p.dateTo.EndOfDay();
        const FMDateTime fiscalised = reader.GetFiscalisationDate();
        // Compared after the move to the end of the day, so a range ending on the fiscalisation
        // day itself passes. Without a fiscalisation date the check is skipped.
        if (fiscalised.IsSet() && p.dateTo.seconds < fiscalised.seconds)
            return TR("Data końcowa raportu wcześniejsza niż data fiskalizacji");
        p.options = form.detailed ? ReportParams::kOptionDetailed : 0;
    } else {
        // A kind other than the first two lands here: the settlement covers reports 1 to last in
        // detail, whatever the form's number, date and detail fields hold.
        p.rangeKind = ReportParams::kByNumbers;
        p.numberFrom = 1;
        p.numberTo = last;
        p.settlement = 1;
        p.options = ReportParams::kOptionDetailed;
    }
    return wxString();
}

// Runs a daily export over reports 1 to last and scans its days. On false, first and last keep
// their old values.
bool DailyReportDays(BaseDevice& reader, FMDateTime& first, FMDateTime& last) {
    ReportParams all;
    all.numberFrom = 1;
    all.numberTo = reader.GetLastReportNumber();
    DailyExport days;
    if (all.numberTo < 1 || reader.MakeDailyExport(days, all) != READER_OK || days.days.empty())
        return false;
    // The scan does not rely on the order of the days: the 3rd, 1st and 5th give the 1st and the
    // 5th.
    first = last = days.days.front().date;
    for (const DailyFigures& d : days.days) {
        if (d.date < first) first = d.date;
        if (d.date > last) last = d.date;
    }
    return true;
}

// The order of the arguments does not matter. A mode outside the two pairs matches itself alone,
// unknown numbers included.
bool WorkModesCompatible(int expected, int actual) {
    auto ticket = [](int m) { return m == 3 || m == 8; };
    auto standard = [](int m) { return m == 0 || m == 5; };
    return expected == actual || (ticket(expected) && ticket(actual)) ||
           (standard(expected) && standard(actual));
}

wxString WorkModeName(int mode) {
    switch (mode) {
        case 0:
        case 5: return TR("Standardowy");
        case 1: return TR("Apteczny");
        case 2: return TR("Wolnocłowy");
        case 3:
        case 8: return TR("Biletowy");
        // One name per group of compatible modes: a refusal never names the
        // same mode twice.
        default: return wxString::Format(TR("nieznany (%d)"), mode);
    }
}

wxString WorkModeMismatch(const DeviceDescriptor& d, int deviceMode, bool fromFile) {
    // Without the multi-mode flag, or with no mode in the catalog entry, there is nothing to
    // compare.
    if (!d.Has(FLAG_MULTIMODE) || d.workMode == WORKMODE_NONE) return wxString();
    if (WorkModesCompatible(d.workMode, deviceMode)) return wxString();
    return TR("Wybrany rodzaj urządzenia jest nieprawidłowy (niezgodny tryb pracy). Oczekiwany "
              "tryb pracy urządzenia : ") +
           WorkModeName(d.workMode) + TR(" odczytany tryb: ") + WorkModeName(deviceMode) +
           PL(". ") +
           (fromFile ? TR("Proszę wybrać poprawne urządzenie i wczytać dane ponownie.")
                     : TR("Dane zostały zapisane, proszę wybrać poprawne urządzenie i wczytać "
                          "dane fiskalne z pliku."));
}

wxString DocumentLabel(const wxString& documentTitle, const wxString& uniqueNumber) {
    return documentTitle.empty() ? wxString() : documentTitle + PL(" / ") + uniqueNumber;
}
