#include "slot_labels.h"

#include <cstdint>

// The first ask for a pair or a label takes the slow path, out of line, so
// that the lookup asked for every line stays a few instructions.
SlotLabels::Labels& SlotLabels::Add(const wxString& prefix, const wxString& suffix, size_t bucket) {
    for (const std::unique_ptr<Labels>& l : labels_)
        if (l->prefix == &prefix && l->suffix == &suffix) return *l;
    labels_.push_back(std::unique_ptr<Labels>(new Labels{&prefix, &suffix, {}}));
    Labels* added = labels_.back().get();
    if (!index_[bucket]) index_[bucket] = added;
    return *added;
}

const wxString& SlotLabels::Compose(Labels& labels, int slot) {
    wxString& label = labels.bySlot[slot];
    label = *labels.prefix + wxUniChar('A' + slot) + *labels.suffix;
    return label;
}

const wxString& SlotLabels::Get(const wxString& prefix, int slot, const wxString& suffix) {
    // Fibonacci hashing: the texts sit close together in memory, and the
    // product's top bits spread them over the buckets.
    const uint64_t key = reinterpret_cast<uintptr_t>(&prefix) * 0x9E3779B97F4A7C15ull +
                         reinterpret_cast<uintptr_t>(&suffix);
    size_t b = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 58);
    Labels* found = nullptr;
    for (size_t probe = 0; probe < kBuckets; ++probe, b = (b + 1) % kBuckets) {
        Labels* l = index_[b];
        if (!l) break;
        if (l->prefix == &prefix && l->suffix == &suffix) {
            found = l;
            break;
        }
    }
    if (!found) found = &Add(prefix, suffix, b);
    const wxString& label = found->bySlot[slot];
    return label.empty() ? Compose(*found, slot) : label;
}
