#pragma once
// A report as a PDF: A4 pages of three 63 mm columns in the fixed-pitch font
// "LuxiMono" at 7 points, the label at the top of every page when set, and
// "Strona N z M" at the foot.
#include <wx/arrstr.h>
#include <wx/string.h>

#include "output/pdf_document.h"
#include "output/save_result.h"

class MyPdfDocument : public PdfDocument {
public:
    MyPdfDocument() = default;
    ~MyPdfDocument() override = default;

    void SetDocumentLabel(const wxString& label) { documentLabel = label; }
    // The ESC ESC symbol at the current position; x moves past it.
    void DrawSymbol();

protected:
    void Header() override;
    void Footer() override;
    bool AcceptPageBreak() override;

private:
    void StartColumn(int c);

    int column = 0;
    wxString documentLabel;
};

// fontDir holds luximr.xml. A missing font gives CannotCreate.
SaveResult SaveReportPdf(const wxString& path, const wxArrayString& lines,
                         const wxString& documentLabel, const wxString& fontDir);
