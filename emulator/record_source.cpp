/*
 * Reads a cash register's records from INI text into a DeviceConfig, keyed by memory position. The
 * file is checked for its unique number first, then each record is built from its header numbers
 * and its typed fields. Texts are converted from UTF-8 to windows-1250 on the way. A separate
 * quick test looks only at the first bytes.
 */
#include "record_source.h"

#include <fstream>

#include <wx/fileconf.h>
#include <wx/filename.h>

#include "code_page.h"
#include "core/fm_datetime.h"

namespace {

constexpr long kMaxRecords = 1841;   // positions 0..1840
constexpr long kMaxFields = 256;

// A missing entry reads as 0, so a file without COUNT gives no records and no error.
long ReadLong(wxFileConfig& config, const wxString& key) {
    long v = 0;
    config.Read(key, &v, 0L);
    return v;
}

// type is a character code, so 66 stands for 'B'. Numbers are narrowed to the field's width: 300
// as 'B' becomes 44.
klv::Value FieldValue(long type, long ivalue, const wxString& svalue) {
    switch (type) {
        case 'B': return klv::Value::Byte(static_cast<uint8_t>(ivalue));
        case 'V': return klv::Value::Word(static_cast<uint16_t>(ivalue));
        case 'L': return klv::Value::Long(static_cast<int32_t>(ivalue));
        case 'N':
        case 'S': {
            std::string text = klv::Utf8ToCp1250(svalue.utf8_string());
            // Cut after the conversion, so the limit counts windows-1250 bytes and no character is
            // split.
            if (text.size() > klv::kMaxTextLength) text.resize(klv::kMaxTextLength);
            return klv::Value::Text(static_cast<char>(type), text);
        }
        default: return klv::Value{};
    }
}

}  // namespace

bool LooksLikeRecordFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char start[7] = {};
    // Reads six bytes and leaves the seventh as the terminator. A short or missing file leaves
    // zeros and compares unequal.
    in.read(start, sizeof start - 1);
    return std::string(start) == "[INFO]";
}

bool LoadRecordFile(const std::string& path, DeviceConfig& out, std::string& error) {
    // wxFileConfig would look for a relative name in the user's configuration folder.
    const wxString file = wxFileName(wxString::FromUTF8(path)).GetAbsolutePath();
    if (!wxFileName::FileExists(file)) {
        error = "cannot open the record file " + path;
        return false;
    }
    wxFileConfig config(wxS("KELVORRO"), wxS("KELVOR"), file, wxString(), wxCONFIG_USE_LOCAL_FILE);
    // Keeps a text such as $HOME as written.
    config.SetExpandEnvVars(false);
    if (!config.HasEntry(wxS("/INFO/UNIQ"))) {
        error = path + ": to nie plik zapisów kasy (brak INFO/UNIQ); obraz pamięci drukarki podaj przez --image";
        return false;
    }
    out.uniqueNumber = klv::Utf8ToCp1250(config.Read(wxS("/INFO/UNIQ"), wxString()).utf8_string());
    const long count = std::min(ReadLong(config, wxS("/INFO/COUNT")), kMaxRecords);
    for (long i = 0; i < count; ++i) {
        const wxString group = wxString::Format(wxS("/RECORD/%ld/"), i);
        const long position = ReadLong(config, group + wxS("MEMIDX"));
        if (position < 0 || position >= kMaxRecords) continue;
        EmulatedRecord rec;
        rec.type = static_cast<uint16_t>(ReadLong(config, group + wxS("TYPE")));
        const FMDateTime date(static_cast<int64_t>(static_cast<int32_t>(ReadLong(config, group + wxS("DATE_ENCODED")))));
        rec.day = static_cast<uint8_t>(date.day);
        // FMDateTime counts months from 0 and years from 1900: month 0 and year 124 give 1 and
        // 2024.
        rec.month = static_cast<uint8_t>(date.month + 1);
        rec.year = static_cast<uint16_t>(date.year + 1900);
        rec.hour = static_cast<uint8_t>(date.hour);
        rec.minute = static_cast<uint8_t>(date.minute);
        const long fields = std::min(ReadLong(config, group + wxS("FIELDS")), kMaxFields);
        for (long j = 0; j < fields; ++j) {
            const wxString fg = group + wxString::Format(wxS("FIELD/%ld/"), j);
            const klv::Value v = FieldValue(ReadLong(config, fg + wxS("TYPE")),
                                            ReadLong(config, fg + wxS("IVALUE")),
                                            config.Read(fg + wxS("SVALUE"), wxString()));
            if (v.type != 0) rec.fields.push_back(v);
        }
        // When two records share a position, the later one replaces the earlier.
        out.records[static_cast<int>(position)] = std::move(rec);
    }
    return true;
}
