#pragma once
// The record index of a printer memory read once for a report run, with the
// lookups the report layouts would otherwise redo by rescanning the index for
// every daily report. Built in one pass, so a report costs time linear in the
// memory instead of quadratic.
#include "fm_solvar_ev.h"

#include "core/vat.h"

#include <unordered_map>
#include <vector>

class PrinterIndex {
public:
    explicit PrinterIndex(const FM_SolvarEV& fm);

    const FM_SolvarEV& fm;

    // Entries 0 .. size()-1 can be read; the first free entry ends the list.
    int size() const { return static_cast<int>(entries_.size()); }
    bool Has(int i) const { return i >= 0 && i < size(); }
    const FMIndexEntry& operator[](int i) const { return entries_[static_cast<size_t>(i)]; }

    // The first daily report whose number field is n, or -1.
    int DailyEntryByNumber(int n) const;
    // The first entry of a kind, or -1.
    int FirstOf(int kind) const;
    int CountOf(int kind) const;
    // True while no rate record up to entry e has given slot k a rate in use:
    // the neverSet flag of an accumulator fed from entry 0 up to e.
    bool NeverSetAt(int slot, int e) const;
    // The EJ closure entries that read correctly, from entry 0 up to the first
    // one that does not (at most 1830).
    const std::vector<EjClosure>& Closures() const { return closures_; }
    // Daily reports among entries first..last.
    int DailyCountIn(int first, int last) const;
    // Positions in Closures() of the closures reported with daily report a.
    std::vector<int> ClosuresReportedWith(int a) const;

private:
    std::vector<FMIndexEntry> entries_;
    std::unordered_map<int, int> dailyByNumber_;
    std::unordered_map<int, std::vector<int>> closuresByClosedAfter_;
    std::vector<EjClosure> closures_;
    int firstSet_[kVatSlotCount];
    int firstOfKind_[9];
    int countOfKind_[9] = {};
};
