#include "slot_labels.h"

const wxString& SlotLabels::Get(const wxString& prefix, int slot, const wxString& suffix) {
    Labels* found = nullptr;
    for (const std::unique_ptr<Labels>& l : labels_) {
        if (l->prefix == &prefix && l->suffix == &suffix) {
            found = l.get();
            break;
        }
    }
    if (!found) {
        labels_.push_back(std::unique_ptr<Labels>(new Labels{&prefix, &suffix, {}}));
        found = labels_.back().get();
    }
    wxString& label = found->bySlot[slot];
    if (label.empty()) label = prefix + wxUniChar('A' + slot) + suffix;
    return label;
}
