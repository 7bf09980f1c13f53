#pragma once
// The start of a read over the request API: a few requests (header, unique
// number, identity) asked one at a time, in order, sharing one count of
// attempts, with a pause after every "busy" answer.
#include <wx/string.h>

#include <functional>
#include <vector>

#include "klv_read.h"

// Attempts for all the steps of a start of read together.
constexpr int kStartAttempts = 6;

// Texts of a start of read that got no answer. The identity step's text has
// the double space these devices have always shown.
wxString LostLinkOrChoiceText();
wxString LostLinkText();
wxString LostIdentityText();

enum class AskTaken {
    Done,     // the step has what it needs
    Again,    // answered without it: asked again like an unanswered request
    Stopped,  // the step ended the read (a refusal), code and text set
};

struct AskStep {
    // The request; null when the library could make none.
    std::function<KLV_REQUEST()> make;
    // What an answered request gives; the request is destroyed afterwards.
    std::function<AskTaken(KLV_REQUEST r)> take;
    // The read's text when the attempts run out on this step.
    wxString lostText;
};

// False with the read failed: cancelled, no request made, a step stopped it,
// or the attempts ran out (READER_LINK_LOST with the step's lostText).
bool RunAskSteps(WorkerContext& worker, const KlvLink& link, int timeoutMs,
                 const std::vector<AskStep>& steps);

// The steps libkelvor's readers share: the header into headerText, and the
// model checked against the catalog entry (a refusal stops the read).
AskStep KelvorHeaderStep(const KelvorEntries& api, const KlvLink& link, wxString& headerText);
AskStep KelvorModelStep(const KelvorEntries& api, const KlvLink& link, const DeviceDescriptor& d,
                        WorkerContext& worker);
