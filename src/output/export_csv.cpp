/*
 * Writes daily figures, or monthly figures by rate, as semicolon-separated text with CRLF row
 * ends. DailyRow and MonthRateRow fill an ExportRow whose cells carry both name and value, so the
 * header comes from a row filled with empty data and its columns match those below it. Each export
 * passes one row object through all its fills.
 */
#include "export_csv.h"

#include "export_fields.h"

namespace {

// Quotes only text holding a separator, quote or line break, and doubles inner quotes: a;"b"
// becomes "a;""b""".
void AppendText(std::string& out, const std::string& text) {
    if (text.find_first_of(";\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendValue(std::string& out, const ExportValue& v) {
    switch (v.kind) {
        // Adds nothing, but AppendRow still writes the separators, so later columns keep their
        // places.
        case ExportValue::Empty:
            break;
        case ExportValue::Text:
            AppendText(out, v.text);
            break;
        case ExportValue::Amount:
            // The comma needs no quoting because fields are parted by semicolons.
            out += AmountText(v.amount, ',');
            break;
        case ExportValue::Count:
            out += std::to_string(v.count);
            break;
    }
}

// The byte-order mark and the header row of rows shaped as `row`.
std::string Start(const ExportRow& row, size_t rows) {
    std::string out = "\xEF\xBB\xBF";
    // An estimate of 12 bytes a field, header included: 10 columns and 30 rows reserve 3720.
    // Longer output still grows as needed.
    out.reserve(row.size() * 12 * (rows + 1));
    for (size_t i = 0; i < row.size(); ++i) {
        if (i) out += ';';
        out += row[i].name;
    }
    out += "\r\n";
    return out;
}

void AppendRow(std::string& out, const ExportRow& row) {
    for (size_t i = 0; i < row.size(); ++i) {
        if (i) out += ';';
        AppendValue(out, row[i]);
    }
    out += "\r\n";
}

void AppendMonths(std::string& out, const std::vector<RatePeriod>& months, bool invoices,
                  const wxString& unique, const wxString& taxNumber, ExportRow& row) {
    for (const RatePeriod& m : months)
        for (const RateRow& rate : m.rates) {
            MonthRateRow(m, rate, invoices, unique, taxNumber, row);
            AppendRow(out, row);
        }
}

// Filling the row from empty figures gives the column names even when there are no days, so such
// an export is the header alone.
std::string DailyHeader(size_t days, ExportRow& row) {
    DailyRow(DailyExport(), DailyFigures(), wxString(), row);
    return Start(row, days);
}

void AppendDays(std::string& out, const DailyExport& data, const wxString& unique, ExportRow& row) {
    for (const DailyFigures& day : data.days) {
        DailyRow(data, day, unique, row);
        AppendRow(out, row);
    }
}

}  // namespace

std::string DailyExportCsv(const DeviceExports& devices) {
    size_t days = 0;
    // This total serves only to size the buffer.
    for (const DeviceExport& d : devices) days += d.data.days.size();
    ExportRow row;
    std::string out = DailyHeader(days, row);
    for (const DeviceExport& d : devices) AppendDays(out, d.data, d.uniqueNumber, row);
    return out;
}

std::string DailyExportCsv(const DailyExport& data, const wxString& uniqueNumber) {
    ExportRow row;
    std::string out = DailyHeader(data.days.size(), row);
    AppendDays(out, data, uniqueNumber, row);
    return out;
}

std::string ByRateCsv(const DeviceExports& devices, bool sum) {
    ExportRow row;
    MonthRateRow(RatePeriod(), RateRow(), false, wxString(), wxString(), row);
    std::string out = Start(row, 0);
    std::vector<std::vector<RatePeriod>> months;
    for (const DeviceExport& d : devices) {
        // Kept for every device, since the sum below needs them all together.
        months.push_back(MonthsByRate(d.data.days));
        AppendMonths(out, months.back(), d.data.invoices, d.uniqueNumber, d.data.taxNumber, row);
    }
    // The closing sum rows carry an empty unique number and take the tax number and invoices
    // setting of the first device; the empty check guards front().
    if (sum && !devices.empty())
        AppendMonths(out, SumDevices(months), devices.front().data.invoices, wxString(),
                     devices.front().data.taxNumber, row);
    return out;
}
