/*
 * Turns the range chosen on the command line into a ReportRequestForm, which BuildReportRequest
 * checks against the loaded reader and turns into the ReportParams. Report numbers travel as text,
 * dates as whole days. A refusal is written to err as text and returned as 1.
 */
#include "cli_range.h"

#include "core/ui_text.h"
#include "devices/report_request.h"

namespace {

// The day of the last daily report, as the export of that one report dates it.
bool LastReportDay(BaseDevice& reader, FMDateTime& out) {
    ReportParams p;
    p.rangeKind = ReportParams::kByNumbers;
    // The range is one report long, so back() below can only be that report's day. An export that
    // succeeds without a day counts as a failure.
    p.numberFrom = p.numberTo = reader.GetLastReportNumber();
    DailyExport last;
    if (reader.MakeDailyExport(last, p) != 0 || last.days.empty()) return false;
    out = last.days.back().date;
    return true;
}

}  // namespace

bool ParseMonth(const wxString& text, FMDateTime& first, FMDateTime& last) {
    long year = 0, month = 0;
    // The length is tested first, so that text[4] exists and both parts have a fixed size.
    if (text.length() != 7 || text[4] != '-' || !text.Left(4).ToLong(&year, 10) ||
        !text.Mid(5).ToLong(&month, 10) || year < 2000 || year > 2067 || month < 1 || month > 12)
        return false;
    // Months count from 0 here: "2024-02" gives m0 = 1.
    const int y = static_cast<int>(year), m0 = static_cast<int>(month) - 1;
    first = FMDateTime(y, m0, 1, 0, 0, 0);
    last = FMDateTime(y, m0, DaysInMonth(y, m0), 0, 0, 0);
    return true;
}

int CliReportRequest(const CliOptions& o, BaseDevice& reader, ReportParams& params,
                     std::ostream& err) {
    ReportRequestForm form;
    form.detailed = o.detailed;
    form.extendedHeader = o.extendedHeader ? 1 : 0;
    if (o.range == CliOptions::Range::Numbers) {
        form.kind = ReportRequestForm::kByNumbers;
        form.numberFromText = o.numberFrom;
        form.numberToText = o.numberTo;
    } else if (o.range == CliOptions::Range::Dates || o.range == CliOptions::Range::Month) {
        form.kind = ReportRequestForm::kByDates;
        form.dateFrom = o.dateFrom;
        form.dateTo = o.dateTo;
        // An open end is looked up only now, because it depends on the loaded file; the day found
        // replaces form.dateTo.
        if (o.datesToLastReport && !LastReportDay(reader, form.dateTo)) {
            err << (TR("Błąd wykonania raportu: ") + reader.GetErrorText()).utf8_string() << "\n";
            return 1;
        }
    } else {
        // As in the window: only a memory in the read-only state has one.
        if (!reader.HasSettlementReport()) {
            err << TR("Raport rozliczeniowy jest dostępny tylko dla pamięci w stanie tylko do "
                      "odczytu.")
                       .utf8_string()
                << "\n";
            return 1;
        }
        form.kind = ReportRequestForm::kSettlement;
    }
    // An empty text means accepted.
    const wxString refused = BuildReportRequest(form, reader, params);
    if (refused.empty()) return 0;
    err << refused.utf8_string() << "\n";
    return 1;
}
