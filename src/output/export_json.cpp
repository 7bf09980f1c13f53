/*
 * Streams the exports through a RapidJSON writer into a memory buffer, which is copied out as a
 * string at the end. The helpers write into whatever object or array is open, so each key must be
 * followed by exactly one value and the calls must nest correctly. Most values come as rows from
 * the export_fields functions; a single scratch row is refilled again and again, which works
 * because each row is written out before the next is built. One device gives a bare document,
 * several are wrapped in "urzadzenia".
 */
#include "export_json.h"

#include "export_fields.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void WriteString(JsonWriter& w, const std::string& s) {
    // The length is passed explicitly, so the text is not cut at a zero byte.
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

void WriteString(JsonWriter& w, const wxString& s) {
    WriteString(w, s.utf8_string());
}

// Writes only the members, without braces, so that callers can add further keys such as "stawki"
// to the same object. An object must already be open.
void WriteFields(JsonWriter& w, const ExportRow& row) {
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
}

void WriteObject(JsonWriter& w, const ExportRow& row) {
    w.StartObject();
    WriteFields(w, row);
    w.EndObject();
}

// Overwrites row for each rate, so the caller must have written its own fields from it before.
void WriteRates(JsonWriter& w, const RatePeriod& period, bool invoices, ExportRow& row) {
    w.Key("stawki");
    w.StartArray();
    for (const RateRow& rate : period.rates) {
        RateFields(rate, invoices, row);
        WriteObject(w, row);
    }
    w.EndArray();
}

// "unikatowy", "nip", "urzadzenie", "od", "do" of a device's document.
void WriteDevice(JsonWriter& w, const DailyExport& data, const wxString& unique,
                 const wxString& deviceName) {
    w.Key("unikatowy");
    WriteString(w, unique);
    w.Key("nip");
    WriteString(w, data.taxNumber);
    w.Key("urzadzenie");
    WriteString(w, deviceName);
    w.Key("od");
    // The period runs from the start of the first segment to the end of the last, which relies on
    // the segments being in date order. Without segments both ends are null, and front() and
    // back() are not touched.
    if (data.segments.empty())
        w.Null();
    else
        WriteString(w, data.segments.front().dateFrom.FormatDate());
    w.Key("do");
    if (data.segments.empty())
        w.Null();
    else
        WriteString(w, data.segments.back().dateTo.FormatDate());
}

void WriteTotals(JsonWriter& w, const DailyExport& data, size_t segment, ExportRow& row) {
    TotalsRow(data.segments[segment], data.invoices, row);
    w.StartObject();
    WriteFields(w, row);
    // A single segment is asked for, so only the first period is used. With none, "stawki" is
    // still written as an empty array and readers find the key in every totals object.
    const std::vector<RatePeriod> rates = SegmentByRate(data, segment);
    if (rates.empty()) {
        w.Key("stawki");
        w.StartArray();
        w.EndArray();
    } else {
        WriteRates(w, rates.front(), data.invoices, row);
    }
    w.EndObject();
}

void WriteDaily(JsonWriter& w, const DailyExport& data, const wxString& unique,
                const wxString& deviceName) {
    w.StartObject();
    WriteDevice(w, data, unique, deviceName);
    ExportRow row;
    w.Key("raporty");
    w.StartArray();
    for (const DailyFigures& day : data.days) {
        DailyRow(data, day, unique, row);
        WriteObject(w, row);
    }
    w.EndArray();
    // The period's totals as one object, as the summary prints them; amounts
    // in two currencies do not add up, so a range over a currency change
    // gives each currency's totals under "odcinki" instead.
    w.Key("razem");
    // No segments at all also takes the second branch and gives "razem": {"odcinki": []}.
    if (data.segments.size() == 1) {
        WriteTotals(w, data, 0, row);
    } else {
        w.StartObject();
        w.Key("odcinki");
        w.StartArray();
        for (size_t s = 0; s < data.segments.size(); ++s) WriteTotals(w, data, s, row);
        w.EndArray();
        w.EndObject();
    }
    w.EndObject();
}

void WriteMonths(JsonWriter& w, const std::vector<RatePeriod>& months, bool invoices) {
    ExportRow row;
    w.Key("miesiace");
    w.StartArray();
    for (const RatePeriod& m : months) {
        w.StartObject();
        // The head and the rates share the row: the head is written out before WriteRates refills
        // it.
        MonthHead(m, row);
        WriteFields(w, row);
        WriteRates(w, m, invoices, row);
        w.EndObject();
    }
    w.EndArray();
}

// Copies the text, as the buffer is a local of the caller.
std::string Text(const rapidjson::StringBuffer& buffer) {
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

std::string DailyExportJson(const DailyExport& data, const wxString& uniqueNumber,
                            const wxString& deviceName) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    WriteDaily(w, data, uniqueNumber, deviceName);
    return Text(buffer);
}

std::string DailyExportJson(const DeviceExports& devices) {
    // An empty list falls through to the wrapper and gives {"urzadzenia": []}.
    if (devices.size() == 1) {
        const DeviceExport& d = devices.front();
        return DailyExportJson(d.data, d.uniqueNumber, d.deviceName);
    }
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("urzadzenia");
    w.StartArray();
    for (const DeviceExport& d : devices) WriteDaily(w, d.data, d.uniqueNumber, d.deviceName);
    w.EndArray();
    w.EndObject();
    return Text(buffer);
}

std::string ByRateJson(const DeviceExports& devices, bool sum) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    // Each device's months are kept as they are written, so the sum below can add them without
    // working them out again.
    std::vector<std::vector<RatePeriod>> months;
    const auto device = [&](const DeviceExport& d) {
        w.StartObject();
        WriteDevice(w, d.data, d.uniqueNumber, d.deviceName);
        months.push_back(MonthsByRate(d.data.days));
        // The reference from back() is used at once, before another device's push_back can move
        // the elements.
        WriteMonths(w, months.back(), d.data.invoices);
        w.EndObject();
    };
    // A single device with sum requested still gets the wrapper, because "suma" needs a place
    // beside "urzadzenia".
    if (devices.size() == 1 && !sum) {
        device(devices.front());
        return Text(buffer);
    }
    w.StartObject();
    w.Key("urzadzenia");
    w.StartArray();
    for (const DeviceExport& d : devices) device(d);
    w.EndArray();
    // The check for an empty list protects the front() calls below.
    if (sum && !devices.empty()) {
        w.Key("suma");
        w.StartObject();
        w.Key("nip");
        // The first device's number stands for all of them, which holds because the caller has
        // checked SumRefusal.
        WriteString(w, devices.front().data.taxNumber);
        // Must come after the loop over the devices, which fills months.
        const std::vector<RatePeriod> total = SumDevices(months);
        w.Key("od");
        if (total.empty())
            w.Null();
        else
            WriteString(w, total.front().dateFrom.FormatDate());
        w.Key("do");
        if (total.empty())
            w.Null();
        else
            WriteString(w, total.back().dateTo.FormatDate());
        WriteMonths(w, total, devices.front().data.invoices);
        w.EndObject();
    }
    w.EndObject();
    return Text(buffer);
}
