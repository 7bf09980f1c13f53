/*
 * Runs a wxPrintout through a GTK print operation. RunPrintJob prepares the settings and starts
 * the operation, and GTK calls back BeginPrint, then DrawPage for the chosen pages, then EndPrint.
 * The three share one Job on RunPrintJob's stack, which stays valid because the run returns only
 * when the operation has ended. Afterwards the settings used go back to the caller's print data.
 */
#include "gtk_print_job.h"

#include <gtk/gtk.h>
#include <wx/dcprint.h>
#include <wx/gtk/print.h>
#include <wx/window.h>

#include <memory>

namespace {

struct Job {
    wxPrintout* printout = nullptr;
    wxPrintData data;
    std::unique_ptr<wxPrinterDC> dc;
    int maxPage = 0;
    int drawn = 0;
    bool begun = false;
};

void BeginPrint(GtkPrintOperation* op, GtkPrintContext* context, Job* job) {
    // The dialog's choices (printer, paper) reach the drawing context here.
    auto* native = static_cast<wxGtkPrintNativeData*>(job->data.GetNativeData());
    native->SetPrintConfig(gtk_print_operation_get_print_settings(op));
    job->data.ConvertFromNative();
    // Set before the printer DC is made, since the DC draws through this context.
    native->SetPrintContext(context);
    job->dc = std::make_unique<wxPrinterDC>(job->data);
    if (!job->dc->IsOk()) {
        gtk_print_operation_cancel(op);
        return;
    }
    wxPrintout& p = *job->printout;
    // Resolution and page size come before OnPreparePrinting, where a printout may work out its
    // pages from them.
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
    // With no pages reported, GTK is still given one, as it needs a positive count.
    int minPage = 0, from = 0, to = 0;
    p.GetPageInfo(&minPage, &job->maxPage, &from, &to);
    // The whole document: GTK itself draws only the pages of the chosen
    // ranges, by their index in it.
    gtk_print_operation_set_n_pages(op, std::max(1, job->maxPage));
    p.OnBeginPrinting();
    job->begun = p.OnBeginDocument(1, job->maxPage);
    if (!job->begun) gtk_print_operation_cancel(op);
}

void DrawPage(GtkPrintOperation*, GtkPrintContext*, int index, Job* job) {
    // GTK counts pages from 0 and the printout from 1, so index 4 is page 5.
    const int page = index + 1;
    if (!job->dc || !job->printout->HasPage(page)) return;
    job->dc->StartPage();
    if (job->printout->OnPrintPage(page)) ++job->drawn;
    job->dc->EndPage();
}

void EndPrint(GtkPrintOperation*, GtkPrintContext*, Job* job) {
    // A document that did not begin must not be ended.
    if (job->begun) job->printout->OnEndDocument();
    job->printout->OnEndPrinting();
}

}  // namespace

PrintJobResult RunPrintJob(wxWindow* parent, wxPrintout& printout, wxPrintData& printData,
                           PrintPrompt prompt) {
    Job job;
    job.printout = &printout;
    job.data = printData;
    job.data.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(job.data.GetNativeData());
    GtkPrintSettings* settings = native->GetPrintConfig();

    GtkPrintOperation* op = gtk_print_operation_new();
    native->SetPrintJob(op);
    if (settings) gtk_print_operation_set_print_settings(op, settings);
    GtkPageSetup* setup = gtk_page_setup_new();
    if (settings) {
        gtk_page_setup_set_orientation(setup, gtk_print_settings_get_orientation(settings));
        if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
            gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
            // The paper size returned is a copy owned here.
            gtk_paper_size_free(paper);
        }
    }
    gtk_print_operation_set_default_page_setup(op, setup);
    g_signal_connect(op, "begin-print", G_CALLBACK(BeginPrint), &job);
    g_signal_connect(op, "draw-page", G_CALLBACK(DrawPage), &job);
    g_signal_connect(op, "end-print", G_CALLBACK(EndPrint), &job);

    GtkWindow* owner = parent && parent->m_widget
                           ? GTK_WINDOW(gtk_widget_get_toplevel(parent->m_widget))
                           : nullptr;
    GError* error = nullptr;
    const GtkPrintOperationResult result = gtk_print_operation_run(
        op,
        prompt == PrintPrompt::Dialog ? GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG
                                      : GTK_PRINT_OPERATION_ACTION_PRINT,
        owner, &error);

    PrintJobResult out;
    out.pagesDrawn = job.drawn;
    // Both are needed: GTK applied the job and the printout agreed to begin.
    out.printed = result == GTK_PRINT_OPERATION_RESULT_APPLY && job.begun;
    // A cancelled or failed job leaves the caller's print data as they were.
    if (out.printed) {
        native->SetPrintConfig(gtk_print_operation_get_print_settings(op));
        job.data.ConvertFromNative();
        printData = job.data;
    }
    // The printout outlives this job, so it lets go of the DC before the DC is destroyed.
    printout.SetDC(nullptr);
    job.dc.reset();
    // The native data must not keep pointing to a context and operation that end here.
    native->SetPrintContext(nullptr);
    native->SetPrintJob(nullptr);
    g_object_unref(op);
    g_object_unref(setup);
    return out;
}
