/*
 * Prints a wxPrintout to a PDF without a user, then reads that PDF back through command-line
 * tools. PrintToPdf prepares the native print settings, starts a timer that presses the dialog's
 * button and runs the print job while it ticks. The Pdf functions each build one command line,
 * pass it to Run and return its output or pick numbers and words out of it, so a tool that prints
 * nothing shows up as 0 or an empty result. Lengths come back in millimetres.
 */
#include "gtk_file_print.h"

#include "gtk_print_job.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/filefn.h>
#include <wx/filename.h>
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

// Timer callback that looks through GTK's top-level windows for a visible print dialog. The
// selected printer is null until the dialog has one, so such a tick does nothing and the next one
// tries again.
gboolean AnswerPrintDialog(gpointer) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (!GTK_IS_PRINT_UNIX_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data)))
            continue;
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(w->data));
        if (printer && gtk_printer_is_virtual(printer)) gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
    }
    g_list_free(windows);
    // Keeps the timer alive until PrintToPdf removes it by id.
    return G_SOURCE_CONTINUE;
}

// Collects the command's standard output up to its end. The exit status is dropped, so callers
// judge success by the text alone.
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
                           const std::string& pdfPath, const PageRanges& pages) {
    // Only the file printer: the CUPS backend would wait for a server that
    // test machines do not run.
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    wxPrintData data(printData);
    data.SetPrinterName(wxString::FromAscii("Print to File"));
    // Fills the GTK settings that the lines below edit in place; they belong to data, so they are
    // not released here.
    data.ConvertToNative();
    GtkPrintSettings* settings =
        static_cast<wxGtkPrintNativeData*>(data.GetNativeData())->GetPrintConfig();
    const std::string absolute = wxFileName(wxString::FromUTF8(pdfPath)).GetAbsolutePath().utf8_string();
    gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    if (pages.empty()) {
        gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_ALL);
    } else {
        std::vector<GtkPageRange> ranges;
        // GTK counts pages from 0: {2, 3} becomes {1, 2}.
        for (const auto& [first, last] : pages) ranges.push_back({first - 1, last - 1});
        gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
        gtk_print_settings_set_page_ranges(settings, ranges.data(), static_cast<int>(ranges.size()));
    }
    // A file left by an earlier run would make the existence check at the end succeed for a print
    // that wrote nothing.
    wxRemoveFile(wxString::FromUTF8(pdfPath));

    // GTK finds no virtual printer without its dialog: answer the dialog
    // once it shows the file printer, as a user would press "Print".
    const guint answer = g_timeout_add(20, AnswerPrintDialog, nullptr);
    const PrintJobResult result = RunPrintJob(nullptr, printout, data, PrintPrompt::Dialog);
    g_source_remove(answer);
    return {result.printed && wxFileExists(wxString::FromUTF8(pdfPath)), result.pagesDrawn};
}

int PdfPageCount(const std::string& pdfPath) {
    std::smatch m;
    const std::string info = Run("pdfinfo '" + pdfPath + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex("Pages:\\s+([0-9]+)")) ? std::stoi(m[1]) : 0;
}

std::string PdfPageSvg(const std::string& pdfPath, int page) {
    // The same first and last page limits the tool to one page; the lone dash sends the result to
    // standard output.
    const std::string n = std::to_string(page);
    return Run("pdftocairo -svg -f " + n + " -l " + n + " '" + pdfPath + "' - 2>/dev/null");
}

std::string PdfText(const std::string& pdfPath, int page) {
    const std::string n = std::to_string(page);
    return Run("pdftotext -layout -f " + n + " -l " + n + " '" + pdfPath + "' - 2>/dev/null");
}

std::vector<WordBox> PdfWords(const std::string& pdfPath, int page) {
    const std::string n = std::to_string(page);
    const std::string html =
        Run("pdftotext -bbox -f " + n + " -l " + n + " '" + pdfPath + "' - 2>/dev/null");
    // Groups 1 to 4 are the box edges in points, group 5 the word as written in the markup, with
    // entities left undecoded.
    const std::regex re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                        "yMax=\"([0-9.]+)\">([^<]*)</word>");
    const double mm = 25.4 / 72;
    std::vector<WordBox> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        words.push_back({std::stod(m[1]) * mm, std::stod(m[2]) * mm, std::stod(m[3]) * mm,
                         std::stod(m[4]) * mm, m[5]});
    }
    return words;
}

double PdfWordWidthMm(const std::string& pdfPath, int page, const std::string& word) {
    const std::string n = std::to_string(page);
    const std::string html =
        Run("pdftotext -bbox -f " + n + " -l " + n + " '" + pdfPath + "' - 2>/dev/null");
    const std::regex re("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" "
                        "yMax=\"[0-9.]+\">" + word + "</word>");
    std::smatch m;
    if (!std::regex_search(html, m, re)) return 0;
    // For example, edges at 42.5 and 211.2 are 168.7 points apart, which gives 59.5 mm.
    return (std::stod(m[2]) - std::stod(m[1])) * 25.4 / 72;
}
