#pragma once
// What a data file says about the device it was saved for, before it is
// loaded: its form, and the catalog class name where the form keeps one (at
// offset 16 of an enciphered image file, the entry CLASS of a record file's
// [INFO]). A plain image carries no name, only its test pattern.
#include <wx/string.h>

struct SavedData {
    enum Form { Unknown, ImageFile, PlainImage, RecordFile };
    Form form = Unknown;
    wxString className;  // empty when the form keeps none or it is unreadable
};

SavedData InspectSavedData(const wxString& path);
