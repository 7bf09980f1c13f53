/*
 * Picks the CSV or JSON writer for the requested format, answers two questions about the devices
 * beforehand, and saves the finished bytes. The whole export is built in memory before the file is
 * touched. ByRateExportBytes does not check the taxpayers itself, so a caller wanting a sum has to
 * ask SumRefusal first.
 */
#include "export_file.h"

#include "export_csv.h"
#include "export_json.h"
#include "core/safe_file.h"
#include "core/ui_text.h"
#include "core/vat_return.h"
#include "fiscal/tax_number.h"

#include <algorithm>

std::string DailyExportBytes(const DailyExport& data, ExportFormat format,
                             const wxString& uniqueNumber, const wxString& deviceName) {
    // The device name goes only into JSON; the CSV writer is not given it.
    if (format == ExportFormat::Csv) return DailyExportCsv(data, uniqueNumber);
    return DailyExportJson(data, uniqueNumber, deviceName);
}

std::string DailyExportBytes(const DeviceExports& devices, ExportFormat format) {
    if (format == ExportFormat::Csv) return DailyExportCsv(devices);
    return DailyExportJson(devices);
}

std::string ByRateExportBytes(const DeviceExports& devices, ExportFormat format, bool sum) {
    if (format == ExportFormat::Csv) return ByRateCsv(devices, sum);
    return ByRateJson(devices, sum);
}

wxString SumRefusal(const DeviceExports& devices) {
    if (devices.empty()) return wxString();
    const DeviceExport& first = devices.front();
    for (const DeviceExport& d : devices) {
        // The first device is compared with itself too, so an empty number is refused even for a
        // single device: two missing numbers do not prove one taxpayer.
        if (TaxNumberDigits(d.data.taxNumber) == TaxNumberDigits(first.data.taxNumber) &&
            !TaxNumberDigits(d.data.taxNumber).empty())
            continue;
        // Reports the first device that differs and stops, showing the numbers as stored and not
        // the digits compared.
        return wxString::Format(
            TR("Nie można zsumować urządzeń różnych podatników: %s (NIP %s) i %s (NIP %s)."),
            first.uniqueNumber, first.data.taxNumber.empty() ? TR("brak") : first.data.taxNumber,
            d.uniqueNumber, d.data.taxNumber.empty() ? TR("brak") : d.data.taxNumber);
    }
    return wxString();
}

std::vector<VatRateCode> RatesWithoutReturnField(const DeviceExports& devices) {
    std::vector<VatRateCode> rates;
    // Looks at every slot of every day, since rates can change within the range. A rate is listed
    // once, in the order first met; unused slots are passed over.
    for (const DeviceExport& d : devices)
        for (const DailyFigures& day : d.data.days)
            for (const VatRateCode r : day.rates)
                if (r != kVatUnused && *ReturnFieldsOf(r) == '\0' &&
                    std::find(rates.begin(), rates.end(), r) == rates.end())
                    rates.push_back(r);
    return rates;
}

SaveResult SaveExportFile(const wxString& path, const std::string& bytes) {
    return SaveResultOf(WriteFileAtomically(path, bytes.data(), bytes.size(), true));
}
