// DevZentoEV's worker: libkelvcs with named requests and text values.
#include "printer_devices.h"

#include "klv_read.h"
#include "printer_image.h"

#include "core/ui_text.h"

#include <wx/log.h>

#include <vector>

namespace {

constexpr size_t kBlock = 256;
constexpr int kHeaderBytes = 4096;
constexpr int kTextBytes = 1024;

// Builds and stores block requests for RunBlockTable. Requests carry device addresses while the
// image is indexed from 0, so firstAddress is taken off when an answer is stored.
class ZentoBlocks : public TableClient {
public:
    ZentoBlocks(const KelvcsEntries& api, HeldImage& held, uint32_t firstAddress)
        : api(api), held(held), firstAddress(firstAddress) {}

    KLV_REQUEST Create(KLV_DEVICE device, uint32_t address) override {
        KLV_REQUEST r = api.KLV_CreateRequest(device, "!peekmem");
        if (!r) return nullptr;
        api.KLV_PushRequestParam(r, "id", "1");
        // The length is sent as text and must match kBlock; changing one without the other makes
        // the answers the wrong size.
        api.KLV_PushRequestParam(r, "ln", "256");
        api.KLV_PushRequestParam(r, "of", std::to_string(address).c_str());
        return r;
    }

    bool Store(KLV_REQUEST r, uint32_t address) override {
        // Room for the 512 digits of a block, one character more and a NUL.
        std::vector<char> text(2 * kBlock + 2, '\0');
        const bool answered = api.KLV_GetResponseValue(r, "dt", text.data(), static_cast<int>(text.size())) == KLV_OK;
        // A missing value and a record that Keep refuses are treated alike: false, with a log
        // line.
        if (answered && Keep(address, text.data(), strnlen(text.data(), text.size()))) return true;
        wxLogInfo(wxS("Invalid record length"));
        return false;
    }

    int Progress(size_t) const override { return held.Percent(); }

private:
    bool Keep(uint32_t address, const char* hex, size_t digits) {
        // The comparison comes first because the subtraction is unsigned: an address below
        // firstAddress would wrap to a huge offset. With firstAddress 1000, address 1256 is stored
        // at 256.
        return address >= firstAddress && held.Keep(address - firstAddress, hex, digits);
    }

    const KelvcsEntries& api;
    HeldImage& held;
    uint32_t firstAddress;
};

wxString Value(const KelvcsEntries& api, KLV_REQUEST r, const char* name, int bytes, bool& found) {
    // One byte more than the limit and filled with zeros, so the text ends in a NUL. found tells a
    // missing value from an empty one.
    std::vector<char> text(static_cast<size_t>(bytes) + 1, '\0');
    found = api.KLV_GetResponseValue(r, name, text.data(), bytes + 1) == KLV_OK;
    return found ? DeviceText(text.data(), static_cast<size_t>(bytes)) : wxString();
}

}  // namespace

// Opens the link, checks the device's status, reads header and identity, and then the memory. Each
// step must succeed before the next, so no memory is read from a device that was refused.
void DevZentoEV::Entry() {
    StartWorker();
    if (!StartImage(PrinterImageSize(readDescriptor.flags, false), kBlock)) return;
    const KelvcsEntries& api = KelvcsLibrary();
    const KlvCalls calls = CallsOf(api);
    KlvLink link(calls);
    const LinkLimits limits = LimitsForConnection(readDescriptor);
    if (!link.Open(readDescriptor, SerialParamsFor(readDescriptor), *this)) return;

    // The device gets four times the limit used for a single Call: 2000 ms there means 8000 ms
    // here.
    const int requestTimeout = limits.timeoutMs * 4;
    calls.SetDeviceParam(link.Handle(), KLV_PARAM_TIMEOUT, &requestTimeout);
    // Starting at -1 makes a status call that fills in nothing count as not ready, since 0 alone
    // lets the run go on.
    int status = -1, detail = -1;
    api.KLV_GetPrnDeviceStatus(link.Device(), 1, &status, &detail);
    if (CancelSeen()) return;
    if (status != 0) {
        Fail(READER_NOT_READY,
             wxString::Format(TR("Błąd urządzenia: %d  - "), status) + PrinterStatusText(status));
        return;
    }

    // Header, then identification: one request at a time, six attempts in all.
    int busyAnswers = 0;
    // One budget for both phases; success in the first does not refill it.
    int attemptsLeft = 6;
    for (int phase = 0; phase < 2;) {
        if (CancelSeen()) return;
        KLV_REQUEST r = api.KLV_CreateRequest(link.Device(), phase == 0 ? "hdrget" : "sid");
        if (!r) {
            const int code = link.LastError();
            Fail(code, link.ErrorText(code));
            return;
        }
        const int answer = link.Call(r, limits.timeoutMs, *this);
        // A good answer is not enough in phase 1, where the name must be present as well.
        bool done = answer == KLV_OK;
        wxString refusal;
        if (done && phase == 0) {
            bool found = false;
            const wxString header = Value(api, r, "tx", kHeaderBytes, found);
            // A header answer without its text leaves headerText as it was, and the run still
            // moves on to the identification.
            if (found) headerText = header;
        } else if (done) {
            bool hasName = false, hasVersion = false;
            const wxString name = Value(api, r, "nm", kTextBytes, hasName);
            const wxString version = Value(api, r, "vr", kTextBytes, hasVersion);
            // Without a name the attempt counts as failed and the request is repeated, at once
            // because the answer was not busy.
            done = hasName;
            if (done) refusal = IdentityMismatch(readDescriptor, name);
            // Checked after the name, so a wrong device is refused by its name first. A missing
            // version goes in as an empty text.
            if (done && refusal.empty()) refusal = VersionMismatch(readDescriptor, version);
        }
        // The values were copied into strings above, so the request can go before the refusal is
        // acted on.
        api.KLV_DestroyRequest(r);
        if (!refusal.empty()) {
            Fail(READER_LINK_LOST, refusal);
            return;
        }
        if (done) {
            ++phase;
        } else if (answer == KLV_S_BUSY && attemptsLeft > 1) {
            // A busy device is given time; the attempt still counts.
            --attemptsLeft;
            // The pause is chosen from the number of busy answers so far, over both phases. With
            // one attempt left a busy answer ends the run like any other failure.
            PauseUnlessCancelled(*this, BusyPauseMs(++busyAnswers));
        } else if (--attemptsLeft == 0) {
            Fail(READER_LINK_LOST, phase == 0
                                       ? TR("Utrata komunikacji z urządzeniem lub błędny wybór urządzenia.")
                                       : TR("Utrata komunikacji z urządzeniem  lub błędny wybór urządzenia."));
            return;
        }
    }

    const uint32_t first = PrinterFirstAddress(readDescriptor.flags);
    // The blocks object and RunBlockTable must get the same first address, or the answers would be
    // stored at shifted offsets.
    ZentoBlocks blocks(api, held, first);
    ReadPrinterImage(*this, held, readDescriptor.flags, [&](const std::vector<size_t>& offsets) {
        return RunBlockTable(*this, link, limits, blocks, first, offsets);
    });
}
