#pragma once
// What a finished read does with the earlier data file of its device: the
// past it held is compared with the new read. The same past: the new read
// (which holds all of it and more) replaces it, and says whether the past was
// compared in full or only sampled (an incremental read). Another past: the earlier
// file stays and the new read goes beside it under a name with the read's
// date; the message names both.
#include "base_device.h"

#include <wx/datetime.h>

struct EarlierOutcome {
    enum class Kind { None, Same, Changed };
    Kind kind = Kind::None;
    wxString message;      // for the user; empty for None
    wxString saveName;     // the data file's name, without ".fm"
    bool replace = false;  // the earlier file may be overwritten
};

// folder: where the read is saved; now: the read's date.
EarlierOutcome WeighEarlier(const BaseDevice& reader, const wxString& folder,
                            const wxDateTime& now);

// "Pamięć zgodna z odczytem z DD.MM.RRRR": every held block or position compared.
wxString SamePastText(const EarlierFile& earlier);
// An incremental read found no difference in what it compared: how much that was.
wxString SampledPastText(int checked, int held);
// "Zawartość pamięci fiskalnej różni się od odczytu z DD.MM.RRRR", then the list.
wxString ChangedPastText(const EarlierFile& earlier, const MemoryDifferences& differences);
