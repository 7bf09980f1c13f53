#pragma once
// The record file of a cash register: the record list as an INI text in
// wxFileConfig's format, beside the same header file the printers use.
#include "record_file_audit.h"
#include "record_file_text.h"

#include "fiscal/fiscal_record.h"

#include <wx/string.h>

#include <string>

enum SaveRecordsResult : int {
    SAVE_RECORDS_OK = 0,
    SAVE_RECORDS_EXISTS = 1,          // overwrite was 0 and the record file exists
    SAVE_RECORDS_NO_NAME = -1,        // no unique number
    SAVE_RECORDS_WRITE_FAILED = -3,   // the previous file, if any, is untouched
    SAVE_RECORDS_HEADER_FAILED = -4,  // record file written, header file not
};

enum LoadRecordsResult : int {
    LOAD_RECORDS_OK = 0,
    LOAD_RECORDS_OPEN_FAILED = 101,
    LOAD_RECORDS_NOT_RECORD_FILE = 102,  // empty, no [INFO] UNIQ at its start, or too large
    LOAD_RECORDS_INCOMPLETE = 103,       // the records present are not [INFO] COUNT
    LOAD_RECORDS_BAD_COUNT = 104,        // COUNT is no number or beyond the memory's positions
};

// Larger files are no record file: a full memory (1841 records) takes about
// 2 MiB. The bound keeps the parser's memory in check.
constexpr size_t kMaxRecordFileSize = 8u << 20;


// Writes <directory>/<uniqueNumber>.fm and the .hdr beside it, the number in
// its safe form (SafeFileNameOf) when it is no safe file name. The old record
// file stays in place until the new one is complete.
int SaveRecordFile(const wxString& directory, const wxString& uniqueNumber, int overwrite,
                   const FiscalRecordList& records, const wxString& headerText,
                   const wxString& classText);

// The same under another file name (the unique number stays in the file).
int SaveRecordFileAs(const wxString& directory, const wxString& fileName,
                     const wxString& uniqueNumber, int overwrite, const FiscalRecordList& records,
                     const wxString& headerText, const wxString& classText);

// The records and unique number of a record file's text (RecordFileText);
// false, nothing replaced, when it is no record file.
bool ParseRecordText(const std::string& text, FiscalRecordList& records, wxString& uniqueNumber);

// Replaces records, uniqueNumber and headerText only on success. Counts in
// the file are bounded by the groups present and by the memory's positions;
// a file whose records are not the COUNT it names is refused. audit, when
// given, receives what the text's structure gives away.
int LoadRecordFile(const wxString& path, FiscalRecordList& records, wxString& uniqueNumber,
                   wxString& headerText, RecordFileAudit* audit = nullptr);
