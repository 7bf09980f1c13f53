/*
 * Parses fault rules from text and picks the one that applies to a request. ParseFaultRule stores
 * addresses in the same decimal form the device model puts in its keys, so Take can match them by
 * plain string comparison.
 */
#include "faults.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

const FaultRule* FaultPlan::Take(const std::string& key, const std::string& generic) {
    // Specific rules go before generic ones, whatever their order in the list. Used-up rules are
    // skipped, so two rules with the same key apply one after the other.
    for (const std::string* k : {&key, &generic}) {
        for (FaultRule& r : rules) {
            if (r.key != *k || r.remaining == 0) continue;
            if (r.remaining > 0) --r.remaining;
            return &r;
        }
    }
    return nullptr;
}

bool ParseNumber(const std::string& text, int64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    const bool negative = text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    const std::string body = hex ? digits.substr(2) : digits;
    if (body.empty()) return false;
    for (char c : body) {
        if (hex ? !std::isxdigit(static_cast<unsigned char>(c)) : !std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // strtoll reports overflow only through errno, which it never clears itself.
    errno = 0;
    const long long v = std::strtoll(body.c_str(), nullptr, hex ? 16 : 10);
    if (errno != 0) return false;
    out = negative ? -v : v;
    return true;
}

bool ParseFaultRule(FaultKind kind, const std::string& text, int32_t defaultStatus, FaultRule& out) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ':')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    if (parts.size() > 3 || parts[0].empty()) return false;
    FaultRule r;
    r.kind = kind;
    r.status = defaultStatus;
    const size_t at = parts[0].find('@');
    r.key = parts[0];
    if (at != std::string::npos) {
        int64_t where = 0;
        if (at == 0 || !ParseNumber(parts[0].substr(at + 1), where) || where < 0) return false;
        // "5000@0x80" becomes "5000@128".
        r.key = parts[0].substr(0, at) + "@" + std::to_string(where);
    }
    if (parts.size() > 1) {
        int64_t n = 0;
        if (parts[1] == "*")
            r.remaining = -1;
        else if (ParseNumber(parts[1], n) && n > 0 && n < 1000000)
            r.remaining = static_cast<int>(n);
        else
            return false;
    }
    if (parts.size() > 2) {
        int64_t s = 0;
        // Accepts signed and unsigned spellings of the same 32 bits: -1 and 0xFFFFFFFF both store
        // -1.
        if (!ParseNumber(parts[2], s) || s < INT32_MIN || s > UINT32_MAX) return false;
        r.status = static_cast<int32_t>(static_cast<uint32_t>(s));
    }
    out = r;
    return true;
}
