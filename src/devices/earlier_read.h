#pragma once
// An earlier complete read of the same device in the data folder: the data
// file named by the unique number, of the same catalog class, unique number
// and memory size (the key of an interrupted read). A file that is missing
// is none; one that fails to load, differs from its integrity record, is not
// ours, or is of another device is unusable and is left as it is.
#include "fm_blob.h"

#include "fiscal/fiscal_record.h"

#include <wx/datetime.h>
#include <wx/string.h>

struct EarlierFile {
    enum class State { None, Usable, Unusable };
    State state = State::None;
    wxString path;
    wxDateTime saved;  // when the file was written: the earlier read's date
    bool Usable() const { return state == State::Usable; }
    // DD.MM.RRRR of the earlier read.
    wxString Date() const;
};

// The data file of `fileName` in `folder`.
wxString EarlierPath(const wxString& folder, const wxString& fileName);

// A printer's image file, enciphered by us for this class, of `size` bytes,
// with a valid memory of that size and this unique number.
EarlierFile FindEarlierImage(const wxString& path, const wxString& className,
                             const wxString& unique, size_t size, uint32_t flags, FMBlob& image);
// A cash register's record file of this class and unique number, exactly as
// a save wrote it.
EarlierFile FindEarlierRecords(const wxString& path, const wxString& className,
                               const wxString& unique, FiscalRecordList& records);

// "Odczyt przyrostowy: NN % pamięci z poprzedniego odczytu (DD.MM.RRRR)"
wxString IncrementalNote(int percent, const EarlierFile& earlier);

// Where a read that found the memory's past changed is saved beside the
// earlier file: NAME-RRRR-MM-DD-GGMMSS with the read's time (a number after
// it when taken), never an existing file.
wxString DatedFileName(const wxString& folder, const wxString& fileName, const wxDateTime& when);
