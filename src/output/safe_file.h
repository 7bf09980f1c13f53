#pragma once
// Replaces a file so that a crash or a failed write never destroys what was on
// disk before: the data goes to a temporary file in the same folder, which is
// synced and renamed over the target, then the folder is synced.
#include <wx/string.h>

#include <cstddef>
#include <string>

#include "output/save_result.h"

class SafeFileWriter {
public:
    explicit SafeFileWriter(const wxString& target);
    ~SafeFileWriter();  // removes the temporary file unless committed
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // NoAccess when the target exists and is read-only or not a plain file.
    SaveResult Open();
    bool Write(const void* data, size_t size);
    SaveResult Commit();

private:
    SaveResult FailureResult() const;

    std::string target_;  // file-system bytes (UTF-8)
    std::string temp_;
    int fd_ = -1;
    bool writeFailed_ = false;
    bool targetExisted_ = false;
};
