#include "export_json.h"

#include "export_fields.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void WriteString(JsonWriter& w, const std::string& s) {
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

void WriteObject(JsonWriter& w, const ExportRow& row) {
    w.StartObject();
    for (const ExportValue& v : row) {
        w.Key(v.name);
        switch (v.kind) {
            case ExportValue::Empty:
                w.Null();
                break;
            case ExportValue::Text:
                WriteString(w, v.text);
                break;
            case ExportValue::Amount:
                WriteString(w, AmountText(v.amount, '.'));
                break;
            case ExportValue::Count:
                w.Int64(v.count);
                break;
        }
    }
    w.EndObject();
}

}  // namespace

std::string DailyExportJson(const DailyExport& data, const wxString& uniqueNumber,
                            const wxString& deviceName) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("unikatowy");
    WriteString(w, uniqueNumber.utf8_string());
    w.Key("urzadzenie");
    WriteString(w, deviceName.utf8_string());
    w.Key("od");
    if (data.segments.empty())
        w.Null();
    else
        WriteString(w, data.segments.front().dateFrom.FormatDate().utf8_string());
    w.Key("do");
    if (data.segments.empty())
        w.Null();
    else
        WriteString(w, data.segments.back().dateTo.FormatDate().utf8_string());
    ExportRow row;
    w.Key("raporty");
    w.StartArray();
    for (const DailyFigures& day : data.days) {
        DailyRow(day, data.invoices, row);
        WriteObject(w, row);
    }
    w.EndArray();
    // The period's totals as one object, as the summary prints them; amounts
    // in two currencies do not add up, so a range over a currency change
    // gives each currency's totals under "odcinki" instead.
    w.Key("razem");
    if (data.segments.size() == 1) {
        TotalsRow(data.segments.front(), data.invoices, row);
        WriteObject(w, row);
    } else {
        w.StartObject();
        w.Key("odcinki");
        w.StartArray();
        for (const SegmentTotals& totals : data.segments) {
            TotalsRow(totals, data.invoices, row);
            WriteObject(w, row);
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
