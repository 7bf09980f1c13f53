#pragma once
// What an interrupted read leaves behind: one file per device in the data
// folder, written crash-safe, holding what was read so far. It is keyed by
// the catalog entry, the unique number and the memory's size (image bytes or
// record positions), and sealed with a digest, so a damaged, truncated or
// foreign file is never taken for this device's.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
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
    None,        // no file for this key
    Loaded,
    Unusable,    // a file is there but damaged, truncated or of another device
    Unreadable,  // something is there that cannot be read as a file (the reason says why)
};

// The file's path; a unique number that makes no safe file name is used in
// its safe form (the file itself holds the number as it is).
wxString PartialPath(const wxString& folder, const PartialKey& key);
bool SavePartial(const wxString& path, const PartialKey& key, const PartialRead& read);
// Only a regular file is read: anything else at the path (a FIFO, a device,
// a symbolic link) is refused at once, never waited on.
PartialLoad LoadPartial(const wxString& path, const PartialKey& key, PartialRead& out, wxString& reason);

// One read's partial file, on the worker: found once the key is known, then
// brought up to date every few seconds and when the read stops, and dropped
// when the read ends well. Without a key it does nothing.
class PartialKeeper {
public:
    // False when there is no file name for the key.
    bool Start(const wxString& folder, const PartialKey& key);
    PartialLoad Find(PartialRead& out, wxString& reason) const { return LoadPartial(path, key, out, reason); }
    const wxString& Path() const { return path; }
    // A declined partial is replaced only by a read that holds more.
    void KeepOnlyAbove(int percent) { keepFrom = percent + 1; }
    // Saves what `held` gives when due, or now with force.
    template <class Held>
    void Keep(const Held& held, bool force) {
        if (path.empty() || !Due(force)) return;
        const PartialRead part = held();
        if (part.percent >= keepFrom && part.percent > 0) SavePartial(path, key, part);
    }
    // The file goes (only a regular file: whatever else is there stays).
    void Drop();

private:
    bool Due(bool force);

    wxString path;
    PartialKey key;
    int keepFrom = 0;
    int64_t lastKeptMs = 0;
};
