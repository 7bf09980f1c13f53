/*
 * Runs the opening requests of a read as a list of steps, each pairing a function that makes a
 * request with one that takes its answer. The runner moves on only when a step reports Done, and
 * otherwise repeats the same step until the shared attempts are used up. The step builders at the
 * end supply the header and model requests.
 */
#include "ask_steps.h"

#include "core/ui_text.h"
#include "device_answers.h"
#include "kelvor_values.h"

wxString LostLinkOrChoiceText() {
    return TR("Utrata komunikacji z urządzeniem lub błędny wybór urządzenia.");
}

wxString LostLinkText() {
    return TR("Utrata komunikacji z urządzeniem.");
}

wxString LostIdentityText() {
    return TR("Utrata komunikacji z urządzeniem  lub błędny wybór urządzenia.");
}

bool RunAskSteps(WorkerContext& worker, const KlvLink& link, int timeoutMs,
                 const std::vector<AskStep>& steps) {
    int busyAnswers = 0;
    // Set once for the whole list and not refilled when a step succeeds: if the header takes two
    // failed tries, the remaining steps share four.
    int attemptsLeft = kStartAttempts;
    for (size_t step = 0; step < steps.size();) {
        if (worker.CancelSeen()) return false;
        KLV_REQUEST r = steps[step].make();
        if (!r) {
            const int code = link.LastError();
            worker.Fail(code, link.ErrorText(code));
            return false;
        }
        const int answer = link.Call(r, timeoutMs, worker);
        const AskTaken taken = answer == KLV_OK ? steps[step].take(r) : AskTaken::Again;
        // Destroyed before the outcome is examined, so no return below can leak the request; take
        // must therefore copy out what it needs.
        link.calls.DestroyRequest(r);
        if (taken == AskTaken::Stopped) return false;
        if (taken == AskTaken::Done) {
            ++step;
        } else if (answer == KLV_S_BUSY && attemptsLeft > 1) {
            // A busy device is given time; the attempt still counts.
            --attemptsLeft;
            PauseUnlessCancelled(worker, BusyPauseMs(++busyAnswers));
        } else if (--attemptsLeft == 0) {
            worker.Fail(READER_LINK_LOST, steps[step].lostText);
            return false;
        }
    }
    return true;
}

AskStep KelvorHeaderStep(const KelvorEntries& api, const KlvLink& link, wxString& headerText) {
    // The lambdas hold references, so api, link and headerText must outlive the returned step.
    return {[&api, &link] { return api.KLV_CreateRequest(link.Device(), 18); },
            [&api, &headerText](KLV_REQUEST r) {
                TakeKelvorHeader(api, r, headerText);
                return AskTaken::Done;
            },
            LostLinkOrChoiceText()};
}

AskStep KelvorModelStep(const KelvorEntries& api, const KlvLink& link, const DeviceDescriptor& d,
                        WorkerContext& worker) {
    return {[&api, &link] { return api.KLV_CreateRequest(link.Device(), 501); },
            [&api, &d, &worker](KLV_REQUEST r) {
                uint8_t model = 0;
                const bool hasModel = api.KLV_PopResponseValueByte(r, &model) == KLV_OK;
                // An answer without a model byte is refused at once, like a wrong model, rather
                // than asked again.
                const wxString refusal =
                    hasModel ? IdentityMismatch(d, ModelName(model)) : LostIdentityText();
                if (refusal.empty()) return AskTaken::Done;
                worker.Fail(READER_LINK_LOST, refusal);
                return AskTaken::Stopped;
            },
            LostIdentityText()};
}
