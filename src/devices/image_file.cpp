/*
 * Stores a memory image on disk in enciphered form and loads it back, together with a text header
 * kept in a file beside it. SaveImage checks its input, builds the whole file in memory, writes
 * the image and then the header. LoadImage tells the two image forms apart by file length alone,
 * so the size check in SaveImage is what lets a saved file be recognised again. Both take the key
 * from CurrentImageFileKey, so a file opens correctly only under the key it was saved with.
 */
#include "image_file.h"

#include "image_cipher.h"
#include "image_key.h"
#include "core/safe_file.h"

#include "fiscal/code_page.h"

#include <wx/convauto.h>
#include <wx/file.h>
#include <wx/filename.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {
constexpr size_t kClassTextRoom = 15;
constexpr wxFileOffset kMaxHeaderFileSize = 1 << 20;

// One Read may deliver fewer bytes than asked, so this repeats until n bytes are in. An end of
// file before that counts as failure, just as a read error does.
bool ReadWhole(wxFile& file, uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t got = file.Read(out + done, n - done);
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}
}  // namespace

wxString HeaderPathOf(const wxString& imagePath) {
    wxFileName name(imagePath);
    name.SetExt(L"hdr");
    return name.GetFullPath();
}

int SaveImage(const wxString& directory, const wxString& name, int overwrite,
              const FMBlob& image, const wxString& headerText, const wxString& classText) {
    if (image.empty()) return SAVE_IMAGE_NO_IMAGE;
    if (name.empty()) return SAVE_IMAGE_NO_NAME;
    const size_t imageSize = image.size();
    // A 65,536-byte image gives a file of 65,664 bytes, which leaves 128 modulo 65,536 and so
    // loads as enciphered. Any other remainder would make LoadImage take the ciphertext for a
    // plain image.
    if (imageSize == 0 || imageSize % kImageFileBlock != 0) return SAVE_IMAGE_BAD_SIZE;
    const wxString path = wxFileName(directory, SafeFileNameOf(name) + L".fm").GetFullPath();
    if (!overwrite && wxFileName::Exists(path)) return SAVE_IMAGE_EXISTS;

    const size_t total = imageSize + kImageFileHeaderSize;
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[total]);
    if (!out) return SAVE_IMAGE_NO_IMAGE;
    uint8_t iv[16];
    // The whole header is filled with random bytes first; the class text and the vector are then
    // laid over it, so this order must stay.
    if (!FillRandom(iv, sizeof iv) || !FillRandom(out.get(), kImageFileHeaderSize))
        return SAVE_IMAGE_CREATE_FAILED;
    // At one byte per character, 15 characters take bytes 16 to 30 and the NUL goes to byte 31,
    // well inside the 128-byte header.
    std::string cls = ToCodePage(classText.Left(kClassTextRoom));
    std::memcpy(out.get() + 16, cls.data(), cls.size());
    out[16 + cls.size()] = 0;
    std::memcpy(out.get(), iv, sizeof iv);
    if (!EncryptCbc(CurrentImageFileKey(), iv, image.data(), out.get() + kImageFileHeaderSize,
                    imageSize))
        return SAVE_IMAGE_NO_IMAGE;

    // The image file can appear after the earlier check, so overwrite is passed on and Exists is
    // answered here too.
    switch (WriteFileAtomically(path, out.get(), total, overwrite != 0)) {
        case WriteResult::Ok:
            break;
        case WriteResult::Exists:
            return SAVE_IMAGE_EXISTS;
        case WriteResult::CreateFailed:
            return SAVE_IMAGE_CREATE_FAILED;
        case WriteResult::NoAccess:
        case WriteResult::WriteFailed:
            return SAVE_IMAGE_WRITE_FAILED;
    }
    return WriteHeaderFile(HeaderPathOf(path), headerText) ? SAVE_IMAGE_OK
                                                           : SAVE_IMAGE_HEADER_FAILED;
}

int LoadImage(const wxString& path, wxString& headerText, FMBlob& image, int& plainFile) {
    wxFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, wxFile::read))
        return LOAD_IMAGE_OPEN_FAILED;
    const wxFileOffset length = file.Length();
    // Must come before the cast below, which would turn a negative length into a huge size.
    if (length < 0) return LOAD_IMAGE_READ_FAILED;
    if (static_cast<uint64_t>(length) > kMaxImageFileSize) return LOAD_IMAGE_NO_MEMORY;
    const size_t fileSize = static_cast<size_t>(length);

    // Filled apart from the caller's image, which is replaced only once reading and deciphering
    // have succeeded.
    FMBlob loaded;
    const bool enciphered = fileSize % kImageFileBlock == kImageFileHeaderSize;
    if (enciphered) {
        std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[fileSize]);
        if (!raw) return LOAD_IMAGE_NO_MEMORY;
        if (!ReadWhole(file, raw.get(), fileSize)) return LOAD_IMAGE_READ_FAILED;
        const size_t imageSize = fileSize - kImageFileHeaderSize;
        if (!loaded.Allocate(imageSize)) return LOAD_IMAGE_NO_MEMORY;
        if (!DecryptCbc(CurrentImageFileKey(), raw.get(), raw.get() + kImageFileHeaderSize,
                        loaded.data(), imageSize))
            return LOAD_IMAGE_READ_FAILED;
    } else {
        if (!loaded.Allocate(fileSize)) return LOAD_IMAGE_NO_MEMORY;
        if (!ReadWhole(file, loaded.data(), fileSize)) return LOAD_IMAGE_READ_FAILED;
    }
    file.Close();
    image = std::move(loaded);
    plainFile = enciphered ? 0 : 1;
    // The outcome of the header read does not affect the result: the image counts as loaded
    // without it.
    ReadHeaderFile(HeaderPathOf(path), headerText);
    return LOAD_IMAGE_OK;
}

bool WriteHeaderFile(const wxString& path, const wxString& headerText) {
    const wxString line = headerText + L"\r\n";
    const wxScopedCharBuffer utf8 = line.utf8_str();
    return WriteFileAtomically(path, utf8.data(), utf8.length(), true) == WriteResult::Ok;
}

void ReadHeaderFile(const wxString& path, wxString& headerText) {
    if (!wxFileName::FileExists(path)) {
        headerText.clear();
        return;
    }
    wxFile file;
    if (!file.Open(path, wxFile::read)) return;
    const wxFileOffset length = file.Length();
    if (length < 0 || length > kMaxHeaderFileSize) return;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && !ReadWhole(file, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()))
        return;
    // wxConvAuto keeps the encoding it has detected, so each read needs a converter of its own.
    wxConvAuto conv(wxFONTENCODING_CP1250);
    const wxString text(bytes.data(), conv, bytes.size());
    // Lines joined by "\n" as a read gives them: the line end that closes the
    // file is no part of the text, so a report after a load equals the one
    // after the read that saved the file.
    wxString out;
    size_t start = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c != '\n' && c != '\r') continue;
        out += text.Mid(start, i - start) + L"\n";
        // CR LF is one line end: the text A CR LF B CR LF gives "A\nB\n" here, and the last "\n"
        // is removed below.
        if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.length())
        out += text.Mid(start);
    else if (!out.empty())
        out.RemoveLast();
    headerText = out;
}
