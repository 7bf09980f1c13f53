#pragma once
// What an interrupted read leaves behind: one file per device in the data
// folder, written crash-safe, holding what was read so far. It is keyed by
// the catalog entry, the unique number and the memory's size (image bytes or
// record positions), and sealed with a digest, so a damaged, truncated or
// foreign file is never taken for this device's.
#include <wx/string.h>

#include <cstddef>
#include <string>

struct PartialKey {
    wxString className;
    wxString unique;
    size_t size = 0;
};

struct PartialRead {
    int percent = 0;   // share of the memory held
    std::string body;  // the reader's own form of what it holds
};

enum class PartialLoad {
    None,      // no file for this key
    Loaded,
    Unusable,  // a file is there but damaged, truncated or of another device
};

// The file's path: empty when the unique number makes no safe file name.
wxString PartialPath(const wxString& folder, const PartialKey& key);
bool SavePartial(const wxString& path, const PartialKey& key, const PartialRead& read);
PartialLoad LoadPartial(const wxString& path, const PartialKey& key, PartialRead& out);
