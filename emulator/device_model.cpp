/*
 * Turns one decoded request into a status, a list of values and a key that fault rules can match.
 * Answer first builds the regular reply through Build, which picks the named or the numbered
 * handler; both read the image through Memory, and the numbered one reads stored records through
 * Record. Answer then asks the fault plan whether to replace, shorten or suppress that reply. A
 * matching rule may be used up, so the same request can get a different reply next time. The free
 * functions translate between model names and codes and need no device.
 */
#include "device_model.h"

#include <algorithm>
#include <cctype>

#include "code_page.h"
#include "klv_common.h"

using klv::Value;

namespace {

// The position in this array is the model code, so entries must keep their place and new ones go
// at the end. Position 0 is blank and the loops below skip it.
const char* const kModelNames[] = {"",           "ZENTO",         "VIX 1.01",    "ZENTO 1.02",
                                   "VIX 1.02",   "KAPRA 3.02",    "ZENTO 1.03",  "VIX 1.03",
                                   "ZENTO EJ 1.01", "VIX EJ 1.01", "PELTA 1.03",  "KAPRA HS EJ 4.0x",
                                   "PELTA 1.04"};
constexpr int kModelCount = sizeof kModelNames / sizeof kModelNames[0];
// Devices of the catalog that answer with another model's code, or with
// none (the service-library printers).
const struct {
    // Must be written in upper case: the lookup folds only the caller's text before comparing.
    const char* name;
    int code;
} kCatalogNames[] = {{"PELTA 1.04 BILET", 12}, {"KAPRA MINI 2.00", 5}, {"SOLVAR O", 0}, {"SOLVAR O 1MB", 0}};
constexpr int64_t kMaxBlock = 1024;

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const Value* Named(const klv::Frame& r, const char* name) {
    for (const Value& v : r.values) {
        if (v.type == 'K' && v.name == name) return &v;
    }
    return nullptr;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

}  // namespace

std::string ModelNameOf(int code) { return code > 0 && code < kModelCount ? kModelNames[code] : ""; }

int ModelCodeOf(const std::string& name) {
    // Model names are tried before aliases. For example "vix 1.02" matches position 4 and gives 4,
    // while "kapra mini 2.00" is found only in the alias table and gives 5.
    for (int i = 1; i < kModelCount; ++i) {
        if (Upper(name) == Upper(kModelNames[i])) return i;
    }
    for (const auto& alias : kCatalogNames) {
        if (Upper(name) == alias.name) return alias.code;
    }
    return -1;
}

std::string AcceptedModelNames() {
    std::string names;
    for (int i = 1; i < kModelCount; ++i) names += (i > 1 ? ", " : "") + std::string(kModelNames[i]);
    for (const auto& alias : kCatalogNames) names += ", " + std::string(alias.name);
    return names;
}

DeviceModel::DeviceModel(DeviceConfig c, FaultPlan f) : config(std::move(c)), faults(std::move(f)) {}

bool DeviceModel::Answer(const klv::Frame& r, int32_t& status, std::vector<Value>& values,
                         std::string& key) {
    // The key holds the address or position, known only once the request is
    // read: answer first, then let a fault rule replace the answer.
    values.clear();
    status = Build(r, values, key, false);
    // The generic key is the part before '@': "5000@128" also gives "5000". Without an '@', find
    // returns npos and substr keeps the whole key.
    const FaultRule* rule = faults.Take(key, key.substr(0, key.find('@')));
    if (!rule) return true;
    values.clear();
    switch (rule->kind) {
        case FaultKind::NoAnswer: return false;
        case FaultKind::Fail: status = rule->status; return true;
        // The second Build assigns the key afresh, so the address is not appended twice. Only
        // memory reads heed the flag; other requests get their regular reply here.
        case FaultKind::WrongLength: status = Build(r, values, key, true); return true;
    }
    return true;
}

int32_t DeviceModel::Build(const klv::Frame& r, std::vector<Value>& out, std::string& key,
                           bool shortAnswer) {
    return r.kind == klv::RequestKind::Named ? Named(r, out, key, shortAnswer)
                                              : Numbered(r, out, key, shortAnswer);
}

int32_t DeviceModel::Memory(int64_t address, int64_t length, const char* separator,
                            bool shortAnswer, std::string& hex) const {
    // Without an image the request counts as unknown; after that the length must be 1 to 1024, and
    // then the range must lie inside the image. On failure hex stays untouched.
    if (config.image.empty()) return KLV_S_UNKNOWN_REQUEST;
    if (length <= 0 || length > kMaxBlock) return KLV_S_BAD_PARAMS;
    // With a start address of 4096 and 256 image bytes, address 4336 gives offset 240: length 16
    // ends exactly at 256 and passes, length 17 is refused.
    const int64_t offset = address - static_cast<int64_t>(config.startAddress);
    if (offset < 0 || offset + length > static_cast<int64_t>(config.image.size())) return KLV_S_ADDRESS;
    static const char digits[] = "0123456789ABCDEF";
    // Shortening comes after the checks, so the status is still 0; a length of 1 then yields no
    // digits at all.
    const int64_t count = shortAnswer ? length - 1 : length;
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t b = config.image[static_cast<size_t>(offset + i)];
        if (i > 0) hex += separator;
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return 0;
}

std::string DeviceModel::Name() const {
    return config.modelName.empty() ? ModelNameOf(config.modelCode) : config.modelName;
}

int32_t DeviceModel::Record(int position, std::vector<Value>& out) const {
    const auto it = config.records.find(position);
    if (it == config.records.end()) {
        // Tells a gap from the end. With records at 1, 2 and 5, position 3 gives no record and 6
        // gives end of data; an empty map gives end of data for any position.
        const bool beyond = config.records.empty() || position > config.records.rbegin()->first;
        return beyond ? KLV_S_END_OF_DATA : KLV_S_NO_RECORD;
    }
    const EmulatedRecord& rec = it->second;
    out = {Value::Word(rec.type), Value::Byte(rec.day), Value::Byte(rec.month), Value::Word(rec.year),
           Value::Byte(rec.hour), Value::Byte(rec.minute)};
    out.insert(out.end(), rec.fields.begin(), rec.fields.end());
    return 0;
}

int32_t DeviceModel::Named(const klv::Frame& r, std::vector<Value>& out, std::string& key,
                           bool shortAnswer) {
    key = r.name;
    const std::string header8 = klv::Utf8ToCp1250(JoinLines(config.headerLines));
    if (r.name == "hdrget") {
        out.push_back(Value::Named("tx", header8));
    } else if (r.name == "sid") {
        out.push_back(Value::Named("nm", Name()));
        out.push_back(Value::Named("vr", config.version));
    } else if (r.name == "prnstatus") {
        out = {Value::Long(config.printerStatus), Value::Long(0)};
    } else if (r.name == "!peekmem") {
        // The leading :: is needed, since inside the class the plain name finds the member
        // function instead of the helper above.
        const Value* ln = ::Named(r, "ln");
        const Value* of = ::Named(r, "of");
        int64_t length = 0, address = 0;
        if (!ln || !of || !ParseNumber(ln->text, length) || !ParseNumber(of->text, address))
            return KLV_S_BAD_PARAMS;
        // Added before the read, so a fault rule for this address matches even when the read
        // fails. Malformed parameters leave the key without an address.
        key += "@" + std::to_string(address);
        std::string hex;
        const int32_t s = Memory(address, length, "", shortAnswer, hex);
        if (s == 0) out.push_back(Value::Named("dt", hex));
        return s;
    } else if (r.name == "status") {
        out = {Value::Long(config.printerStatus), Value::Long(0), Value::Long(config.serviceMode),
               Value::Long(0)};
    } else if (r.name == "lbserm") {
        if (r.values.size() != 1 || r.values[0].type != 'B') return KLV_S_BAD_PARAMS;
    } else if (r.name == "lbgethdr") {
        out.push_back(Value::Text('S', klv::Utf8ToMazovia(JoinLines(config.headerLines))));
    } else if (r.name == "lbidrq") {
        out = {Value::Text('S', Name()), Value::Text('S', config.version)};
    } else if (r.name == "svcrdmem") {
        if (r.values.size() != 2 || r.values[0].type != 'L' || r.values[1].type != 'V')
            return KLV_S_BAD_PARAMS;
        const int64_t address = r.values[0].number;
        key += "@" + std::to_string(address);
        std::string hex;
        const int32_t s = Memory(address, r.values[1].number, "", shortAnswer, hex);
        if (s == 0) out.push_back(Value::Text('S', hex));
        return s;
    } else {
        return KLV_S_UNKNOWN_REQUEST;
    }
    return 0;
}

int32_t DeviceModel::Numbered(const klv::Frame& r, std::vector<Value>& out, std::string& key,
                              bool shortAnswer) {
    key = std::to_string(r.number);
    switch (r.number) {
        case 18: {
            // The count travels in one byte, so lines past the 255th are left out.
            const size_t n = std::min<size_t>(config.headerLines.size(), 255);
            out.push_back(Value::Byte(static_cast<uint8_t>(n)));
            for (size_t i = 0; i < n; ++i) {
                std::string line = config.headerLines[i];
                // The mark is removed only here; hdrget and lbgethdr send the lines with it. Lines
                // shorter than two characters simply do not match.
                if (line.compare(0, 2, "&c") == 0) line.erase(0, 2);
                out.push_back(Value::Byte(0));
                out.push_back(Value::Text('S', klv::Utf8ToCp1250(line)));
            }
            return 0;
        }
        case 406:
            out.push_back(Value::Text('S', config.uniqueNumber));
            return 0;
        case 501:
            out.push_back(Value::Byte(static_cast<uint8_t>(config.modelCode)));
            return 0;
        case 5000: {
            // byte 3, long address, word length, byte 128, byte 3
            if (r.values.size() != 5 || r.values[1].type != 'L' || r.values[2].type != 'V')
                return KLV_S_BAD_PARAMS;
            const int64_t address = r.values[1].number;
            key += "@" + std::to_string(address);
            std::string hex;
            const int32_t s = Memory(address, r.values[2].number, " ", shortAnswer, hex);
            if (s == 0) out.push_back(Value::Text('S', hex));
            return s;
        }
        case 405: {
            if (r.values.size() != 1 || r.values[0].type != 'V') return KLV_S_BAD_PARAMS;
            const int position = static_cast<int>(r.values[0].number);
            key += "@" + std::to_string(position);
            // Records are served only without an image. The key already holds the position, so a
            // fault rule for it applies either way.
            if (!config.image.empty()) return KLV_S_UNKNOWN_REQUEST;
            return Record(position, out);
        }
        default:
            return KLV_S_UNKNOWN_REQUEST;
    }
}
