#pragma once
// Labels made of a prefix, a slot letter and a suffix ("KWOTA PTU A FV"),
// composed once per report: the layouts print the same few of them for every
// daily report.
#include "core/vat.h"

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

class SlotLabels {
public:
    // prefix and suffix must be PL() texts: their addresses are the key. The
    // label stays in place while this object lives.
    const wxString& Get(const wxString& prefix, int slot, const wxString& suffix);

private:
    struct Labels {
        const wxString* prefix;
        const wxString* suffix;
        wxString bySlot[kVatSlotCount];
    };
    Labels& Add(const wxString& prefix, const wxString& suffix, size_t bucket);
    static const wxString& Compose(Labels& labels, int slot);

    // Each held on its own so that labels handed out stay where they are.
    std::vector<std::unique_ptr<Labels>> labels_;
    // An open-addressed index by the two addresses: a lookup is asked for
    // every line that carries a slot letter. The layouts use a dozen pairs,
    // far fewer than the buckets; pairs past a full index are looked up in
    // labels_ one by one.
    static constexpr size_t kBuckets = 64;  // Get's hash takes the top 6 bits
    Labels* index_[kBuckets] = {};
};
