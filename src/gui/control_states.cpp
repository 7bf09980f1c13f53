/*
 * Works out the dialog's state in one pass from a snapshot of inputs, touching no control. The
 * report kind is settled first because the panels depend on it; the connection list is then
 * gathered from the catalog, and the connection chosen from it decides between the serial and the
 * TCP panel.
 */
#include "control_states.h"

#include "connection_params.h"

namespace {

int IndexIgnoringCase(const wxArrayString& items, const wxString& text) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].IsSameAs(text, false)) return int(i);
    return wxNOT_FOUND;
}

}  // namespace

ControlStates ComputeControlStates(const ControlInputs& in) {
    ControlStates out;
    out.reportKind = in.reportKind;

    if (!in.settlementEnabled) {
        out.settlementItem = SettlementItem::Hidden;
    } else if (in.hasReader && in.readerHasSettlement) {
        out.settlementItem = SettlementItem::Enabled;
    } else {
        out.settlementItem = SettlementItem::Disabled;
        // A selected settlement cannot stay on a disabled item, so the choice falls back to report
        // numbers.
        if (out.reportKind == kReportSettlement) out.reportKind = kReportByNumbers;
    }

    switch (in.dataState) {
        case 1:
            // Data held but no report yet: a last number of 0 leaves nothing to report on.
            out.reportPanel = in.hasReader && in.lastReportNumber != 0;
            break;
        case 2:
            out.reportPanel = out.outputPanel = true;
            break;
        default:
            break;
    }

    out.datesPanel = out.reportKind == kReportByDates;
    out.numbersPanel = out.reportKind == kReportByNumbers;
    out.detailedCheck = out.reportKind != kReportSettlement;

    bool stopBitsAllowed = false, dataBitsFree = true;
    if (in.devices) {
        for (const DeviceDescriptor& d : *in.devices) {
            if (d.devName != in.deviceName) continue;
            if (IndexIgnoringCase(out.connections, d.connection) == wxNOT_FOUND) out.connections.Add(d.connection);
            // When several descriptors share the name, the last one decides the protocol text and
            // both flags.
            out.protocolMatched = true;
            out.protocolText = ProtocolName(d.protocol);
            stopBitsAllowed = d.Has(FLAG_ENABLE_STOP_BITS);
            dataBitsFree = !d.Has(FLAG_ALWAYS_8_BIT);
        }
    }
    out.connectionIndex = IndexIgnoringCase(out.connections, in.currentConnection);
    // A connection the new device lacks gives way to its first one.
    if (out.connectionIndex == wxNOT_FOUND && !out.connections.empty()) out.connectionIndex = 0;

    const wxString chosen = out.connectionIndex >= 0 ? out.connections[out.connectionIndex] : wxString();
    if (chosen == L"RS232") {
        out.serialPanel = true;
        out.stopBitsEnabled = stopBitsAllowed;
        out.dataBitsEnabled = dataBitsFree;
        out.forceEightBits = !dataBitsFree;
    } else {
        out.tcpPanel = chosen == L"TCP/IP";
    }
    return out;
}
