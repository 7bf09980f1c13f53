/*
 * Turns the connection choices into the text forms the readers take, and names protocols and
 * checks hosts for the dialog.
 */
#include "connection_params.h"

#include "catalog/device_descriptor.h"
#include "core/ui_text.h"

#include <wx/socket.h>

namespace {

// An index outside the table (or no selection) gives the table's first letter.
wchar_t Letter(const wchar_t* letters, int count, int index) {
    return index >= 0 && index < count ? letters[index] : letters[0];
}

}  // namespace

wxString ComposeSerialParams(const SerialSelection& s) {
    wxString out;
    // Parity and flow go by position: parity 1 is E and flow 2 is S, while -1 falls back to N and
    // H.
    out << s.port << L',' << s.speed << L',' << s.dataBits << L',' << Letter(L"NEO", 3, s.parityIndex) << L','
        << s.stopBits << L',' << Letter(L"HNS", 3, s.flowIndex) << L',';
    return out;
}

wxString ComposeTcpParams(const wxString& address, int port) {
    return address + wxString::Format(L":%d", port);
}

wxString ProtocolName(int32_t protocol) {
    switch (protocol) {
        case PROTO_KELVOR: return TR("Drukarkowy KELVOR");
        case PROTO_SOLVAR: return TR("Drukarkowy SOLVAR");
        case PROTO_CASH: return TR("Kasowy");
        default: return wxString();
    }
}

bool IsIPv4HostValid(const wxString& text) {
    if (text.empty()) return false;
    wxIPV4address address;
    // Hostname looks a name up through the resolver, so the call can wait on the network.
    return address.Hostname(text);
}
