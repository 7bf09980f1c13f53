/*
 * Writes fiscal records to a text file with a header file beside it, and reads them back. Loading
 * first looks for the unique number near the start, then audits the record count, and only then
 * parses. ReadWrittenRecordText is tried first; a text it does not accept goes through
 * wxFileConfig and ReadRecords, which take missing or malformed entries as 0 or empty.
 * ParseRecordText takes the same two parsing steps for a text in memory, but without the audit and
 * the header.
 */
#include "record_file.h"

#include "image_file.h"
#include "core/safe_file.h"

#include <wx/convauto.h>
#include <wx/debug.h>
#include <wx/file.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// The UNIQ entry must lie within this many bytes of the start, or the file is not taken for a
// record file.
constexpr size_t kSniffSize = 512;
const wxString kApp = L"KELVORRO";
const wxString kVendor = L"KELVOR";

// Indexes start at 0, and the closing slash lets an entry name be appended directly: record 0 has
// its type at /RECORD/0/TYPE.
wxString RecordGroup(size_t i) { return wxString::Format(L"/RECORD/%zu/", i); }
wxString FieldGroup(size_t i, size_t j) {
    return wxString::Format(L"/RECORD/%zu/FIELD/%zu/", i, j);
}

// A value that is no 32-bit decimal integer reads as 0.
int32_t ReadInt(const wxFileConfig& config, const wxString& key) {
    wxString text;
    if (!config.Read(key, &text)) return 0;
    long long v = 0;
    // Parsed in 64 bits so that a value out of range is noticed: 2147483648 gives 0 instead of
    // wrapping to a negative number. Trailing text, as in "12x", gives 0 too.
    if (!text.Trim(true).Trim(false).ToLongLong(&v) || v < INT32_MIN || v > INT32_MAX) return 0;
    return static_cast<int32_t>(v);
}

wxString ReadText(const wxFileConfig& config, const wxString& key) {
    wxString text;
    config.Read(key, &text);
    return text;
}

// wxFileConfig asserts on some damaged files (a group header given twice) and
// then carries on; such a file must load like any other, without an assert box.
class AssertsOff {
public:
    // The assert handler belongs to the whole process, so the old one is kept and put back on
    // every way out of the scope.
    AssertsOff() : previous_(wxSetAssertHandler(nullptr)) {}
    ~AssertsOff() { wxSetAssertHandler(previous_); }

private:
    wxAssertHandler_t previous_;
};

bool HasGroup(const wxFileConfig& config, const wxString& group) {
    // The group names built above end in a slash, which wxFileConfig does not expect in this
    // query.
    return config.HasGroup(group.Left(group.length() - 1));
}

// True when the bytes hold the entry UNIQ of the group [INFO], as a record file
// written by us begins.
bool HoldsInfoUniq(const char* data, size_t size) {
    size_t pos = 0;
    // Skips a UTF-8 byte order mark, which would otherwise hide the bracket of the first group.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) pos = 3;
    bool inInfo = false;
    while (pos < size) {
        size_t end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        // Either \r or \n ends a line, so a CRLF pair yields one extra empty line, which matches
        // nothing below.
        std::string line(data + pos, end - pos);
        const size_t first = line.find_first_not_of(" \t");
        line = first == std::string::npos ? std::string() : line.substr(first);
        if (!line.empty() && line[0] == '[') {
            const size_t close = line.find(']');
            // The name must be exactly INFO, in capitals. Any other group header sets this back to
            // false, so a UNIQ in a later group does not count.
            inInfo = close != std::string::npos && line.compare(1, close - 1, "INFO") == 0;
        } else if (inInfo && line.compare(0, 4, "UNIQ") == 0) {
            // Only blanks may stand between the name and the equals sign; this rules out longer
            // names such as UNIQUE. An entry cut off before its equals sign does not count either.
            const size_t eq = line.find_first_not_of(" \t", 4);
            if (eq != std::string::npos && line[eq] == '=') return true;
        }
        pos = end + 1;
    }
    return false;
}

// The records of an opened record file; counts are bounded by the groups
// present and by the memory's positions.
void ReadRecords(wxFileConfig& config, FiscalRecordList& records, wxString& uniqueNumber) {
    // Texts from a device are data: "$NAME" must not turn into an environment value.
    config.SetExpandEnvVars(false);

    // Collected apart from the caller's list, which is replaced in one step at the end.
    FiscalRecordList loaded;
    const int32_t count = ReadInt(config, L"/INFO/COUNT");
    // A negative or unreadable COUNT gives no records, and one above kRecordPositions is cut to
    // that number.
    for (int32_t i = 0; i < count && i < kRecordPositions; ++i) {
        const wxString g = RecordGroup(static_cast<size_t>(i));
        if (!HasGroup(config, g)) break;  // a COUNT beyond the records present
        FiscalRecord r;
        r.MEMIDX = ReadInt(config, g + L"MEMIDX");
        r.TYPE = ReadInt(config, g + L"TYPE");
        r.DATE = FMDateTime(static_cast<int64_t>(ReadInt(config, g + L"DATE_ENCODED")));
        const int32_t fields = ReadInt(config, g + L"FIELDS");
        for (int32_t j = 0; j < fields; ++j) {
            const wxString fg = FieldGroup(static_cast<size_t>(i), static_cast<size_t>(j));
            // This is the only bound on FIELDS: a claim of a million with two groups present gives
            // two fields and ends.
            if (!HasGroup(config, fg)) break;
            RecordField f;
            f.TYPE = ReadInt(config, fg + L"TYPE");
            f.IVALUE = ReadInt(config, fg + L"IVALUE");
            f.SVALUE = ReadText(config, fg + L"SVALUE");
            r.FIELDS.push_back(std::move(f));
        }
        loaded.push_back(std::move(r));
    }
    uniqueNumber = ReadText(config, L"/INFO/UNIQ");
    records = std::move(loaded);
}

}  // namespace

int SaveRecordFile(const wxString& directory, const wxString& uniqueNumber, int overwrite,
                   const FiscalRecordList& records, const wxString& headerText,
                   const wxString& classText) {
    // The unique number serves both as the file name and as the number written inside the file.
    return SaveRecordFileAs(directory, uniqueNumber, uniqueNumber, overwrite, records, headerText,
                            classText);
}

int SaveRecordFileAs(const wxString& directory, const wxString& fileName,
                     const wxString& uniqueNumber, int overwrite, const FiscalRecordList& records,
                     const wxString& headerText, const wxString& classText) {
    // A record file without a unique number could not be told apart on loading, so it is refused
    // even if a file name is given.
    if (uniqueNumber.empty() || fileName.empty()) return SAVE_RECORDS_NO_NAME;
    const wxString path = wxFileName(directory, SafeFileNameOf(fileName) + L".fm").GetFullPath();
    // An early answer that saves building the text. A file that appears after this check is still
    // caught by the Exists result below.
    if (!overwrite && wxFileName::Exists(path)) return SAVE_RECORDS_EXISTS;
    const std::string text = RecordFileText(uniqueNumber, records, classText);
    switch (WriteFileAtomically(path, text.data(), text.size(), overwrite != 0)) {
        case WriteResult::Ok:
            break;
        case WriteResult::Exists:
            return SAVE_RECORDS_EXISTS;
        case WriteResult::NoAccess:
        case WriteResult::CreateFailed:
        case WriteResult::WriteFailed:
            return SAVE_RECORDS_WRITE_FAILED;
    }
    // The records are already on disk at this point, so a failed header has its own code and does
    // not count as a failed save.
    return WriteHeaderFile(HeaderPathOf(path), headerText) ? SAVE_RECORDS_OK
                                                           : SAVE_RECORDS_HEADER_FAILED;
}

// The refusals before parsing return without touching records, uniqueNumber or headerText, so the
// caller keeps its former data. The audit is handed over even when the count is refused or the
// file is incomplete, so the caller can say what was found.
int LoadRecordFile(const wxString& path, FiscalRecordList& records, wxString& uniqueNumber,
                   wxString& headerText, RecordFileAudit* audit) {
    wxLogNull quiet;  // a damaged file must not pop up log windows
    wxFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, wxFile::read))
        return LOAD_RECORDS_OPEN_FAILED;
    const wxFileOffset length = file.Length();
    if (length < 0) return LOAD_RECORDS_OPEN_FAILED;
    // Checked before the buffer is allocated, so the file's length cannot demand more than the
    // limit.
    if (length == 0 || static_cast<uint64_t>(length) > kMaxRecordFileSize)
        return LOAD_RECORDS_NOT_RECORD_FILE;
    std::string text(static_cast<size_t>(length), '\0');
    const ssize_t got = file.Read(&text[0], text.size());
    if (got <= 0) return LOAD_RECORDS_OPEN_FAILED;
    // A read may give fewer bytes than the length promised; everything below works on what
    // arrived.
    text.resize(static_cast<size_t>(got));
    if (!HoldsInfoUniq(text.data(), std::min(text.size(), kSniffSize)))
        return LOAD_RECORDS_NOT_RECORD_FILE;
    file.Close();
    RecordFileAudit found = AuditRecordText(text.data(), text.size());
    // A known count must lie between 0 and kRecordPositions. A file without a count is refused
    // only if it holds records, so one with neither passes as empty.
    const bool countRefused =
        found.countKnown ? found.count < 0 || found.count > kRecordPositions : found.recordsPresent > 0;
    // Any difference counts, in both directions: COUNT 5 with four records present is incomplete,
    // and so is COUNT 4 with five.
    const bool incomplete = found.countKnown && found.recordsPresent != found.count;
    // Comes after both flags are computed, because the move may leave `found` without its
    // contents.
    if (audit) *audit = std::move(found);
    // Tested first, since a count out of range usually differs from the records present too and
    // would otherwise be reported as incomplete.
    if (countRefused) return LOAD_RECORDS_BAD_COUNT;
    if (incomplete) return LOAD_RECORDS_INCOMPLETE;
    if (ReadWrittenRecordText(text.data(), text.size(), records, uniqueNumber)) {
        ReadHeaderFile(HeaderPathOf(path), headerText);
        return LOAD_RECORDS_OK;
    }

    wxFileName absolute(path);
    absolute.MakeAbsolute();  // a relative local file would be looked for under $HOME
    const AssertsOff quietAsserts;
    // Takes the text as UTF-8 where it is valid and falls back to windows-1250 otherwise, so files
    // in either encoding can be read.
    const wxConvAuto conv(wxFONTENCODING_CP1250);
    // wxFileConfig opens the file again by its path, which is why it was closed above.
    wxFileConfig config(kApp, kVendor, absolute.GetFullPath(), wxString(), wxCONFIG_USE_LOCAL_FILE,
                        conv);
    ReadRecords(config, records, uniqueNumber);
    ReadHeaderFile(HeaderPathOf(path), headerText);
    return LOAD_RECORDS_OK;
}

bool ParseRecordText(const std::string& text, FiscalRecordList& records, wxString& uniqueNumber) {
    wxLogNull quiet;
    // A false return leaves both output parameters as they were.
    if (!HoldsInfoUniq(text.data(), std::min(text.size(), kSniffSize))) return false;
    if (ReadWrittenRecordText(text.data(), text.size(), records, uniqueNumber)) return true;
    const AssertsOff quietAsserts;
    // The stream reads from `text` without copying it, so the string must stay unchanged until the
    // configuration has been built.
    wxMemoryInputStream in(text.data(), text.size());
    // Text in memory is read as UTF-8 only; the windows-1250 fallback of LoadRecordFile does not
    // apply here.
    wxFileConfig config(in, wxConvUTF8);
    // With no audit before it, a COUNT that differs from the records present is not reported: the
    // list ends at whichever is reached first.
    ReadRecords(config, records, uniqueNumber);
    return true;
}

