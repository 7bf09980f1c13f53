/*
 * Routes a save to the PDF or the text writer by the extension alone and passes the writer's
 * result back unchanged; only the PDF branch uses the label and the font folder.
 */
#include "report_file.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "output/report_pdf.h"
#include "output/text_report.h"

bool IsPdfFileName(const wxString& path) {
    return wxFileName(path).GetExt().Upper() == wxString::FromAscii("PDF");
}

wxString DefaultFontDir() {
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    exe.AppendDir(wxString::FromAscii("fonts"));
    // GetPath leaves out the program's own name: /opt/app/prog gives /opt/app/fonts.
    return exe.GetPath();
}

SaveResult SaveReportFile(const wxString& path, const wxArrayString& lines,
                          const wxString& documentLabel, const wxString& fontDir) {
    if (IsPdfFileName(path)) return SaveReportPdf(path, lines, documentLabel, fontDir);
    return SaveReportText(path, lines);
}
