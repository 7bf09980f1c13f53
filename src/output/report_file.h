#pragma once
// Saving a report under a name the user chose: PDF when the extension is
// "pdf" in any letter case, plain text otherwise.
#include <wx/arrstr.h>
#include <wx/string.h>

#include "output/save_result.h"

bool IsPdfFileName(const wxString& path);

// The folder of the PDF font description: fonts/ beside the program file.
wxString DefaultFontDir();

SaveResult SaveReportFile(const wxString& path, const wxArrayString& lines,
                          const wxString& documentLabel,
                          const wxString& fontDir = DefaultFontDir());
