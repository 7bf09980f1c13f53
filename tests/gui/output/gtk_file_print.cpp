#include "gtk_file_print.h"

#include <gtk/gtk.h>
#include <wx/dcprint.h>
#include <wx/ffile.h>
#include <wx/gdicmn.h>
#include <wx/gtk/print.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>

namespace {

struct Job {
    wxPrintout* printout = nullptr;
    wxPrintData data;
    std::unique_ptr<wxPrinterDC> dc;
    int from = 1, to = 1;
    int drawn = 0;
};

void BeginPrint(GtkPrintOperation* op, GtkPrintContext* context, Job* job) {
    static_cast<wxGtkPrintNativeData*>(job->data.GetNativeData())->SetPrintContext(context);
    job->dc = std::make_unique<wxPrinterDC>(job->data);
    wxPrintout& p = *job->printout;
    p.SetPPIScreen(wxGetDisplayPPI());
    const int dpi = job->dc->GetResolution();
    p.SetPPIPrinter(dpi, dpi);
    p.SetDC(job->dc.get());
    int w = 0, h = 0, mw = 0, mh = 0;
    job->dc->GetSize(&w, &h);
    job->dc->GetSizeMM(&mw, &mh);
    p.SetPageSizePixels(w, h);
    p.SetPaperRectPixels(wxRect(0, 0, w, h));
    p.SetPageSizeMM(mw, mh);
    p.OnPreparePrinting();
    int minPage = 0, maxPage = 0;
    p.GetPageInfo(&minPage, &maxPage, &job->from, &job->to);
    gtk_print_operation_set_n_pages(op, std::max(1, job->to - job->from + 1));
    p.OnBeginPrinting();
    p.OnBeginDocument(job->from, job->to);
}

void DrawPage(GtkPrintOperation*, GtkPrintContext*, int index, Job* job) {
    const int page = job->from + index;
    if (!job->printout->HasPage(page)) return;
    job->dc->StartPage();
    if (job->printout->OnPrintPage(page)) ++job->drawn;
    job->dc->EndPage();
}

std::string Run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

}  // namespace

FilePrintResult PrintToPdf(wxPrintout& printout, const wxPrintData& printData,
                           const std::string& pdfPath) {
    Job job;
    job.printout = &printout;
    job.data = printData;
    job.data.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(job.data.GetNativeData());
    GtkPrintOperation* op = gtk_print_operation_new();
    gtk_print_operation_set_print_settings(op, native->GetPrintConfig());
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size_and_default_margins(setup, a4);
    gtk_print_operation_set_default_page_setup(op, setup);
    gtk_print_operation_set_export_filename(op, pdfPath.c_str());
    g_signal_connect(op, "begin-print", G_CALLBACK(BeginPrint), &job);
    g_signal_connect(op, "draw-page", G_CALLBACK(DrawPage), &job);
    GError* error = nullptr;
    const GtkPrintOperationResult result =
        gtk_print_operation_run(op, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
    if (error) g_error_free(error);
    job.printout->OnEndDocument();
    job.printout->OnEndPrinting();
    job.printout->SetDC(nullptr);
    job.dc.reset();
    native->SetPrintContext(nullptr);
    g_object_unref(op);
    g_object_unref(setup);
    gtk_paper_size_free(a4);
    return {result == GTK_PRINT_OPERATION_RESULT_APPLY, job.drawn};
}

int PdfPageCount(const std::string& pdfPath) {
    std::smatch m;
    const std::string info = Run("pdfinfo '" + pdfPath + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex("Pages:\\s+([0-9]+)")) ? std::stoi(m[1]) : 0;
}

std::string PdfPageSvg(const std::string& pdfPath, int page) {
    const std::string n = std::to_string(page);
    return Run("pdftocairo -svg -f " + n + " -l " + n + " '" + pdfPath + "' - 2>/dev/null");
}

std::string PdfText(const std::string& pdfPath, int page) {
    const std::string n = std::to_string(page);
    return Run("pdftotext -layout -f " + n + " -l " + n + " '" + pdfPath + "' - 2>/dev/null");
}

double PdfWordWidthMm(const std::string& pdfPath, int page, const std::string& word) {
    const std::string n = std::to_string(page);
    const std::string html =
        Run("pdftotext -bbox -f " + n + " -l " + n + " '" + pdfPath + "' - 2>/dev/null");
    const std::regex re("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" "
                        "yMax=\"[0-9.]+\">" + word + "</word>");
    std::smatch m;
    if (!std::regex_search(html, m, re)) return 0;
    return (std::stod(m[2]) - std::stod(m[1])) * 25.4 / 72;
}
