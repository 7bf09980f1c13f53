/*
 * Finds out a data file's form and, where possible, its class name and device without loading it.
 * InspectSavedData asks for the saved device first, then tests the length for an image file, the
 * first bytes for the test pattern, and last the text for an [INFO] group. The first match
 * decides, and a file that matches nothing stays Unknown.
 */
#include "saved_class.h"

#include "image_file.h"

#include "fiscal/code_page.h"

#include <wx/file.h>
#include <wx/filename.h>

#include <cstring>
#include <string>

namespace {

constexpr size_t kClassOffset = 16;
constexpr size_t kClassRoom = 15;
// The [INFO] group is written first: its entries lie in the file's head.
constexpr size_t kRecordHead = 4096;
// The test pattern a memory image begins with: byte k holds 255 - k.
constexpr int kPatternSize = 256;

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The CLASS of [INFO]; form becomes RecordFile when the file has that group.
wxString InfoClass(const char* data, size_t size, SavedData::Form& form) {
    // A UTF-8 byte order mark would keep a first line "[INFO]" from being recognised.
    size_t pos = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    bool inInfo = false;
    while (pos < size) {
        size_t end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        const std::string line = Trimmed(std::string(data + pos, end - pos));
        // CR and LF each end a line, so CR LF yields an extra empty line, which matches nothing.
        pos = end + 1;
        if (!line.empty() && line[0] == '[') {
            // Another group's header switches this off again, so a CLASS entry outside [INFO] is
            // ignored.
            inInfo = line.compare(0, 6, "[INFO]") == 0;
            if (inInfo) form = SavedData::RecordFile;
            continue;
        }
        const size_t eq = line.find('=');
        if (inInfo && eq != std::string::npos && Trimmed(line.substr(0, eq)) == "CLASS")
            return wxString::FromUTF8(Trimmed(line.substr(eq + 1)));
    }
    return wxString();
}

}  // namespace

SavedData InspectSavedData(const wxString& path) {
    SavedData saved;
    wxFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, wxFile::read)) return saved;
    // Done before the form is known, so the device is kept even when the form stays Unknown.
    saved.deviceKnown = ReadSavedDevice(path, saved.device);
    const wxFileOffset length = file.Length();
    if (length <= 0) return saved;
    // An image file is its header plus whole blocks, so the length alone tells it from the other
    // forms.
    if (static_cast<size_t>(length) % kImageFileBlock == kImageFileHeaderSize) {
        saved.form = SavedData::ImageFile;
        uint8_t head[kClassOffset + kClassRoom + 1];
        // Reads 16 + 15 + 1 = 32 bytes: up to the name, the name's room and its NUL. A scan that
        // reaches n = 16 found no NUL.
        if (file.Read(head, sizeof head) != static_cast<ssize_t>(sizeof head)) return saved;
        size_t n = 0;
        while (n < kClassRoom + 1 && head[kClassOffset + n] != 0) ++n;
        // Without its NUL within the room the bytes are no class name.
        if (n <= kClassRoom) saved.className = FromCodePage(head + kClassOffset, n);
        return saved;
    }
    char head[kRecordHead];
    const ssize_t got = file.Read(head, sizeof head);
    if (got <= 0) return saved;
    bool pattern = got >= kPatternSize;
    // Byte 0 must be 255 and byte 255 must be 0; a file shorter than the pattern is no plain
    // image.
    for (int k = 0; pattern && k < kPatternSize; ++k)
        pattern = static_cast<uint8_t>(head[k]) == 255 - k;
    if (pattern) {
        saved.form = SavedData::PlainImage;
        return saved;
    }
    saved.className = InfoClass(head, static_cast<size_t>(got), saved.form);
    return saved;
}
