/*
 * Reads the index entries and the journal closures of a printer memory once, in the constructor,
 * and keeps lookup tables for later queries. The query methods work on those tables and do not go
 * back to the memory.
 */
#include "printer_index.h"

namespace {
constexpr int kClosureEntries = 1830;
}

// The interpreter is kept by reference and must outlive this object.
PrinterIndex::PrinterIndex(const FM_SolvarEV& interpreter) : fm(interpreter) {
    for (int& e : firstSet_) e = -1;
    for (int& e : firstOfKind_) e = -1;
    FMIndexEntry e;
    for (int i = 0; fm.ReadIndexEntry(i, e); ++i) {
        entries_.push_back(e);
        // Other kinds stay in the list but would fall outside the nine-element tables.
        if (e.kind < 0 || e.kind > 8) continue;
        if (firstOfKind_[e.kind] < 0) firstOfKind_[e.kind] = i;
        ++countOfKind_[e.kind];
        // emplace leaves an existing key alone, so the first report with a repeated number wins.
        if (e.kind == KIND_DAILY_REPORT) dailyByNumber_.emplace(e.number, i);
        if (e.kind == KIND_VAT_RATES) {
            VatRateCode rates[kVatSlotCount];
            fm.DecodeVatRates(e.dataOffset, rates);
            for (int k = 0; k < kVatSlotCount; ++k)
                if (firstSet_[k] < 0 && rates[k] != kVatUnused) firstSet_[k] = i;
        }
    }
    EjClosure c;
    for (int d = 0; d < kClosureEntries && fm.ReadEjClosure(d, c); ++d) {
        // d is also the position in closures_, since both advance together.
        closuresByClosedAfter_[c.closedAfter].push_back(d);
        closures_.push_back(c);
    }
}

int PrinterIndex::DailyEntryByNumber(int n) const {
    const auto it = dailyByNumber_.find(n);
    return it == dailyByNumber_.end() ? -1 : it->second;
}

int PrinterIndex::FirstOf(int kind) const {
    return kind >= 0 && kind <= 8 ? firstOfKind_[kind] : -1;
}

int PrinterIndex::CountOf(int kind) const {
    return kind >= 0 && kind <= 8 ? countOfKind_[kind] : 0;
}

bool PrinterIndex::NeverSetAt(int slot, int e) const {
    return firstSet_[slot] < 0 || firstSet_[slot] > e;
}

// A closure is filed under the report before it: for report 12 the key is 11.
std::vector<int> PrinterIndex::ClosuresReportedWith(int a) const {
    const auto it = closuresByClosedAfter_.find(a - 1);
    return it == closuresByClosedAfter_.end() ? std::vector<int>() : it->second;
}

int PrinterIndex::DailyCountIn(int first, int last) const {
    int count = 0;
    for (int i = first < 0 ? 0 : first; i <= last && Has(i); ++i)
        count += entries_[static_cast<size_t>(i)].kind == KIND_DAILY_REPORT;
    return count;
}
