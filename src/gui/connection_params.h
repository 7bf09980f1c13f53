#pragma once
// The connection parameter string handed to the readers, and its pieces.
#include <wx/string.h>

#include <cstdint>

// What the serial choices hold: item texts, and selection indexes for the two
// choices whose letters come from their position (-1: nothing selected).
struct SerialSelection {
    wxString port;
    wxString speed;
    wxString dataBits;
    int parityIndex = -1;
    wxString stopBits;
    int flowIndex = -1;
};

// "COM1,115200,8,N,1,H," — every field followed by a comma.
wxString ComposeSerialParams(const SerialSelection& serial);

// "192.168.168.168:1000".
wxString ComposeTcpParams(const wxString& address, int port);

// The name shown for a catalog protocol; empty for an unknown value.
wxString ProtocolName(int32_t protocol);

// True for a dotted-decimal IPv4 address or a host name the resolver maps to
// one; an empty text fails.
bool IsIPv4HostValid(const wxString& text);
