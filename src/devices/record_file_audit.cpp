/*
 * Goes through the bytes of a record text and collects findings where its structure departs from
 * what the writer puts down. AuditRecordText settles which line end the file uses, cuts the text
 * into lines and feeds them in order to an Auditor, which remembers the group it is in so that a
 * key can be judged in its context. What can only be known from the whole text, such as missing
 * keys, field counts and gaps in the numbering, waits for Finish, which has to come after the last
 * line. The text is not refused here: the caller gets the findings and the counts and decides.
 */
#include "record_file_audit.h"

#include <climits>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "core/ui_text.h"

namespace {

// Group numbers the writer gives: decimal without leading zeros.
constexpr size_t kMaxGroupDigits = 9;

// One bit per key, so the keys seen in a group fit in one unsigned. KEY_TYPE serves both records
// and fields, which works because each group keeps its own mask.
enum Key : unsigned {
    KEY_UNIQ = 1u << 0,
    KEY_COUNT = 1u << 1,
    KEY_CLASS = 1u << 2,
    KEY_MEMIDX = 1u << 3,
    KEY_TYPE = 1u << 4,
    KEY_DATE_ENCODED = 1u << 5,
    KEY_DATE = 1u << 6,
    KEY_FIELDS = 1u << 7,
    KEY_IVALUE = 1u << 8,
    KEY_SVALUE = 1u << 9,
};

struct KeyName {
    const char* name;
    Key key;
    // The value has to pass ParseNumber; the others are taken as text and checked for an unclosed
    // quote.
    bool number;
    bool needed;  // its absence changes what is read (CLASS is never read)
};

const KeyName kInfoKeys[] = {{"UNIQ", KEY_UNIQ, false, true},
                             {"COUNT", KEY_COUNT, true, true},
                             {"CLASS", KEY_CLASS, false, false}};
const KeyName kRecordKeys[] = {{"MEMIDX", KEY_MEMIDX, true, true},
                               {"TYPE", KEY_TYPE, true, true},
                               {"DATE_ENCODED", KEY_DATE_ENCODED, true, true},
                               {"DATE", KEY_DATE, false, true},
                               {"FIELDS", KEY_FIELDS, true, true}};
const KeyName kFieldKeys[] = {{"TYPE", KEY_TYPE, true, true},
                              {"IVALUE", KEY_IVALUE, true, true},
                              {"SVALUE", KEY_SVALUE, false, true}};

struct FieldState {
    unsigned keys = 0;
};

// What was seen of one record, gathered while its lines go by and judged in Finish. fields stays
// -1 when FIELDS is missing or no number, and Finish then skips the comparison with the groups
// present. The map is ordered, so its last key is the highest field number.
struct RecordState {
    unsigned keys = 0;
    int64_t fields = -1;  // FIELDS when a number
    bool fieldRoot = false;
    std::map<int64_t, FieldState> fieldGroups;
};

// A 32-bit decimal integer as the writer puts it.
bool ParseNumber(std::string_view v, int64_t& out) {
    const bool negative = !v.empty() && v[0] == '-';
    if (negative) v.remove_prefix(1);
    // Ten digits at most keep n below 10,000,000,000, so the sum cannot overflow 64 bits before
    // the range check.
    if (v.empty() || v.size() > 10) return false;
    int64_t n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    n = negative ? -n : n;
    // Checked after the sign is applied: -2147483648 passes, 2147483648 does not. out is written
    // only on success.
    if (n < INT32_MIN || n > INT32_MAX) return false;
    out = n;
    return true;
}

// Takes one spelling per number: "0" and "12" pass, "00" and "07" do not, so [RECORD/07] cannot be
// counted as record 7. Nine digits also keep the number within an int, which the casts in Keep
// rely on.
bool ParseGroupNumber(std::string_view v, int64_t& out) {
    if (v.empty() || v.size() > kMaxGroupDigits || (v[0] == '0' && v.size() > 1)) return false;
    int64_t n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

// Shortens the view and copies nothing, so the result lives only as long as the text it points
// into.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The cast matters: where char is signed, bytes of a UTF-8 sequence are negative and would
// otherwise count as below 0x20. A tab is let through.
bool HasControl(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return true;
    return false;
}

// Counts valid multi-byte UTF-8 sequences and bytes that fit none.
void Utf8Tally(const char* data, size_t size, size_t& sequences, size_t& invalid) {
    size_t i = 0;
    while (i < size) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length of the sequence. Continuation bytes, 0xC0, 0xC1 and
        // anything above 0xF4 cannot start one and get 0. The bytes C5 82, for example, start with
        // a lead of length 2 and count as one sequence.
        const size_t length = b >= 0xC2 && b <= 0xDF   ? 2
                              : b >= 0xE0 && b <= 0xEF ? 3
                              : b >= 0xF0 && b <= 0xF4 ? 4
                                                       : 0;
        // The length is held against the end first, so a sequence cut off by the end of the text
        // is invalid and nothing past the end is read.
        bool ok = length != 0 && i + length <= size;
        for (size_t k = 1; ok && k < length; ++k)
            ok = (static_cast<unsigned char>(data[i + k]) & 0xC0) == 0x80;
        if (ok) {
            ++sequences;
            i += length;
        } else {
            // Moves on by one byte only, so that counting picks up again at the next good
            // character: in E2 41 the first byte is invalid and the second passes as ASCII.
            ++invalid;
            ++i;
        }
    }
}

// Holds the place in the text (group_, record_, field_) between lines and writes into the
// RecordFileAudit it was given, which must outlive it. Lines have to arrive in file order, since
// an entry belongs to the last header before it.
class Auditor {
public:
    explicit Auditor(RecordFileAudit& out) : out_(out) {}

    void Line(std::string_view line);
    void BadLineEnd() {
        Add([&] { return TR("uszkodzony koniec wiersza"); });
    }
    void CutShort() {
        Add([&] { return TR("ostatni wiersz urwany"); });
    }
    void Finish();

private:
    enum class Group { None, Info, RecordRoot, Record, FieldRoot, Field, Unknown };

    // problem: a callable giving the text, called only when it is kept.
    template <typename Problem>
    void Add(Problem problem) {
        // With the list full the text is not even formatted, which keeps a badly damaged file with
        // thousands of findings cheap.
        if (out_.findings.Full()) {
            out_.findings.CountUnkept();
            return;
        }
        Keep(problem());
    }
    // Takes the place named in the finding from group_, record_ and field_. Finish therefore sets
    // these by hand before it reports; a stale value would blame the wrong record.
    void Keep(const wxString& problem) {
        if (group_ == Group::Info)
            out_.findings.Add(TR("plik danych, [INFO]"), -1, FMDateTime(), problem);
        else if (record_ >= 0 &&
                 (group_ == Group::Record || group_ == Group::FieldRoot || group_ == Group::Field))
            out_.findings.Add(
                TR("plik danych, rekord"), static_cast<int>(record_), FMDateTime(),
                group_ == Group::Field
                    ? wxString::Format(TR("pole %d: "), static_cast<int>(field_)) + problem
                    : problem);
        else
            out_.findings.Add(TR("plik danych"), -1, FMDateTime(), problem);
    }
    void Header(std::string_view path);
    // A finding for each needed key of the group not seen.
    template <size_t N>
    void Missing(const KeyName (&names)[N], unsigned seen) {
        for (const KeyName& k : names)
            if (k.needed && !(seen & k.key))
                Add([&] {
                    return wxString::Format(TR("brak klucza %s"), wxString::FromAscii(k.name));
                });
    }
    void Entry(std::string_view key, std::string_view value);

    RecordFileAudit& out_;
    Group group_ = Group::None;
    int64_t record_ = -1;
    int64_t field_ = -1;
    bool info_ = false;
    unsigned infoKeys_ = 0;
    std::map<int64_t, RecordState> records_;
};

// Starts from Unknown and changes that only when the whole path fits, so a half-matching path
// stays Unknown. For RECORD/3/FIELD/2 the rest is 3/FIELD/2 with the slash at 1: 3 becomes the
// record, /FIELD/ is matched from there, and 2 becomes the field.
void Auditor::Header(std::string_view path) {
    group_ = Group::Unknown;
    record_ = field_ = -1;
    bool repeated = false;
    if (path == "INFO") {
        group_ = Group::Info;
        repeated = info_;
        info_ = true;
    } else if (path == "RECORD") {
        group_ = Group::RecordRoot;
    } else if (path.compare(0, 7, "RECORD/") == 0) {
        std::string_view rest = path.substr(7);
        const size_t slash = rest.find('/');
        int64_t i = 0;
        if (ParseGroupNumber(rest.substr(0, slash), i)) {
            if (slash == std::string_view::npos) {
                group_ = Group::Record;
                record_ = i;
                repeated = records_.count(i) != 0;
                // Creates the entry even if no key follows, so a bare header counts as a record
                // present and Finish lists its missing keys.
                records_[i];
            } else if (rest.substr(slash) == "/FIELD") {
                group_ = Group::FieldRoot;
                record_ = i;
                // Also creates the record when only its field groups exist; its own keys are then
                // reported as missing in Finish.
                RecordState& r = records_[i];
                repeated = r.fieldRoot;
                r.fieldRoot = true;
            } else if (rest.compare(slash, 7, "/FIELD/") == 0) {
                int64_t j = 0;
                if (ParseGroupNumber(rest.substr(slash + 7), j)) {
                    group_ = Group::Field;
                    record_ = i;
                    field_ = j;
                    RecordState& r = records_[i];
                    repeated = r.fieldGroups.count(j) != 0;
                    r.fieldGroups[j];
                }
            }
        }
    }
    if (group_ == Group::Unknown)
        Add([&] {
            return wxString::Format(TR("nieznana grupa [%s]"),
                                    wxString::FromUTF8(path.data(), path.size()));
        });
    else if (repeated)
        Add([&] {
            return wxString::Format(TR("grupa [%s] powtórzona"),
                                    wxString::FromUTF8(path.data(), path.size()));
        });
}

// Finds the key in the table of the current group, marks it as seen there and checks the value's
// form. Header has already created the record and field entries that are looked up here.
void Auditor::Entry(std::string_view key, std::string_view value) {
    const KeyName* names = nullptr;
    size_t count = 0;
    unsigned* seen = nullptr;
    switch (group_) {
        case Group::Info:
            names = kInfoKeys;
            count = std::size(kInfoKeys);
            seen = &infoKeys_;
            break;
        case Group::Record:
            names = kRecordKeys;
            count = std::size(kRecordKeys);
            seen = &records_[record_].keys;
            break;
        case Group::Field:
            names = kFieldKeys;
            count = std::size(kFieldKeys);
            seen = &records_[record_].fieldGroups[field_].keys;
            break;
        case Group::Unknown:
            return;  // already named
        // Before the first header, in [RECORD] and in [RECORD/i/FIELD] the format has no entries.
        // count stays 0, so any key there is reported as unknown and the null seen is never
        // followed.
        default:
            break;
    }
    const KeyName* found = nullptr;
    for (size_t k = 0; k < count && !found; ++k)
        if (key == names[k].name) found = &names[k];
    if (!found) {
        Add([&] {
            return wxString::Format(TR("nieznany klucz „%s”"),
                                    wxString::FromUTF8(key.data(), key.size()));
        });
        return;
    }
    const wxString name = wxString::FromAscii(found->name);
    // The test has to come before the bit is set, or the first occurrence would count as a repeat.
    if (*seen & found->key) Add([&] { return wxString::Format(TR("klucz %s powtórzony"), name); });
    *seen |= found->key;
    if (HasControl(value))
        Add([&] { return wxString::Format(TR("znak sterujący w wartości klucza %s"), name); });
    if (found->number) {
        int64_t n = 0;
        if (!ParseNumber(value, n)) {
            Add([&] {
                return wxString::Format(TR("wartość klucza %s nie jest liczbą: „%s”"), name,
                                        wxString::FromUTF8(value.data(), value.size()));
            });
            return;
        }
        // With a repeated COUNT the last readable one stands.
        if (found->key == KEY_COUNT) {
            out_.countKnown = true;
            out_.count = n;
        } else if (group_ == Group::Record && found->key == KEY_FIELDS) {
            records_[record_].fields = n;
        }
    } else if (!value.empty() && value.front() == '"' &&
               (value.size() < 2 || value.back() != '"')) {
        // A text that opens with a quote must close it as its last character: "abc without its
        // closing quote and a lone quote are both reported.
        Add([&] {
            return wxString::Format(TR("wartość klucza %s wychodzi poza swój wiersz"), name);
        });
    }
}

// The trimmed view serves only to tell what kind of line it is; key and value are cut from the raw
// one, so trailing spaces of a value survive. Empty lines and those starting with ; or # give no
// finding.
void Auditor::Line(std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') return;
    if (line[0] == '[') {
        if (line.back() != ']') {
            // Without this the entries after a broken header such as [RECORD/4 would be charged to
            // the group before it. In an Unknown group they pass silently, the header having been
            // reported.
            group_ = Group::Unknown;
            Add([&] { return TR("uszkodzony nagłówek grupy"); });
            return;
        }
        Header(line.substr(1, line.size() - 2));
        return;
    }
    // The first = separates, so a value may contain further ones.
    const size_t eq = raw.find('=');
    if (eq == std::string_view::npos) {
        if (group_ != Group::Unknown) Add([&] { return TR("wiersz bez znaku „=”"); });
        return;
    }
    // Spaces after a text are part of it; after a number no writer puts them.
    std::string_view value = raw.substr(eq + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    Entry(Trim(raw.substr(0, eq)), value);
}

// Judges what only the complete text shows. It moves group_, record_ and field_ for its own
// reports, so no line may be fed in afterwards.
void Auditor::Finish() {
    group_ = Group::Info;
    if (!info_)
        Add([&] { return TR("brak grupy [INFO]"); });
    else
        Missing(kInfoKeys, infoKeys_);
    out_.recordsPresent = static_cast<int32_t>(records_.size());
    for (const auto& [i, r] : records_) {
        group_ = Group::Record;
        record_ = i;
        Missing(kRecordKeys, r.keys);
        const int64_t groups = static_cast<int64_t>(r.fieldGroups.size());
        const int64_t fields = r.fields;
        // The keys are distinct and start at 0 or above, so the highest equals size - 1 exactly
        // when there is no gap. Groups 0, 1 and 3 make size 3 and highest 3, not 2, and are
        // reported even if FIELDS is 3.
        const bool numbered = groups == 0 || r.fieldGroups.rbegin()->first == groups - 1;
        if (fields >= 0 && (groups != fields || !numbered))
            Add([&] {
                return wxString::Format(TR("zapisano %d pól, a FIELDS wynosi %d"),
                                        static_cast<int>(groups), static_cast<int>(fields));
            });
        for (const auto& [j, f] : r.fieldGroups) {
            group_ = Group::Field;
            field_ = j;
            Missing(kFieldKeys, f.keys);
        }
    }
    // The same gap test for records. COUNT itself is not compared here; both figures go out in the
    // result. group_ is reset to None so that the finding is not pinned on the last record.
    if (out_.countKnown && out_.recordsPresent > 0 &&
        records_.rbegin()->first != static_cast<int64_t>(records_.size()) - 1) {
        group_ = Group::None;
        Add([&] { return TR("rekordy nie są numerowane kolejno od 0"); });
    }
}

}  // namespace

// Needs no terminator after the data; everything is bounded by size. A UTF-8 byte order mark at
// the start is skipped, or the first header would not be recognised.
RecordFileAudit AuditRecordText(const char* data, size_t size) {
    RecordFileAudit out;
    size_t pos = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    // The file's own line end: CR LF as written, or LF throughout.
    size_t crlf = 0, lf = 0;
    for (const char* p = data + pos;
         (p = static_cast<const char*>(std::memchr(p, '\n', data + size - p))); ++p)
        ++(p > data && p[-1] == '\r' ? crlf : lf);
    // The majority decides, a tie going to CR LF. With 900 CR LF and 2 bare LF the two are
    // reported; in an LF file it is the CR LF pairs.
    const bool windows = crlf >= lf;

    Auditor audit(out);
    while (pos < size) {
        size_t end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        std::string_view line(data + pos, end - pos);
        // The writer ends its last line too, so text running up to the end without a line end was
        // cut off. What is left of the line is still audited.
        if (end == size) {
            audit.Line(line);
            audit.CutShort();
            break;
        }
        // The line goes in before the complaint about its end, so that a header's bad end is
        // placed in the group it opens.
        audit.Line(line);
        if (data[end] == '\r') {
            // A CR without LF ends a line as well and is reported in either kind of file; only a
            // pair is skipped as two bytes.
            const bool pair = end + 1 < size && data[end + 1] == '\n';
            if (!pair || !windows) audit.BadLineEnd();
            pos = end + (pair ? 2 : 1);
        } else {
            if (windows) audit.BadLineEnd();
            pos = end + 1;
        }
    }
    audit.Finish();
    size_t sequences = 0, invalid = 0;
    Utf8Tally(data, size, sequences, invalid);
    // Bad bytes are reported only beside valid sequences; a text with none gets no finding here.
    // The tally starts at the first byte, so a byte order mark already counts as a valid sequence.
    if (sequences > 0 && invalid > 0)
        out.findings.Add(TR("plik danych"), -1, FMDateTime(), TR("znaki uszkodzone (nie UTF-8)"));
    return out;
}
