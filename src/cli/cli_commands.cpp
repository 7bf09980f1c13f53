#include "cli_commands.h"

#include "cli_catalog.h"
#include "cli_export.h"

#include "core/ui_text.h"
#include "devices/device_factory.h"
#include "devices/report_request.h"
#include "output/report_file.h"

#include <wx/filename.h>

#include <memory>

namespace {

std::string Utf8(const wxString& s) { return s.utf8_string(); }

class Failure {
public:
    explicit Failure(std::ostream& err) : err_(err) {}
    int operator()(const wxString& message) const {
        err_ << Utf8(message) << "\n";
        return 1;
    }

private:
    std::ostream& err_;
};

}  // namespace

int RunCliCommand(const CliOptions& o, std::ostream& out, std::ostream& err) {
    const Failure fail(err);
    DeviceCatalog catalog;
    if (const int code = LoadCliCatalog(catalog, err)) return code;
    DeviceDescriptor descriptor;
    wxString refusal;
    if (!FindCliDevice(catalog, o, wxString(), descriptor, refusal)) return fail(refusal);
    if (o.flags) descriptor.flags = *o.flags;

    wxFileName data(o.dataFile);
    wxFileName header(data);
    header.SetExt(L"hdr");
    if (!header.FileExists())
        err << Utf8(TR("Brak odpowiedniego pliku nagłówka dla wybranego modułu - nagłówek zostanie "
                       "pusty."))
            << "\n";
    std::unique_ptr<BaseDevice> reader = CreateDevice(catalog.catalog, descriptor, 1);
    if (!reader) return fail(TR("Błąd wyboru urządzenia! (2)"));
    data.SetExt(L"fm");
    const int code = reader->LoadData(data.GetFullPath());
    if (code != 0)
        return fail(wxString::Format(TR("Błąd odczytu danych fiskalnych (kod: %d)."), code));
    const wxString unique = reader->GetUniqueNumber();
    if (unique.empty())
        return fail(TR("Błąd odczytu danych fiskalnych - błąd zawartości odczytanych danych."));

    if (o.command == CliOptions::Command::Info) {
        const FMDateTime fiscalised = reader->GetFiscalisationDate();
        out << "unique: " << Utf8(unique) << "\n"
            << "last-report: " << reader->GetLastReportNumber() << "\n"
            << "fiscalisation-date: " << (fiscalised.IsSet() ? Utf8(fiscalised.FormatDate()) : "")
            << "\n"
            << "work-mode: " << reader->GetWorkMode() << "\n"
            << "read-only: " << (reader->HasSettlementReport() ? 1 : 0) << "\n";
        return 0;
    }

    const wxString mismatch = WorkModeMismatch(descriptor, reader->GetWorkMode(), true);
    if (!mismatch.empty()) return fail(mismatch);
    if (reader->GetLastReportNumber() == 0)
        return fail(TR("Odczytana pamięć fiskalna jest w trybie niefiskalnym. Wykonanie raportów nie "
                       "jest możliwe."));

    ReportRequestForm form;
    form.detailed = o.detailed;
    form.extendedHeader = o.extendedHeader ? 1 : 0;
    if (o.range == CliOptions::Range::Numbers) {
        form.kind = ReportRequestForm::kByNumbers;
        form.numberFromText = o.numberFrom;
        form.numberToText = o.numberTo;
    } else if (o.range == CliOptions::Range::Dates) {
        form.kind = ReportRequestForm::kByDates;
        form.dateFrom = o.dateFrom;
        form.dateTo = o.dateTo;
    } else {
        // As in the window: only a memory in the read-only state has one.
        if (!reader->HasSettlementReport())
            return fail(TR("Raport rozliczeniowy jest dostępny tylko dla pamięci w stanie tylko do "
                           "odczytu."));
        form.kind = ReportRequestForm::kSettlement;
    }
    ReportParams params;
    const wxString refused = BuildReportRequest(form, *reader, params);
    if (!refused.empty()) return fail(refused);

    if (o.command == CliOptions::Command::Export) return RunCliExport(o, *reader, params, out, err);
    wxArrayString lines;
    if (reader->MakeReport(lines, params) != 0)
        return fail(TR("Błąd wykonania raportu: ") + reader->GetErrorText());
    if (!o.outFile.empty()) {
        const SaveResult saved =
            SaveReportFile(o.outFile, lines, DocumentLabel(params.documentTitle, unique));
        if (saved != SaveResult::Saved) return fail(SaveErrorText(saved));
        return 0;
    }
    for (const wxString& line : lines) out << Utf8(line) << "\n";
    return 0;
}
