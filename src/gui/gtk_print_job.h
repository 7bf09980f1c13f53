#pragma once
// Printing a printout through GTK's print operation. wxWidgets' own GTK
// printer tells GTK the number of pages in the chosen range instead of the
// document's, so GTK, which picks the range's pages itself, printed the
// wrong ones ("2-3" gave page 2, "5" nothing). Here GTK gets the whole
// document and chooses the pages of any range or list the dialog accepts.
#include <wx/cmndata.h>
#include <wx/print.h>

enum class PrintPrompt {
    Dialog,  // GTK's print dialog: printer, pages, copies
    Silent,  // as the print data say, printer and pages included
};

struct PrintJobResult {
    bool printed = false;  // false: cancelled or failed
    int pagesDrawn = 0;
};

// On success the print data take the settings the job ran with, so the
// printer chosen in the dialog is offered again next time.
PrintJobResult RunPrintJob(wxWindow* parent, wxPrintout& printout, wxPrintData& printData,
                           PrintPrompt prompt);
