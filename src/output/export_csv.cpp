#include "export_csv.h"

#include "export_fields.h"

namespace {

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
        case ExportValue::Empty:
            break;
        case ExportValue::Text:
            AppendText(out, v.text);
            break;
        case ExportValue::Amount:
            out += AmountText(v.amount, ',');
            break;
        case ExportValue::Count:
            out += std::to_string(v.count);
            break;
    }
}

}  // namespace

std::string DailyExportCsv(const DailyExport& data) {
    std::string out = "\xEF\xBB\xBF";
    ExportRow row;
    DailyRow(DailyFigures(), data.invoices, row);
    out.reserve(row.size() * 12 * (data.days.size() + 1));
    for (size_t i = 0; i < row.size(); ++i) {
        if (i) out += ';';
        out += row[i].name;
    }
    out += "\r\n";
    for (const DailyFigures& day : data.days) {
        DailyRow(day, data.invoices, row);
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) out += ';';
            AppendValue(out, row[i]);
        }
        out += "\r\n";
    }
    return out;
}
