/*
 * Runs the commands that work on saved data files: info, report and export. RunCliCommand loads
 * the catalog, finds the device, then has LoadDataFile check and load the file into a reader; from
 * there info prints fields, export collects figures from one or more readers, and report makes
 * lines of text. Each step gives 0 or an exit code, and the first nonzero code ends the run. The
 * implausible flag travels through these steps and turns a finished run's 0 into kExitImplausible.
 */
#include "cli_commands.h"

#include "cli_catalog.h"
#include "cli_data_checks.h"
#include "cli_export.h"
#include "cli_range.h"

#include "core/ui_text.h"
#include "devices/device_factory.h"
#include "devices/integrity_record.h"
#include "devices/report_request.h"
#include "output/report_file.h"

#include <wx/filename.h>

#include <memory>

namespace {

std::string Utf8(const wxString& s) { return s.utf8_string(); }

// Bound to one error stream so that a step can print its message and return 1 in a single
// statement; the stream must outlive it.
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

// Loads one data file (with its .hdr) into a new reader after the checks
// that the file is there, unchanged and of the chosen kind; for reports also
// checks the work mode and that the memory is fiscal. 0 or the exit code;
// implausible is set when the data fail the plausibility check (warned on err).
int LoadDataFile(const DeviceCatalog& catalog, const DeviceDescriptor& descriptor,
                 const wxString& path, bool forReport, bool force,
                 std::unique_ptr<BaseDevice>& reader, bool& implausible, std::ostream& err) {
    const Failure fail(err);
    wxFileName data(path);
    // Replaces whatever extension was given, so FILE.hdr leads to FILE.fm.
    data.SetExt(L"fm");
    if (const int refused = CheckDataFileBeforeLoad(catalog.catalog, descriptor, data.GetFullPath(),
                                                    force, implausible, err))
        return refused;
    if (!HasHeaderFile(data.GetFullPath()))
        err << Utf8(TR("Brak odpowiedniego pliku nagłówka dla wybranego modułu - nagłówek zostanie "
                       "pusty."))
            << "\n";
    // The reader goes straight into the caller's pointer, which may thus be set even when a later
    // check refuses; only a return of 0 makes it usable.
    reader = CreateDevice(catalog.catalog, descriptor, 1);
    if (!reader) return fail(TR("Błąd wyboru urządzenia! (2)"));
    const int code = reader->LoadData(data.GetFullPath());
    if (code != 0)
        return fail(LoadFailureText(code, reader->GetErrorText()));
    if (const int refused =
            CheckDataAfterLoad(catalog.catalog, descriptor, *reader, force, implausible, err))
        return refused;
    // A load that reports success can still leave no unique number; such data are refused here,
    // since info, the report label and the export all use it.
    if (reader->GetUniqueNumber().empty())
        return fail(TR("Błąd odczytu danych fiskalnych - błąd zawartości odczytanych danych."));
    // Only ever raised to true, so a --force warning or an earlier file's finding is kept.
    if (WarnImplausible(catalog.catalog, descriptor, *reader, err)) implausible = true;
    // Info stops here, so it also works on a memory in another work mode or without a daily
    // report.
    if (!forReport) return 0;
    const wxString mismatch = WorkModeMismatch(descriptor, reader->GetWorkMode(), true);
    if (!mismatch.empty()) return fail(mismatch);
    if (reader->GetLastReportNumber() == 0)
        return fail(TR("Odczytana pamięć fiskalna jest w trybie niefiskalnym. Wykonanie raportów nie "
                       "jest możliwe."));
    return 0;
}

}  // namespace

int RunCliCommand(const CliOptions& o, std::ostream& out, std::ostream& err) {
    const Failure fail(err);
    DeviceCatalog catalog;
    if (const int code = LoadCliCatalog(catalog, err)) return code;
    DeviceDescriptor descriptor;
    wxString refusal;
    if (!FindCliDevice(catalog, o, wxString(), descriptor, refusal)) return fail(refusal);
    // Set before the file is loaded, so the kind checks and the reader all get the replaced flags.
    if (o.flags) descriptor.flags = *o.flags;

    std::unique_ptr<BaseDevice> reader;
    const bool info = o.command == CliOptions::Command::Info;
    bool implausible = false;
    if (const int code =
            LoadDataFile(catalog, descriptor, o.dataFile, !info, o.force, reader, implausible, err))
        return code;
    const wxString unique = reader->GetUniqueNumber();
    // Covers the first file only; export works its code out again once the further files are
    // loaded.
    const int done = implausible ? kExitImplausible : 0;

    if (o.command == CliOptions::Command::Info) {
        const FMDateTime fiscalised = reader->GetFiscalisationDate();
        out << "unique: " << Utf8(unique) << "\n"
            << "last-report: " << reader->GetLastReportNumber() << "\n"
            << "fiscalisation-date: " << (fiscalised.IsSet() ? Utf8(fiscalised.FormatDate()) : "")
            << "\n"
            << "work-mode: " << reader->GetWorkMode() << "\n"
            << "read-only: " << (reader->HasSettlementReport() ? 1 : 0) << "\n";
        return done;
    }

    ReportParams params;
    if (const int code = CliReportRequest(o, *reader, params, err)) return code;

    if (o.command == CliOptions::Command::Export) {
        // Each further data file of the same device kind over the same range.
        DeviceExports devices;
        if (const int code = CollectCliExport(*reader, params, devices, err)) return code;
        for (const wxString& path : o.moreDataFiles) {
            // Reader and parameters are made anew for each file, since an open end of the range
            // depends on that file's last report. A failure returns before WriteCliExport, so no
            // partial export is written.
            std::unique_ptr<BaseDevice> next;
            ReportParams nextParams;
            if (const int code = LoadDataFile(catalog, descriptor, path, true, o.force, next,
                                              implausible, err))
                return code;
            if (const int code = CliReportRequest(o, *next, nextParams, err)) return code;
            if (const int code = CollectCliExport(*next, nextParams, devices, err)) return code;
        }
        const int code = WriteCliExport(o, devices, out, err);
        return code == 0 ? (implausible ? kExitImplausible : 0) : code;
    }
    wxArrayString lines;
    if (reader->MakeReport(lines, params) != 0)
        return fail(TR("Błąd wykonania raportu: ") + reader->GetErrorText());
    if (!o.outFile.empty()) {
        const SaveResult saved =
            SaveReportFile(o.outFile, lines, DocumentLabel(params.documentTitle, unique));
        if (saved != SaveResult::Saved) return fail(SaveErrorText(saved, o.outFile));
        return done;
    }
    for (const wxString& line : lines) out << Utf8(line) << "\n";
    return done;
}
