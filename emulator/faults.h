#pragma once
// Faults a test asks for, keyed by request: a name ("sid", "lbserm") or a
// number ("18"), optionally with the memory address or record position the
// request asks for ("5000@128", "405@7", "svcrdmem@0"). A rule with a key
// without "@" applies to every request of that name or number.
#include <cstdint>
#include <string>
#include <vector>

enum class FaultKind { Fail, NoAnswer, WrongLength };

struct FaultRule {
    FaultKind kind = FaultKind::Fail;
    std::string key;
    int remaining = 1;  // -1: every time
    int32_t status = 0;
};

class FaultPlan {
public:
    void Add(FaultRule rule) { rules.push_back(std::move(rule)); }
    // The rule to apply to a request with `key` (specific) / `generic`, used
    // up by one; null when none is left.
    const FaultRule* Take(const std::string& key, const std::string& generic);

private:
    std::vector<FaultRule> rules;
};

// "KEY[:COUNT[:STATUS]]" with COUNT a number or "*" and STATUS decimal or
// 0x-hex (negative allowed). Addresses in the key may be 0x-hex; they are
// stored in decimal. False on a malformed text.
bool ParseFaultRule(FaultKind kind, const std::string& text, int32_t defaultStatus, FaultRule& out);

// Number in decimal or with a 0x prefix; false when the text is not one.
bool ParseNumber(const std::string& text, int64_t& out);
