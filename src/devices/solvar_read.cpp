// DevSolvarO's worker: the synchronous service library, one call at a time.
#include "printer_devices.h"

#include "driver_api.h"
#include "mazovia.h"
#include "printer_image.h"
#include "read_limits.h"

#include "core/ui_text.h"
#include "fiscal/code_page.h"
#include "fiscal/fm_solvar_ev.h"

#include <wx/tokenzr.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr uint32_t kBlock = 256;
constexpr size_t kHeaderBytes = 4096;
constexpr size_t kTextBytes = 1024;
// Retries after the first attempt, so a block fails on its sixth bad answer. Busy answers are
// counted apart.
constexpr int kBlockRetries = 5;

// Port_Open's flags from the parameter string "PORT,SPEED,BITS,PARITY,STOP,FLOW,".
uint32_t PortFlags(const wxArrayString& f) {
    // Expects at least six fields. Eight data bits and no parity are the absence of a flag, so an
    // empty BITS field selects seven bits. "COM1,9600,8,N,1,H" gives the speed 9600 plus the
    // hardware flow flag. The mask keeps an oversized speed out of the flag bits.
    unsigned long speed = 0;
    if (!f[1].ToULong(&speed, 10)) speed = 0;
    uint32_t flags = static_cast<uint32_t>(speed) & SOLVAR_SPEED_MASK;
    if (f[5] == L"H") flags |= SOLVAR_FLOW_HARDWARE;
    if (f[5] == L"S") flags |= SOLVAR_FLOW_SOFTWARE;
    if (f[2] != L"8") flags |= SOLVAR_DATA_7BITS;
    if (f[3] == L"E") flags |= SOLVAR_PARITY_EVEN;
    if (f[3] == L"O") flags |= SOLVAR_PARITY_ODD;
    return flags;
}

// The port is closed and its log stopped on every way out; meanwhile a
// cancel reaches the call in progress.
class OpenPort {
public:
    OpenPort(const SolvarEntries& api, WorkerContext& worker) : api(api), worker(worker) {
        // The hook holds a copy of the function pointer, not a reference to this object.
        worker.SetCancelHook([cancel = api.Port_Cancel] { cancel(); });
    }
    ~OpenPort() {
        // The hook goes first, so that a late cancel does not call into a port being closed.
        worker.SetCancelHook({});
        api.Port_Close();
        api.Port_LoggingStop();
    }

private:
    const SolvarEntries& api;
    WorkerContext& worker;
};

// A failure's message with the library's Polish text for its code beside the
// number: "Błąd odczytu danych: 4390928 (Urządzenie zajęte)".
wxString WithLibraryText(const SolvarEntries& api, const wxString& message, int code) {
    char text[256] = {};
    // When the library has no text for the code, the message goes out with its number alone.
    if (api.ErrorMessage(code, text, sizeof text) != 0) return message;
    return message + L" (" + DeviceText(text, sizeof text) + L")";
}

}  // namespace

uint32_t SolvarPortFlags(const wxString& params) {
    wxArrayString fields = wxStringTokenize(params, L",", wxTOKEN_RET_EMPTY_ALL);
    // Empty fields are kept by the tokenizer, so positions hold; the resize makes indexes 0 to 5
    // valid for a short string.
    fields.resize(6);
    return PortFlags(fields);
}

// Talks to the device in a fixed order: open, status, service mode, header, identity, then memory.
// A step that ends the run reports through Fail unless the user cancelled, and OpenPort closes the
// port on return.
void DevSolvarO::Entry() {
    StartWorker();
    if (!StartImage(PrinterImageSize(readDescriptor.flags, false), kBlock)) return;
    const SolvarEntries& api = SolvarLibrary();
    wxArrayString fields = wxStringTokenize(readDescriptor.connectionParams, L",", wxTOKEN_RET_EMPTY_ALL);
    fields.resize(6);

    api.Port_Close();
    // Built before Port_Open, so a cancel reaches the opening call too and the port is closed even
    // when opening fails.
    OpenPort port(api, *this);
    const int opened = api.Port_Open(ToCodePage(fields[0]).c_str(), PortFlags(fields));
    // A cancelled call comes back as an error, so the cancel is looked at before a failure is
    // reported. The steps below do the same.
    if (opened != 0 && CancelSeen()) return;
    // These two codes concern the port itself; other errors are reported as a device that does not
    // answer.
    if (opened == SOLVAR_E_OPEN || opened == SOLVAR_E_ARGUMENT) {
        Fail(READER_CANNOT_CREATE, TR("Port urządzenia niedostępny (nie można otworzyć)"));
        return;
    }
    if (opened != 0) {
        Fail(READER_LINK_LOST, TR("Urządzenie nie odpowiada"));
        return;
    }
    SolvarStatus status{};
    int r = api.GetStatus_CashRegister(&status);
    if (r != 0) {
        if (CancelSeen()) return;
        Fail(READER_CANNOT_CREATE,
             WithLibraryText(api, wxString::Format(TR("Błąd odbioru statusu urządzenia: %d"), r), r));
        return;
    }
    r = api.LBSERM(3);
    // A failure here is passed over when the library says the mode is already set or the status
    // read above showed a service mode other than 0.
    if (r != 0 && r != SOLVAR_E_MODE_SET && status.serviceMode == 0) {
        if (CancelSeen()) return;
        Fail(READER_CANNOT_CREATE,
             WithLibraryText(api, wxString::Format(TR("Błąd ustawienia sposobu obsługi błędów: LBSERM %d"), r), r));
        return;
    }
    const char* header = nullptr;
    r = api.LBGETHDR(&header);
    if (r != 0) {
        if (CancelSeen()) return;
        Fail(READER_CANNOT_CREATE, WithLibraryText(api, wxString::Format(TR("Błąd odczytu nagłówka: LBGETHDR: %d"), r), r));
        return;
    }
    // The scan stops at 4096 bytes if no NUL turns up, and a null pointer gives an empty header.
    headerText = MazoviaToText(header, header ? strnlen(header, kHeaderBytes) : 0);
    const char* name = nullptr;
    const char* version = nullptr;
    r = api.LBIDRQ(&name, &version);
    if (r != 0) {
        if (CancelSeen()) return;
        Fail(READER_CANNOT_CREATE,
             WithLibraryText(api, wxString::Format(TR("Błąd odczytu wersji urządzenia: LBIDRQ: %d"), r), r));
        return;
    }
    // The version is compared once the name has passed, so a wrong device is refused by its name.
    // Both come before the long memory read.
    wxString refusal = IdentityMismatch(readDescriptor, DeviceText(name, kTextBytes));
    if (refusal.empty()) refusal = VersionMismatch(readDescriptor, DeviceText(version, kTextBytes));
    if (!refusal.empty()) {
        Fail(READER_LINK_LOST, refusal);
        return;
    }

    const uint32_t first = PrinterFirstAddress(readDescriptor.flags);
    // The function returns true once each offset it was given is held, and false after a cancel or
    // a reported failure. Offsets count from the start of the image, so the device address is
    // first plus offset.
    ReadPrinterImage(*this, held, readDescriptor.flags, [&](const std::vector<size_t>& offsets) {
        for (const size_t offset : offsets) {
            // Busy answers and retries are counted afresh for each block.
            int busyAnswers = 0;
            std::chrono::steady_clock::time_point busySince;
            for (int retriesLeft = kBlockRetries;;) {
                if (CancelSeen()) return false;
                const char* hex = nullptr;
                r = api.SVCRDMEM(first + static_cast<uint32_t>(offset), kBlock, &hex);
                // The limit is 513, one above the 512 digits of a full block, so an overlong
                // answer does not pass for a full one.
                const size_t length = (r == 0 && hex) ? strnlen(hex, 2 * kBlock + 1) : 0;
                if (r == 0 && held.Keep(offset, hex, length)) break;
                if (r == KLV_S_BUSY) {
                    const auto now = std::chrono::steady_clock::now();
                    // The clock starts at the block's first busy answer. While RideOutBusy allows
                    // it, the block is asked again after a pause and no retry is used up; after
                    // that a busy answer is a failure.
                    if (busyAnswers++ == 0) busySince = now;
                    if (RideOutBusy(busySince, now)) {
                        PauseUnlessCancelled(*this, BusyPauseMs(busyAnswers, kBusyOneAtATimePauseCapMs));
                        continue;
                    }
                } else if (retriesLeft-- > 0) {
                    continue;
                }
                // With r = 0 the call worked but the data was not accepted, so the message gives
                // the length received instead of a code.
                Fail(READER_CANNOT_CREATE,
                     r != 0 ? WithLibraryText(api, wxString::Format(TR("Błąd odczytu danych: %d"), r), r)
                            : wxString::Format(TR("Błąd odczytu danych - błędny rozmiar rekordu: %d"),
                                               static_cast<int>(length)));
                return false;
            }
            SetProgress(held.Percent());
            std::this_thread::yield();
        }
        return true;
    });
}
