#pragma once
// What the plausibility checks of a fiscal memory found: records that no
// device of the chosen kind writes, or that a damaged file holds. The data
// are never changed; the findings only tell the user.
#include "core/fm_datetime.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct PlausibilityFinding {
    wxString record;  // the record kind, as a reader of the report names it
    int number = -1;  // the daily-report or record number; -1: none
    FMDateTime date;  // not set: the record has no date (or is no record)
    wxString problem;
};

class PlausibilityFindings {
public:
    // Only the first few are kept, but all are counted: a memory read under
    // the wrong layout can give one per record.
    static constexpr size_t kKept = 50;

    void Add(const wxString& record, int number, const FMDateTime& date, const wxString& problem);
    // No room for another finding's text: the caller only counts it, so a
    // damaged memory costs no text past the first few.
    bool Full() const { return kept_.size() >= kKept; }
    void CountUnkept() { ++count_; }
    // The other's findings after these, counted in full.
    void Append(const PlausibilityFindings& other);
    bool empty() const { return count_ == 0; }
    size_t count() const { return count_; }
    const std::vector<PlausibilityFinding>& kept() const { return kept_; }

private:
    std::vector<PlausibilityFinding> kept_;
    size_t count_ = 0;
};

// "raport dobowy nr 12 z 2024-03-04: numer nie następuje po 10"
wxString FindingText(const PlausibilityFinding& finding);
// The first `shown` findings one per line, and how many more there are.
wxString FindingsText(const PlausibilityFindings& findings, size_t shown = 5);

// Every nibble of the packed-BCD amount is a decimal digit.
bool IsPackedBcd(const uint8_t* value, int len);
// A rate code as stored: a percentage in packed BCD, exempt or unused.
bool IsRateCode(unsigned code);
