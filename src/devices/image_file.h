#pragma once
// The memory-image file (".fm") and its header file (".hdr").
//
// Enciphered form (what SaveImage writes): 16 bytes of initialisation vector,
// the class text (at most 15 bytes, windows-1250) with a NUL, random filler up
// to byte 128, then the image under AES-128-CBC without padding. A file whose
// length leaves 128 modulo 65,536 is taken for that form on load; any other
// file is a plain raw image.
#include "fm_blob.h"

#include <wx/string.h>

enum SaveImageResult : int {
    SAVE_IMAGE_OK = 0,
    SAVE_IMAGE_EXISTS = 1,         // overwrite was 0 and the image file exists
    SAVE_IMAGE_NO_NAME = -1,       // no unique number
    SAVE_IMAGE_CREATE_FAILED = -2,
    SAVE_IMAGE_WRITE_FAILED = -3,  // the previous file, if any, is untouched
    SAVE_IMAGE_HEADER_FAILED = -4, // image file written, header file not
    SAVE_IMAGE_BAD_SIZE = -6,      // not whole 64 KiB blocks: would load as a plain file
    SAVE_IMAGE_NO_IMAGE = -9,      // no image, or no memory for the output
};

enum LoadImageResult : int {
    LOAD_IMAGE_OK = 0,
    LOAD_IMAGE_OPEN_FAILED = -1,
    LOAD_IMAGE_READ_FAILED = -2,
    LOAD_IMAGE_NO_MEMORY = -9,  // also a file larger than any memory image
};

constexpr size_t kImageFileHeaderSize = 128;
constexpr size_t kImageFileBlock = 65536;
// The largest file LoadImage accepts: a 4 MiB memory read from address 0 of
// a device whose own images start at 1 MiB, enciphered.
constexpr size_t kMaxImageFileSize = 0x500000 + kImageFileHeaderSize;

// directory/name.fm and directory/name.hdr; name is the device's unique
// number, in its safe form (SafeFileNameOf) when it is no safe file name.
int SaveImage(const wxString& directory, const wxString& name, int overwrite,
              const FMBlob& image, const wxString& headerText, const wxString& classText);
// On success image and headerText are replaced and plainFile tells the form;
// on failure both stay as they were.
int LoadImage(const wxString& path, wxString& headerText, FMBlob& image, int& plainFile);

// The header file: the text as one line ended by CR LF, UTF-8 without a BOM.
bool WriteHeaderFile(const wxString& path, const wxString& headerText);
// Every line of the file followed by "\n"; encoding from a byte-order mark,
// else UTF-8, else windows-1250. A missing file gives an empty text; a file
// that cannot be read (or is larger than 1 MiB) leaves the text unchanged.
void ReadHeaderFile(const wxString& path, wxString& headerText);
// path with its extension replaced by (or given) "hdr".
wxString HeaderPathOf(const wxString& imagePath);
