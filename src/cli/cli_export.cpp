/*
 * Gathers the daily figures of loaded readers into one list, then writes that list as CSV or JSON.
 * CollectCliExport is called once per data file and WriteCliExport once at the end, so the whole
 * output is built in memory before a byte of it is written.
 */
#include "cli_export.h"

#include "core/bcd.h"
#include "core/ui_text.h"
#include "output/export_file.h"

int CollectCliExport(BaseDevice& reader, ReportParams& params, DeviceExports& devices,
                     std::ostream& err) {
    DeviceExport device;
    if (reader.MakeDailyExport(device.data, params) != 0) {
        err << (TR("Błąd wykonania raportu: ") + reader.GetErrorText()).utf8_string() << "\n";
        return 1;
    }
    device.uniqueNumber = reader.GetUniqueNumber();
    device.deviceName = reader.CatalogDescriptor().devName;
    // An entry joins the list only when complete; a failed reader leaves devices as it was.
    devices.push_back(std::move(device));
    return 0;
}

int WriteCliExport(const CliOptions& o, const DeviceExports& devices, std::ostream& out,
                   std::ostream& err) {
    // The command line has a format for every export.
    const ExportFormat format = *o.format;
    std::string bytes;
    if (o.byRate) {
        // Tested before any bytes are made, so a refused sum writes no rows at all.
        if (o.sum) {
            const wxString refused = SumRefusal(devices);
            if (!refused.empty()) {
                err << refused.utf8_string() << "\n";
                return 1;
            }
        }
        // The rows stay, with an empty field: the accountant decides where they go.
        for (const VatRateCode rate : RatesWithoutReturnField(devices)) {
            // Turns the rate code into text with a comma for the message, which is a notice only
            // and leaves the exit code alone.
            uint8_t amount[6];
            char text[BcdTextSize(6)];
            bcd_rate_to_amount(amount, rate);
            bcd_to_text_with(text, amount, 2, 6, ',');
            err << wxString::Format(TR("Stawka %s %% nie ma pola w deklaracji VAT: pole_jpk "
                                       "zostaje puste."),
                                    wxString::FromAscii(text))
                       .utf8_string()
                << "\n";
        }
        bytes = ByRateExportBytes(devices, format, o.sum);
    } else {
        bytes = DailyExportBytes(devices, format);
    }
    if (o.outFile.empty()) {
        // The bytes go out as built, with no added line end, and the stream's state decides the
        // exit code.
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return out ? 0 : 1;
    }
    const SaveResult saved = SaveExportFile(o.outFile, bytes);
    if (saved == SaveResult::Saved) return 0;
    err << SaveErrorText(saved, o.outFile).utf8_string() << "\n";
    return 1;
}
