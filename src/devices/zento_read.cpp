// DevZentoEV's worker: libkelvcs with named requests and text values.
#include "printer_devices.h"

#include "ask_steps.h"

#include "klv_read.h"
#include "printer_image.h"

#include "core/ui_text.h"

#include <wx/log.h>

#include <vector>

namespace {

constexpr size_t kBlock = 256;
constexpr int kHeaderBytes = 4096;
constexpr int kTextBytes = 1024;

class ZentoBlocks : public TableClient {
public:
    ZentoBlocks(const KelvcsEntries& api, HeldImage& held, uint32_t firstAddress)
        : api(api), held(held), firstAddress(firstAddress) {}

    KLV_REQUEST Create(KLV_DEVICE device, uint32_t address) override {
        KLV_REQUEST r = api.KLV_CreateRequest(device, "!peekmem");
        if (!r) return nullptr;
        api.KLV_PushRequestParam(r, "id", "1");
        api.KLV_PushRequestParam(r, "ln", "256");
        api.KLV_PushRequestParam(r, "of", std::to_string(address).c_str());
        return r;
    }

    bool Store(KLV_REQUEST r, uint32_t address) override {
        std::vector<char> text(2 * kBlock + 2, '\0');
        const bool answered = api.KLV_GetResponseValue(r, "dt", text.data(), static_cast<int>(text.size())) == KLV_OK;
        if (answered && Keep(address, text.data(), strnlen(text.data(), text.size()))) return true;
        wxLogInfo(wxS("Invalid record length"));
        return false;
    }

    int Progress(size_t) const override { return held.Percent(); }

private:
    bool Keep(uint32_t address, const char* hex, size_t digits) {
        return address >= firstAddress && held.Keep(address - firstAddress, hex, digits);
    }

    const KelvcsEntries& api;
    HeldImage& held;
    uint32_t firstAddress;
};

wxString Value(const KelvcsEntries& api, KLV_REQUEST r, const char* name, int bytes, bool& found) {
    std::vector<char> text(static_cast<size_t>(bytes) + 1, '\0');
    found = api.KLV_GetResponseValue(r, name, text.data(), bytes + 1) == KLV_OK;
    return found ? DeviceText(text.data(), static_cast<size_t>(bytes)) : wxString();
}

}  // namespace

void DevZentoEV::Entry() {
    StartWorker();
    if (!StartImage(PrinterImageSize(readDescriptor.flags, false), kBlock)) return;
    const KelvcsEntries& api = KelvcsLibrary();
    const KlvCalls calls = CallsOf(api);
    KlvLink link(calls);
    const LinkLimits limits = LimitsForConnection(readDescriptor);
    if (!link.Open(readDescriptor, SerialParamsFor(readDescriptor), *this)) return;

    const int requestTimeout = limits.timeoutMs * 4;
    calls.SetDeviceParam(link.Handle(), KLV_PARAM_TIMEOUT, &requestTimeout);
    int status = -1, detail = -1;
    api.KLV_GetPrnDeviceStatus(link.Device(), 1, &status, &detail);
    if (CancelSeen()) return;
    if (status != 0) {
        Fail(READER_NOT_READY,
             wxString::Format(TR("Błąd urządzenia: %d  - "), status) + PrinterStatusText(status));
        return;
    }

    // Header, then identification: one request at a time, six attempts in all.
    const auto request = [&](const char* name) {
        return [&api, &link, name] { return api.KLV_CreateRequest(link.Device(), name); };
    };
    const std::vector<AskStep> steps = {
        {request("hdrget"),
         [&](KLV_REQUEST r) {
             bool found = false;
             const wxString header = Value(api, r, "tx", kHeaderBytes, found);
             if (found) headerText = header;
             return AskTaken::Done;
         },
         LostLinkOrChoiceText()},
        {request("sid"),
         [&](KLV_REQUEST r) {
             bool hasName = false, hasVersion = false;
             const wxString name = Value(api, r, "nm", kTextBytes, hasName);
             const wxString version = Value(api, r, "vr", kTextBytes, hasVersion);
             if (!hasName) return AskTaken::Again;
             wxString refusal = IdentityMismatch(readDescriptor, name);
             if (refusal.empty()) refusal = VersionMismatch(readDescriptor, version);
             if (refusal.empty()) return AskTaken::Done;
             Fail(READER_LINK_LOST, refusal);
             return AskTaken::Stopped;
         },
         LostIdentityText()},
    };
    if (!RunAskSteps(*this, link, limits.timeoutMs, steps)) return;

    const uint32_t first = PrinterFirstAddress(readDescriptor.flags);
    ZentoBlocks blocks(api, held, first);
    ReadPrinterImage(*this, held, readDescriptor.flags, [&](const std::vector<size_t>& offsets) {
        return RunBlockTable(*this, link, limits, blocks, first, offsets);
    });
}
