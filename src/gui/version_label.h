#pragma once
// The program's version numbers and build date, and the version label text.
#include <wx/string.h>

#include <cstdint>

// The two halves of the program file's version, as a version resource holds
// them: major.minor in `ms`, release.build in `ls` (16 bits each).
struct FileVersion {
    uint32_t ms = 0;
    uint32_t ls = 0;
};

// Taken from the build's project version.
FileVersion ProgramFileVersion();

// The compiler's date text of this build ("Mar 27 2020").
const char* ProgramBuildDate();

// "Mar 27 2020" -> "2020-03-27"; Polish month abbreviations are understood too.
// A text that is not such a date is returned as it stands.
wxString FormatBuildDate(const char* dateText);

// "Wersja: <text> (Build <b>, <date>)", or with an empty text the numbers of
// the file version: "Wersja: 2.99 (Build 2321, 2020-03-27)".
wxString ComposeVersionLabel(const wxString& versionText, FileVersion version = ProgramFileVersion(),
                             const char* buildDate = ProgramBuildDate());
