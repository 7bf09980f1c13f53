#pragma once
// The one way we save a file: the data go to a temporary file in the target's
// folder, which is synced and then renamed (or linked) over the target, and
// the folder is synced. A failed or interrupted save leaves what was there.
#include <wx/string.h>

#include <cstddef>
#include <string>

enum class WriteResult {
    Ok,
    Exists,        // overwrite was false and the target exists; nothing written
    NoAccess,      // the target exists and may not be replaced (read-only, not a file)
    CreateFailed,  // no temporary file could be made in the folder
    WriteFailed,   // writing, syncing or placing failed; the target is untouched
};

class SafeFileWriter {
public:
    // overwrite = false never replaces an existing target, not even one that
    // appears while the file is written.
    explicit SafeFileWriter(const wxString& target, bool overwrite = true);
    ~SafeFileWriter();  // removes the temporary file unless committed
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    WriteResult Open();
    bool Write(const void* data, size_t size);
    WriteResult Commit();

private:
    std::string target_;  // file-system bytes (UTF-8)
    std::string temp_;
    bool overwrite_;
    int fd_ = -1;
    bool writeFailed_ = false;
};

// Open, Write and Commit in one.
WriteResult WriteFileAtomically(const wxString& path, const void* data, size_t size,
                                bool overwrite);

// A device-supplied name (the unique number) is usable as a file name only when
// it stays in the folder and is an ordinary name: not empty, no path
// separators, no control characters, not starting with a dot, at most 200 bytes.
bool IsSafeFileName(const wxString& name);
// The name itself when it is safe; otherwise a safe form of it: separators and
// control characters become "_", so does a leading dot, and the name is cut to
// 200 bytes. Empty stays empty.
wxString SafeFileNameOf(const wxString& name);

// A folder we may save into: made when missing (with its parents), then
// proved writable by creating and removing a file in it.
bool PrepareWritableFolder(const wxString& folder);
