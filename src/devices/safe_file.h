#pragma once
// Data files are written crash-safe: a temporary file in the target's folder is
// written in full and flushed to disk, then renamed over the target and the
// folder flushed. A failed or interrupted save leaves what was there before.
#include <wx/string.h>

#include <cstddef>

enum class WriteResult {
    Ok,
    Exists,        // overwrite was false and the target exists; nothing written
    CreateFailed,  // no temporary file could be made in the folder
    WriteFailed,   // writing, flushing or renaming failed; the target is untouched
};

// overwrite = false never replaces an existing target, not even one that
// appears while the file is written.
WriteResult WriteFileAtomically(const wxString& path, const void* data, size_t size,
                                bool overwrite);

// A device-supplied name (the unique number) is usable as a file name only when
// it stays in the folder and is an ordinary name: not empty, no path
// separators, no control characters, not starting with a dot, at most 200 bytes.
bool IsSafeFileName(const wxString& name);
