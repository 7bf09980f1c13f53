#pragma once
// What the main dialog's controls should show and allow, worked out from the
// catalog, the selections and the data held; the dialog only applies it.
#include "catalog/device_descriptor.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

enum class SettlementItem { Hidden, Enabled, Disabled };

// Report kinds, by their position in the radio box.
enum ReportKind { kReportByNumbers = 0, kReportByDates = 1, kReportSettlement = 2 };

struct ControlInputs {
    const std::vector<DeviceDescriptor>* devices = nullptr;  // availableDevices
    wxString deviceName;         // text of the device choice selection
    wxString currentConnection;  // text of the connection choice selection
    int reportKind = kReportByNumbers;
    int dataState = 0;
    bool settlementEnabled = false;
    bool hasReader = false;
    bool readerHasSettlement = false;
    int lastReportNumber = 0;
};

struct ControlStates {
    SettlementItem settlementItem = SettlementItem::Hidden;
    int reportKind = kReportByNumbers;  // the selection to show
    bool reportPanel = false;
    bool outputPanel = false;
    bool datesPanel = false;
    bool numbersPanel = false;
    bool detailedCheck = false;

    wxArrayString connections;   // items of the connection choice
    int connectionIndex = -1;    // its selection, -1 when empty
    bool protocolMatched = false;  // false: the protocol text keeps its value
    wxString protocolText;

    bool serialPanel = false;
    bool tcpPanel = false;
    bool dataBitsEnabled = false;  // serial only
    bool forceEightBits = false;   // serial only: select "8"
    bool stopBitsEnabled = false;  // serial only; stop bits are reset to "1"
};

ControlStates ComputeControlStates(const ControlInputs& in);
