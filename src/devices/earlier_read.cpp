#include "earlier_read.h"

#include "image_file.h"
#include "integrity_record.h"
#include "record_file.h"

#include "core/ui_text.h"
#include "fiscal/fm_solvar_ev.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/strconv.h>

#include <cstring>
#include <string>

namespace {

constexpr size_t kClassAt = 16;
constexpr size_t kClassBytes = 15;

EarlierFile Found(const wxString& path, EarlierFile::State state) {
    EarlierFile f;
    f.state = state;
    f.path = path;
    wxFileName(path).GetTimes(nullptr, &f.saved, nullptr);
    return f;
}

// The class text SaveImage wrote after the cipher's vector: its first 15
// characters in windows-1250, ended by a NUL.
bool ImageFileOfClass(const wxString& path, const wxString& className) {
    wxFile file;
    char head[kImageFileHeaderSize];
    if (!file.Open(path, wxFile::read) ||
        file.Read(head, sizeof head) != static_cast<ssize_t>(sizeof head))
        return false;
    const wxCharBuffer wanted = className.Left(kClassBytes).mb_str(wxCSConv(wxS("windows-1250")));
    const size_t n = std::strlen(wanted.data());
    return std::memcmp(head + kClassAt, wanted.data(), n) == 0 && head[kClassAt + n] == 0;
}

// The file is exactly what a save of its records writes for this class:
// nothing cut off, edited or of another class.
bool RecordFileIsWhole(const wxString& path, const wxString& className, const wxString& unique,
                       const FiscalRecordList& records) {
    wxFile file;
    if (!file.Open(path, wxFile::read)) return false;
    const std::string expected = RecordFileText(unique, records, className);
    if (file.Length() != static_cast<wxFileOffset>(expected.size())) return false;
    std::string text(expected.size(), '\0');
    return file.Read(&text[0], text.size()) == static_cast<ssize_t>(text.size()) &&
           text == expected;
}

}  // namespace

wxString EarlierFile::Date() const {
    return saved.IsValid() ? saved.Format(L"%d.%m.%Y") : wxString();
}

wxString EarlierPath(const wxString& folder, const wxString& fileName) {
    return wxFileName(folder, fileName, L"fm").GetFullPath();
}

EarlierFile FindEarlierImage(const wxString& path, const wxString& className,
                             const wxString& unique, size_t size, uint32_t flags, FMBlob& image) {
    if (!wxFileName::FileExists(path)) return EarlierFile();
    const EarlierFile unusable = Found(path, EarlierFile::State::Unusable);
    // A file changed since its save is no starting point: what it holds
    // would pass into the new file under a fresh integrity record.
    if (CheckIntegrityRecord(path).state == IntegrityCheck::Changed) return unusable;
    // A plain file was not saved by a read: nothing tells its class.
    wxString header;
    int plain = 0;
    FMBlob loaded;
    if (!ImageFileOfClass(path, className) ||
        LoadImage(path, header, loaded, plain) != LOAD_IMAGE_OK || plain || loaded.size() != size)
        return unusable;
    const FM_SolvarEV fm(loaded.data(), loaded.size(), flags);
    if (!fm.IsValid() || static_cast<size_t>(fm.MemorySize()) != size ||
        fm.UniqueNumberText(-1) != unique)
        return unusable;
    image = std::move(loaded);
    return Found(path, EarlierFile::State::Usable);
}

EarlierFile FindEarlierRecords(const wxString& path, const wxString& className,
                               const wxString& unique, FiscalRecordList& records) {
    if (!wxFileName::FileExists(path)) return EarlierFile();
    const EarlierFile unusable = Found(path, EarlierFile::State::Unusable);
    if (CheckIntegrityRecord(path).state == IntegrityCheck::Changed) return unusable;
    FiscalRecordList loaded;
    wxString fileUnique, header;
    if (LoadRecordFile(path, loaded, fileUnique, header) != LOAD_RECORDS_OK ||
        fileUnique != unique || loaded.empty() ||
        !RecordFileIsWhole(path, className, unique, loaded))
        return unusable;
    for (const FiscalRecord& r : loaded)
        if (r.MEMIDX < 0 || r.MEMIDX >= kRecordPositions) return unusable;
    SortByPosition(loaded);
    records = std::move(loaded);
    return Found(path, EarlierFile::State::Usable);
}

wxString IncrementalNote(int percent, const EarlierFile& earlier) {
    return wxString::Format(TR("Odczyt przyrostowy: %d %% pamięci z poprzedniego odczytu (%s)"),
                            percent, earlier.Date());
}

wxString DatedFileName(const wxString& folder, const wxString& fileName, const wxDateTime& when) {
    // The guide and the man page name the copy to the second.
    const wxString stamp = fileName + when.Format(L"-%Y-%m-%d-%H%M%S");
    for (int n = 0; n < 1000; ++n) {
        const wxString name = n ? wxString::Format(L"%s-%d", stamp, n) : stamp;
        if (!wxFileName::Exists(EarlierPath(folder, name))) return name;
    }
    // Saves never overwrite here (overwrite 0): a taken name fails the save.
    return stamp;
}
