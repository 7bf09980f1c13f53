/*
 * Turns a record list into the text of a record file and reads exactly that text back.
 * RecordFileText builds the whole file as one UTF-8 string; ReadWrittenRecordText walks it in the
 * same order, with Lines as the cursor, and gives up at the first line that differs. The two must
 * be changed together: a key, an order or an escape altered on one side alone makes the reader
 * refuse what the writer produced.
 */
#include "record_file_text.h"

#include <wx/crt.h>

#include <climits>
#include <cstring>
#include <string_view>

namespace {
// A value as wxFileConfig writes it: quoted when it starts with a space or a
// quote, line breaks, tabs and backslashes (and quotes inside quotes) escaped.
void AppendValue(std::string& out, const wxString& value) {
    // An empty value leaves just KEY= on the line, and value[0] below needs at least one
    // character.
    if (value.empty()) return;
    // Only the first character decides. A value of space, a, quote, b becomes " a\"b", while a"b
    // is written as it stands, its quote unescaped.
    const bool quote = wxIsspace(value[0]) || value[0] == L'"';
    wxString escaped;
    escaped.reserve(value.length() + 2);
    if (quote) escaped += L'"';
    for (const wxUniChar c : value) {
        const char escape = c == L'\n'             ? 'n'
                            : c == L'\r'           ? 'r'
                            : c == L'\t'           ? 't'
                            : c == L'\\'           ? '\\'
                            : (c == L'"' && quote) ? '"'
                                                   : 0;
        if (escape) {
            escaped += L'\\';
            escaped += wxUniChar(escape);
        } else {
            escaped += c;
        }
    }
    if (quote) escaped += L'"';
    const wxScopedCharBuffer utf8 = escaped.utf8_str();
    out.append(utf8.data(), utf8.length());
}

void AppendNumber(std::string& out, long long n) {
    out += std::to_string(n);
}

void AppendLine(std::string& out, const char* key, const wxString& value) {
    out += key;
    out += '=';
    AppendValue(out, value);
    out += "\r\n";
}

void AppendLine(std::string& out, const char* key, long long value) {
    out += key;
    out += '=';
    AppendNumber(out, value);
    out += "\r\n";
}
}  // namespace

// Written directly, in the bytes wxFileConfig gives for the same entries
// (each group headed, parents too; CR LF): through wxFileConfig a full memory
// took most of a second.
std::string RecordFileText(const wxString& uniqueNumber, const FiscalRecordList& records,
                           const wxString& classText) {
    std::string out;
    // A starting size only: 1841 records reserve 1,104,664 bytes, and the string still grows when
    // the records need more.
    out.reserve(64 + records.size() * 600);
    out += "[INFO]\r\n";
    AppendLine(out, "UNIQ", uniqueNumber);
    AppendLine(out, "COUNT", static_cast<long long>(records.size()));
    AppendLine(out, "CLASS", classText);
    // The parent header appears only when there are records, and [RECORD/i/FIELD] only when there
    // are fields. The reader expects them under the same conditions.
    if (!records.empty()) out += "[RECORD]\r\n";
    for (size_t i = 0; i < records.size(); ++i) {
        const FiscalRecord& r = records[i];
        // Left without its closing bracket, since the record's own header and those of its fields
        // all begin with it.
        const std::string group = "[RECORD/" + std::to_string(i);
        out += group;
        out += "]\r\n";
        AppendLine(out, "MEMIDX", r.MEMIDX);
        AppendLine(out, "TYPE", r.TYPE);
        // Cut to 32 bits, the range the reader's Number accepts; a wider number would make it
        // refuse the file.
        AppendLine(out, "DATE_ENCODED", static_cast<int32_t>(r.DATE.seconds));
        AppendLine(out, "DATE", r.DATE.FormatDate() + L" " + r.DATE.FormatTime());
        AppendLine(out, "FIELDS", static_cast<long long>(r.FIELDS.size()));
        if (!r.FIELDS.empty()) {
            out += group;
            out += "/FIELD]\r\n";
        }
        for (size_t j = 0; j < r.FIELDS.size(); ++j) {
            const RecordField& f = r.FIELDS[j];
            out += group;
            out += "/FIELD/";
            AppendNumber(out, static_cast<long long>(j));
            out += "]\r\n";
            AppendLine(out, "TYPE", f.TYPE);
            AppendLine(out, "IVALUE", f.IVALUE);
            AppendLine(out, "SVALUE", f.SVALUE);
        }
    }
    return out;
}

namespace {
// The text's lines, each without its LF and a CR before it; a CR anywhere
// else ends a line for wxFileConfig, so it is no line of ours.
class Lines {
public:
    // Keeps a pointer to the caller's bytes and copies nothing; the lines handed out are views
    // into them and need them alive.
    Lines(const char* data, size_t size) : data_(data), size_(size) {}

    // Returns false at the end of the data and also for a line with a stray CR or a NUL in it. The
    // position has moved past the line by then, so a line cannot be tried twice.
    bool Next(std::string_view& line) {
        if (pos_ >= size_) return false;
        const void* nl = std::memchr(data_ + pos_, '\n', size_ - pos_);
        // A last line without LF runs to the end of the data. pos_ then becomes size_ + 1, which
        // is why the end tests use >=.
        const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data_) : size_;
        line = std::string_view(data_ + pos_, end - pos_);
        pos_ = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line.find('\r') == std::string_view::npos &&
               line.find('\0') == std::string_view::npos;
    }
    bool AtEnd() const { return pos_ >= size_; }

private:
    const char* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Uses up the line even when it does not match, so after a false there is no way back and the
// caller has to stop.
bool Expect(Lines& in, std::string_view text) {
    std::string_view line;
    return in.Next(line) && line == text;
}

// The key must stand at the very start with = right behind it: COUNT=12 gives 12, COUNT =12 is
// refused. The length is compared first so that line[key.size()] exists.
bool Entry(Lines& in, std::string_view key, std::string_view& value) {
    std::string_view line;
    if (!in.Next(line) || line.size() <= key.size() || line.compare(0, key.size(), key) != 0 ||
        line[key.size()] != '=')
        return false;
    value = line.substr(key.size() + 1);
    return true;
}

// "%ld" of a 32-bit value.
bool Number(Lines& in, std::string_view key, int32_t& out) {
    std::string_view v;
    if (!Entry(in, key, v)) return false;
    const bool negative = !v.empty() && v[0] == '-';
    if (negative) v.remove_prefix(1);
    // Only the spelling std::to_string gives is taken: 0 but not 007, and -0 falls to the check
    // further down. Ten digits at most also keep n from overflowing.
    if (v.empty() || v.size() > 10 || (v[0] == '0' && v.size() > 1)) return false;
    long long n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (negative) n = -n;
    if (n < INT32_MIN || n > INT32_MAX || (negative && n == 0)) return false;
    out = static_cast<int32_t>(n);
    return true;
}

// A value as AppendValue writes it, decoded from UTF-8.
bool Text(Lines& in, std::string_view key, wxString& out) {
    std::string_view v;
    if (!Entry(in, key, v)) return false;
    // Has to come before v[0] is looked at.
    if (v.empty()) {
        out.clear();
        return true;
    }
    const bool quoted = v[0] == '"';
    if (quoted) {
        // A lone quote is both first and last character, so the size is checked as well.
        if (v.size() < 2 || v.back() != '"') return false;
        v = v.substr(1, v.size() - 2);
    }
    std::string plain;
    plain.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        // Inside quotes the writer escapes each quote, so a bare one is not its work.
        if (c == '"' && quoted) return false;
        if (c != '\\') {
            plain += c;
            continue;
        }
        if (++i == v.size()) return false;
        switch (v[i]) {
            case 'n':
                plain += '\n';
                break;
            case 'r':
                plain += '\r';
                break;
            case 't':
                plain += '\t';
                break;
            case '\\':
                plain += '\\';
                break;
            case '"':
                if (!quoted) return false;
                plain += '"';
                break;
            default:
                return false;
        }
    }
    out = wxString::FromUTF8(plain.data(), plain.size());
    if (out.empty() != plain.empty()) return false;  // no UTF-8
    // Written quoted exactly when it starts with a space or a quote.
    return (wxIsspace(out[0]) || out[0] == L'"') == quoted;
}
}  // namespace

// Accepts only the writer's own form, with its groups and keys in their fixed order. On false,
// records and uniqueNumber are as they were, because everything is gathered in locals first.
bool ReadWrittenRecordText(const char* data, size_t size, FiscalRecordList& records,
                           wxString& uniqueNumber) {
    Lines in(data, size);
    wxString unique, classText, date;
    int32_t count = 0;
    // COUNT is held to 0..kRecordPositions before the list is sized by it, so a damaged number
    // cannot ask for a huge allocation.
    if (!Expect(in, "[INFO]") || !Text(in, "UNIQ", unique) || !Number(in, "COUNT", count) ||
        !Text(in, "CLASS", classText) || count < 0 || count > kRecordPositions)
        return false;
    if (count > 0 && !Expect(in, "[RECORD]")) return false;
    FiscalRecordList loaded(static_cast<size_t>(count));
    std::string group;
    for (int32_t i = 0; i < count; ++i) {
        FiscalRecord& r = loaded[static_cast<size_t>(i)];
        // The header must carry exactly the number i, so records that are missing, repeated or out
        // of order end the reading.
        group = "[RECORD/" + std::to_string(i);
        int32_t seconds = 0, fields = 0;
        if (!Expect(in, group + "]") || !Number(in, "MEMIDX", r.MEMIDX) ||
            !Number(in, "TYPE", r.TYPE) || !Number(in, "DATE_ENCODED", seconds) ||
            !Text(in, "DATE", date) || !Number(in, "FIELDS", fields) || fields < 0)
            return false;
        // The date comes from DATE_ENCODED alone; the DATE text has to be there and well formed,
        // but its content is not compared.
        r.DATE = FMDateTime(static_cast<int64_t>(seconds));
        if (fields > 0 && !Expect(in, group + "/FIELD]")) return false;
        // FIELDS has no upper bound here, so the list grows one by one instead of being sized by
        // it. With FIELDS=2000000000 and two groups present, the third header fails after three
        // entries.
        for (int32_t j = 0; j < fields; ++j) {
            r.FIELDS.emplace_back();  // a count beyond the groups present fails below
            RecordField& f = r.FIELDS.back();
            if (!Expect(in, group + "/FIELD/" + std::to_string(j) + "]") ||
                !Number(in, "TYPE", f.TYPE) || !Number(in, "IVALUE", f.IVALUE) ||
                !Text(in, "SVALUE", f.SVALUE))
                return false;
        }
    }
    // Anything after the last expected line is refused, even one empty line, so more records than
    // COUNT names do not go unnoticed.
    if (!in.AtEnd()) return false;
    // The caller's variables change only from here on, when nothing can fail the match any more.
    records = std::move(loaded);
    uniqueNumber = unique;
    return true;
}
