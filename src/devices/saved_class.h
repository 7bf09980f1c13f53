#pragma once
// What a data file says about the device it was saved for, before it is
// loaded: its form, the catalog class name where the form keeps one (at
// offset 16 of an enciphered image file, the entry CLASS of a record file's
// [INFO]), and the device its integrity record names. A plain image carries
// no name, only its test pattern.
#include "integrity_record.h"

#include <wx/string.h>

struct SavedData {
    enum Form { Unknown, ImageFile, PlainImage, RecordFile };
    Form form = Unknown;
    wxString className;  // empty when the form keeps none or it is unreadable
    bool deviceKnown = false;  // the integrity record names the device
    SavedDevice device;
};

SavedData InspectSavedData(const wxString& path);
