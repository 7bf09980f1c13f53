#pragma once
// Labels made of a prefix, a slot letter and a suffix ("KWOTA PTU A FV"),
// composed once per report: the layouts print the same few of them for every
// daily report.
#include "core/vat.h"

#include <wx/string.h>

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
    // A dozen pairs at most, so a look along them beats any map; each held
    // on its own so that labels handed out stay where they are.
    std::vector<std::unique_ptr<Labels>> labels_;
};
