#pragma once
// A report as a plain text file: one report line per file line, CR LF, in the
// 8-bit code page windows-1250; the ESC ESC of a symbol marker is dropped.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>

#include "output/save_result.h"

// The file's bytes. A character windows-1250 lacks becomes '?'.
std::string EncodeReportText(const wxArrayString& lines);

// Replaces the file crash-safe; on failure the old file stays as it was.
SaveResult SaveReportText(const wxString& path, const wxArrayString& lines);
