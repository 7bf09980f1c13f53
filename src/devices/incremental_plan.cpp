/*
 * Works out what to read again from a device whose memory was read before, and afterwards checks
 * that the earlier copy still fits. For a printer the caller first reads the head and index into
 * now, calls PlanPrinterIncrement, reads the listed blocks and samples into now, and then calls
 * PrinterIncrementHolds. Both steps compare now with the untouched before and derive the closure
 * range through EjRange, so they must get the same size, block and flags. PlanCashIncrement does
 * the planning for record positions and needs the earlier records alone.
 */
#include "incremental_plan.h"

#include "fiscal/fm_solvar_ev.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

namespace {

constexpr uint8_t kErased = 0xFF;
constexpr size_t kDigestEntry = 26;
constexpr size_t kEjEntry = 30;
// What a record of each kind writes at its data offset, at most.
size_t BlockBytes(int kind) {
    switch (kind) {
        case KIND_DAILY_REPORT:
            return 256;
        case KIND_VAT_RATES:
            return 14;
        case KIND_RAM_RESET:
            return 6;
        case KIND_FISCALISATION:
            return FM_SolvarEV::kTextLength + 1;
        case KIND_CURRENCY:
            return FM_SolvarEV::kCurrencyLength;
        default:
            return 16;
    }
}

bool AnyErased(const uint8_t* p, size_t n) {
    return std::find(p, p + n, kErased) != p + n;
}
bool AllErased(const uint8_t* p, size_t n) {
    return std::count(p, p + n, kErased) == static_cast<long>(n);
}

// Adds the start of each block the span touches, cut off at size. With 256-byte blocks, a span of
// 10 bytes from 250 ends at 260 and adds blocks 0 and 256.
void AddSpan(std::set<size_t>& blocks, size_t from, size_t length, size_t block, size_t size) {
    if (length == 0 || from >= size) return;
    const size_t end = std::min(from + length, size);
    for (size_t b = from / block * block; b < end; b += block) blocks.insert(b);
}

// The EJ closure entries that may have been written since: from the first
// one not whole in `before`, one per new daily report and one more.
std::pair<size_t, size_t> EjRange(const uint8_t* before, size_t base, size_t size, int newDaily) {
    size_t first = 0;
    while (first < static_cast<size_t>(FM_SolvarEV::kDailyTableEntries) &&
           base + (first + 1) * kEjEntry <= size &&
           !AnyErased(before + base + first * kEjEntry, kEjEntry))
        ++first;
    // With 5 whole entries and 2 new daily reports the range is 5 up to but not including 8: two
    // expected entries and a spare one that PrinterIncrementHolds expects to find erased.
    const size_t last = std::min<size_t>(first + static_cast<size_t>(newDaily) + 1,
                                         FM_SolvarEV::kDailyTableEntries);
    return {first, last};
}

}  // namespace

PrinterPlan PlanPrinterIncrement(const uint8_t* before, const uint8_t* now, size_t size,
                                 size_t block, uint32_t flags, size_t readEnd, uint32_t seed) {
    PrinterPlan plan;
    const FM_SolvarEV fb(before, size, flags), fn(now, size, flags);
    if (!fb.IsValid() || !fn.IsValid() || readEnd > size) return plan;
    const int oldCount = fb.IndexEntryCount(), newCount = fn.IndexEntryCount();
    const size_t oldEnd =
        FM_SolvarEV::kIndexBase + static_cast<size_t>(oldCount) * FM_SolvarEV::kIndexEntrySize;
    // An index that has become shorter cannot continue the old one, and old entries beyond readEnd
    // were not read again and so cannot be compared.
    if (newCount < oldCount || oldEnd > readEnd) return plan;
    // The old entries stay as they were; elsewhere what was read again keeps
    // every programmed byte.
    if (std::memcmp(before + FM_SolvarEV::kIndexBase, now + FM_SolvarEV::kIndexBase,
                    oldEnd - FM_SolvarEV::kIndexBase) != 0)
        return plan;
    for (size_t at = 0; at < readEnd; ++at)
        if (before[at] != kErased && before[at] != now[at]) return plan;

    std::set<size_t> again;
    int newDaily = 0, lastDaily = 0;
    // Old entries are walked too, because lastDaily has to cover reports already held: their
    // side-table entries may have been filled in since. Data blocks and newDaily concern new
    // entries alone.
    for (int i = 0; i < newCount; ++i) {
        FMIndexEntry e;
        if (!fn.ReadIndexEntry(i, e)) return plan;
        if (e.kind == KIND_DAILY_REPORT) lastDaily = std::max<int>(lastDaily, e.number);
        if (i < oldCount) continue;
        if (e.kind == KIND_DAILY_REPORT) ++newDaily;
        if (e.dataOffset >= 0)
            AddSpan(again, static_cast<size_t>(e.dataOffset), BlockBytes(e.kind), block, size);
    }
    const std::vector<FM_SolvarEV::Span> spans = FM_SolvarEV::SideTableSpans(flags);
    const size_t digest = static_cast<size_t>(spans[0].begin),
                 medium = static_cast<size_t>(spans[1].begin),
                 ej = static_cast<size_t>(spans[2].begin);
    const int daily = std::min(lastDaily, FM_SolvarEV::kDailyTableEntries);
    // Report numbers start at 1 and table entries at 0, so the digest of report 3 begins 52 bytes
    // into its table. An entry without an erased byte is complete and need not be read again.
    for (int n = 1; n <= daily; ++n) {
        const size_t d = digest + static_cast<size_t>(n - 1) * kDigestEntry;
        if (d + kDigestEntry <= size && AnyErased(before + d, kDigestEntry))
            AddSpan(again, d, kDigestEntry, block, size);
        const size_t m = medium + static_cast<size_t>(n - 1);
        if (m < size && before[m] == kErased) AddSpan(again, m, 1, block, size);
    }
    const std::pair<size_t, size_t> closures = EjRange(before, ej, size, newDaily);
    AddSpan(again, ej + closures.first * kEjEntry, (closures.second - closures.first) * kEjEntry,
            block, size);
    // Marks may be set for any number: every block of the tables with an erased byte.
    for (size_t b = static_cast<size_t>(spans[3].begin) / block * block;
         b < static_cast<size_t>(spans[3].end) && b < size; b += block)
        if (AnyErased(before + b, block)) again.insert(b);
    // With readEnd a multiple of block, these blocks are already fresh in now.
    for (size_t b = 0; b < readEnd; b += block) again.erase(b);
    plan.readAgain.assign(again.begin(), again.end());

    // The sample: the first and last programmed held blocks and a seeded choice of the rest.
    std::vector<size_t> held;
    // Passes over a block that readEnd cuts through and a tail shorter than a block. Blocks that
    // are wholly erased are left out because they say nothing about which memory this is.
    for (size_t b = readEnd / block * block; b + block <= size; b += block)
        if (b >= readEnd && !again.count(b) && !AllErased(before + b, block)) held.push_back(b);
    // Up to 18 held blocks are all taken. From 19 on there are at least 17 between the first and
    // the last, so the loop below can always find its 16 different ones.
    if (held.size() <= kSampleCount + 2) {
        plan.samples = held;
    } else {
        std::set<size_t> chosen = {held.front(), held.back()};
        // The same seed repeats the same choice, and the set discards repeated picks, which is why
        // the loop counts its members and not the draws.
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> pick(1, held.size() - 2);
        while (chosen.size() < kSampleCount + 2) chosen.insert(held[pick(random)]);
        plan.samples.assign(chosen.begin(), chosen.end());
    }
    plan.ok = true;
    return plan;
}

bool PrinterIncrementHolds(const uint8_t* before, const uint8_t* now, size_t size, size_t block,
                           uint32_t flags, const PrinterPlan& plan) {
    for (size_t b : plan.readAgain)
        for (size_t at = b; at < b + block && at < size; ++at)
            if (before[at] != kErased && before[at] != now[at]) return false;
    // Samples must match in their erased bytes as well, since the plan found nothing that could
    // have been written there.
    for (size_t b : plan.samples)
        if (std::memcmp(before + b, now + b, std::min(block, size - b)) != 0) return false;
    // The closure table must end within what was read: one more entry written
    // than new daily reports would have been missed.
    const FM_SolvarEV fb(before, size, flags), fn(now, size, flags);
    // Counted again from the index so that EjRange returns the range the plan used.
    int newDaily = 0;
    for (int i = fb.IndexEntryCount(); i < fn.IndexEntryCount(); ++i) {
        FMIndexEntry e;
        if (fn.ReadIndexEntry(i, e) && e.kind == KIND_DAILY_REPORT) ++newDaily;
    }
    const size_t ej = static_cast<size_t>(FM_SolvarEV::SideTableSpans(flags)[2].begin);
    const std::pair<size_t, size_t> closures = EjRange(before, ej, size, newDaily);
    if (closures.second == 0) return true;
    // This is the spare entry: for the range 5 up to 8 it is entry 7. Any programmed byte in it
    // means more closures were written than the new reports account for. An entry reaching past
    // size cannot be checked and is accepted.
    const size_t last = ej + (closures.second - 1) * kEjEntry;
    return last + kEjEntry > size || AllErased(now + last, kEjEntry);
}

CashPlan PlanCashIncrement(const FiscalRecordList& before, uint32_t seed) {
    CashPlan plan;
    if (before.empty()) return plan;
    std::vector<int32_t> positions;
    // Records sharing a position count once. Only neighbours are compared, so the list must be
    // sorted by MEMIDX.
    for (const FiscalRecord& r : before)
        if (positions.empty() || positions.back() != r.MEMIDX) positions.push_back(r.MEMIDX);
    plan.next = positions.back() + 1;
    size_t k = 0;
    // Walks all positions beside the held ones: held 0, 1 and 3 give next = 4 and the single gap
    // 2.
    for (int32_t p = 0; p < plan.next; ++p) {
        if (k < positions.size() && positions[k] == p) {
            ++k;
        } else {
            plan.gaps.push_back(p);
        }
    }
    if (positions.size() <= kSampleCount + 2) {
        plan.samples = positions;
        return plan;
    }
    std::set<int32_t> chosen = {positions.front(), positions.back()};
    std::mt19937 random(seed);
    // The two ends are already chosen, so picks come from between them; at least 17 positions
    // there are enough for 16 different ones.
    std::uniform_int_distribution<size_t> pick(1, positions.size() - 2);
    while (chosen.size() < kSampleCount + 2) chosen.insert(positions[pick(random)]);
    plan.samples.assign(chosen.begin(), chosen.end());
    return plan;
}
