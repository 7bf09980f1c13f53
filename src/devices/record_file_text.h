#pragma once
// The text of a record file, written and read directly: an INI text in the
// bytes wxFileConfig writes for the same entries. wxFileConfig took most of a
// second for a full memory either way.
#include <wx/string.h>

#include <cstddef>
#include <string>

#include "fiscal/fiscal_record.h"

// The file's content: UTF-8, lines ending in CR LF.
std::string RecordFileText(const wxString& uniqueNumber, const FiscalRecordList& records,
                           const wxString& classText);

// The records and unique number of a text in exactly the layout
// RecordFileText writes (LF line ends too), at most kRecordPositions records.
// False, nothing replaced, for any other text: comments, spacing, other
// escapes, other orders, other encodings are left to wxFileConfig.
bool ReadWrittenRecordText(const char* data, size_t size, FiscalRecordList& records,
                           wxString& uniqueNumber);
