/*
 * Collects findings about doubtful records, words them for the user and tests packed-decimal
 * values. The stored findings are capped while the count goes on, so count() can exceed the size
 * of kept().
 */
#include "plausibility.h"

#include "core/ui_text.h"
#include "core/vat.h"

void PlausibilityFindings::Add(const wxString& record, int number, const FMDateTime& date,
                               const wxString& problem) {
    ++count_;
    if (kept_.size() < kKept) kept_.push_back(PlausibilityFinding{record, number, date, problem});
}

void PlausibilityFindings::Append(const PlausibilityFindings& other) {
    for (const PlausibilityFinding& f : other.kept_)
        if (kept_.size() < kKept) kept_.push_back(f);
    count_ += other.count_;
}

wxString FindingText(const PlausibilityFinding& f) {
    wxString text = f.record;
    if (f.number >= 0) text += wxString::Format(TR(" nr %d"), f.number);
    if (f.date.IsSet()) text += TR(" z ") + f.date.FormatDate();
    return f.problem.empty() ? text : text + PL(": ") + f.problem;
}

wxString FindingsText(const PlausibilityFindings& findings, size_t shown) {
    wxString text;
    size_t n = 0;
    for (const PlausibilityFinding& f : findings.kept()) {
        if (n++ == shown) break;
        text += PL("- ") + FindingText(f) + PL("\n");
    }
    // The rest is taken from the full count: 60 findings with 50 kept and 5 shown leave 55.
    if (findings.count() > shown)
        text += wxString::Format(TR("(i %d innych)"), static_cast<int>(findings.count() - shown)) + PL("\n");
    return text;
}

bool IsPackedBcd(const uint8_t* value, int len) {
    // 0x3A fails, since its low digit is 10.
    for (int i = 0; i < len; ++i)
        if ((value[i] >> 4) > 9 || (value[i] & 15) > 9) return false;
    return true;
}

bool IsRateCode(unsigned code) {
    if (code == kVatExempt || code == kVatUnused) return true;
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    // The range check matters because the casts drop higher bits: 0x12300 would otherwise pass as
    // 0x2300.
    return code <= 0xFFFF && IsPackedBcd(bytes, 2);
}
