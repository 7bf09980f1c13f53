// DevVixEJ's worker: libkelvor with numbered requests and typed values.
#include "printer_devices.h"

#include "kelvor_values.h"
#include "klv_read.h"
#include "printer_image.h"

#include "core/ui_text.h"

#include <wx/log.h>

#include <algorithm>

namespace {

constexpr size_t kBlock = 64;

// Builds the request for one block and stores its answer while RunBlockTable drives the exchange.
// It keeps references, so api and held must outlive it.
class VixBlocks : public TableClient {
public:
    VixBlocks(const KelvorEntries& api, HeldImage& held) : api(api), held(held) {}

    KLV_REQUEST Create(KLV_DEVICE device, uint32_t address) override {
        KLV_REQUEST r = api.KLV_CreateRequest(device, 5000);
        if (!r) return nullptr;
        // Parameters carry no names, so their order and types are the request's layout. The length
        // pushed is kBlock and must agree with the size given to StartImage.
        api.KLV_PushRequestParamByte(r, 3);
        api.KLV_PushRequestParamLong(r, static_cast<int32_t>(address));
        api.KLV_PushRequestParamWord(r, static_cast<uint16_t>(kBlock));
        api.KLV_PushRequestParamByte(r, 128);
        api.KLV_PushRequestParamByte(r, 3);
        return r;
    }

    bool Store(KLV_REQUEST r, uint32_t address) override {
        std::string hex;
        // A failed pop may leave part of the text behind; cleared, it is rejected as a record of
        // length 0.
        if (!PopKelvorBytes(api, r, hex)) hex.clear();
        // Bytes may come separated by spaces: "0A 1B" becomes "0A1B". A full block is then 128
        // digits.
        hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
        // The address serves directly as the image offset, because the reading below starts from
        // address 0.
        if (held.Keep(address, hex.data(), hex.size())) return true;
        wxLogInfo(wxS("Invalid record length: %d, expected %d"), static_cast<int>(hex.size()),
                  static_cast<int>(2 * kBlock));
        return false;
    }

    int Progress(size_t) const override { return held.Percent(); }

private:
    const KelvorEntries& api;
    HeldImage& held;
};

}  // namespace

void DevVixEJ::Entry() {
    StartWorker();
    if (!StartImage(PrinterImageSize(readDescriptor.flags, true), kBlock)) return;
    const KelvorEntries& api = KelvorLibrary();
    const KlvCalls calls = CallsOf(api);
    KlvLink link(calls);
    const LinkLimits limits = LimitsForConnection(readDescriptor);
    if (!link.Open(readDescriptor, SerialParamsFor(readDescriptor), *this)) return;

    const wxString identityLost = TR("Utrata komunikacji z urządzeniem  lub błędny wybór urządzenia.");
    int busyAnswers = 0;
    // Shared by both phases, as is the busy count: three failures on the header leave three
    // attempts for the identification.
    int attemptsLeft = 6;
    // Phase 0 fetches the header and phase 1 the model. The phase moves on after a good answer, so
    // a failed request is created anew and repeated.
    for (int phase = 0; phase < 2;) {
        if (CancelSeen()) return;
        KLV_REQUEST r = api.KLV_CreateRequest(link.Device(), phase == 0 ? 18 : 501);
        if (!r) {
            const int code = link.LastError();
            Fail(code, link.ErrorText(code));
            return;
        }
        const int answer = link.Call(r, limits.timeoutMs, *this);
        const bool done = answer == KLV_OK;
        uint8_t model = 0;
        // Response values are taken before the request is destroyed below.
        const bool hasModel = done && phase == 1 && api.KLV_PopResponseValueByte(r, &model) == KLV_OK;
        if (done && phase == 0) TakeKelvorHeader(api, r, headerText);
        api.KLV_DestroyRequest(r);
        if (done && phase == 1) {
            // A good answer without a model byte is refused at once and not repeated, since the
            // device cannot be identified.
            const wxString refusal = hasModel ? IdentityMismatch(readDescriptor, ModelName(model)) : identityLost;
            if (!refusal.empty()) {
                Fail(READER_LINK_LOST, refusal);
                return;
            }
        }
        if (done) {
            ++phase;
        } else if (answer == KLV_S_BUSY && attemptsLeft > 1) {
            // A busy device is given time; the attempt still counts.
            --attemptsLeft;
            // Other failures are repeated without a pause. On the last attempt a busy answer takes
            // the failure branch too, so six unsuccessful answers end the run. A cancel during the
            // pause is seen at the top of the loop.
            PauseUnlessCancelled(*this, BusyPauseMs(++busyAnswers));
        } else if (--attemptsLeft == 0) {
            Fail(READER_LINK_LOST,
                 phase == 0 ? TR("Utrata komunikacji z urządzeniem lub błędny wybór urządzenia.") : identityLost);
            return;
        }
    }

    // The base address passed on is 0, which Store relies on.
    VixBlocks blocks(api, held);
    ReadPrinterImage(*this, held, readDescriptor.flags, [&](const std::vector<size_t>& offsets) {
        return RunBlockTable(*this, link, limits, blocks, 0, offsets);
    });
}
