/*
 * Runs the main window, from choosing a device and connection through reading or loading its
 * fiscal memory to making, previewing, printing and saving a report. dataState carries the stage:
 * 0 for no usable data, 1 for data held, 2 for a report ready. Handlers change a selection, the
 * reader or dataState and then call RefreshControls, which works out afresh what is shown and
 * allowed. A read or load gives up the data held through DropReader before it creates a new
 * reader. MakeReport keeps the lines for output and the request for a later export.
 */
#include "kelvorro_main_dialog.h"

#include "catalog/device_lookup.h"

#include "devices/data_file_gate.h"
#include "devices/integrity_record.h"
#include "devices/device_factory.h"
#include "devices/device_kind.h"
#include "devices/driver_library.h"
#include "devices/earlier_outcome.h"
#include "devices/earlier_read.h"
#include "gui_read_monitor.h"
#include "devices/report_request.h"
#include "core/month_range.h"
#include "devices/saved_class.h"
#include "output/export_file.h"
#include "output/report_file.h"
#include "output/report_file_kind.h"
#include "preview_report.h"
#include "report_printout.h"

#include "catalog/signed_catalog.h"
#include "connection_params.h"
#include "core/com_ports.h"
#include "core/ui_text.h"
#include "icons_data.h"
#include "messages.h"
#include "remembered_settings.h"
#include "settings.h"
#include "startup_fault.h"
#include "version_label.h"

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/dateevt.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/valnum.h>

#include <algorithm>

namespace {

constexpr int kMinTcpPort = 1;
constexpr int kMaxTcpPort = 65535;

void SetEnabled(wxRadioBox* radio, int item, bool enable, bool show) {
    radio->Show(item, show);
    radio->Enable(item, enable);
}

// The year counts from 1900 and the month from 0, as wxDateTime::Month does: year 126 and month 2
// give March 2026.
wxDateTime DayOf(const FMDateTime& date) {
    return wxDateTime(date.day, static_cast<wxDateTime::Month>(date.month), date.year + 1900);
}

}  // namespace

KelvorROMainDialog::KelvorROMainDialog(wxWindow* parent) : MainDialog(parent, ID_MAIN_DIALOG, TR("KELVOR RKT")) {
    saveDirectory = wxGetCwd();
    settingsPath = SettingsFilePath();
    LoadIcons();

    printData = std::make_unique<wxPrintData>();
    printData->SetPaperId(wxPAPER_A4);
    pageSetupData = std::make_unique<wxPageSetupDialogData>(*printData);
    // Margins are in millimetres.
    pageSetupData->SetMarginTopLeft(wxPoint(15, 15));
    pageSetupData->SetMarginBottomRight(wxPoint(15, 15));

    tcpPortSpin->SetRange(kMinTcpPort, kMaxTcpPort);
    tcpPortSpin->SetValue(1000);
    portValue = 1000;
    tcpPortText->ChangeValue(L"1000");
    // The validator keeps a pointer to portValue and writes that value into the field when the
    // dialog initialises, so it has to match the 1000 set above.
    wxIntegerValidator<int> portValidator(&portValue);
    portValidator.SetRange(kMinTcpPort, kMaxTcpPort);
    tcpPortText->SetValidator(portValidator);

    // A window manager places a new window by its own rule and undoes the
    // Centre of the layout, and its frame, known only once the window is
    // mapped, changes the outer size: place it again once shown, and after
    // each change of the frame until the user has seen it placed.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // The flag limits this to the first showing, so a window shown again stays where the user
        // put it.
        if (event.IsShown() && !centredOnShow) {
            centredOnShow = true;
            CallAfter([this] { PlaceOnScreen(); });
            placeTimer.StartOnce(kPlacementSettleMs);
        }
    });
    placeTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PlaceOnScreen(); });
    for (wxWindow* picker :
         {static_cast<wxWindow*>(dateFromPicker), static_cast<wxWindow*>(dateToPicker)})
        picker->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& event) {
            // Dates picked by the user stop FollowDataDays from replacing them. SetDate raises no
            // such event, so dates set by the program do not count as picked.
            datesChosen = true;
            event.Skip();
        });
}

KelvorROMainDialog::~KelvorROMainDialog() = default;

void KelvorROMainDialog::LoadIcons() {
    wxIconBundle icons;
    for (const wxBitmap& bitmap : {wxBITMAP_PNG_FROM_DATA(frameicon), wxBITMAP_PNG_FROM_DATA(aaaaaaaaa)}) {
        if (!bitmap.IsOk()) continue;
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        icons.AddIcon(icon);
    }
    if (!icons.IsEmpty()) SetIcons(icons);
}

wxArrayString KelvorROMainDialog::EnumerateSerialPorts() const {
    return ListSerialPorts(ComPortMap(settingsPath));
}

wxString KelvorROMainDialog::ComposeVersionLabel(const wxString& versionText) const {
    // The leading :: reaches the free function; without it the method would call itself without
    // end.
    return ::ComposeVersionLabel(versionText);
}

void KelvorROMainDialog::LoadSettings() {
    const ShellSettings settings = ReadSettingsFile(settingsPath);
    settlementEnabled = settings.settlementEnabled;
    extendedHeader = settings.extendedHeader;
    const RememberedSettings remembered = ReadRememberedSettings(settingsPath);
    previewZoom = remembered.previewZoom;
    // A remembered folder that is gone, such as one on a removed drive, is ignored.
    if (!remembered.saveFolder.empty() && wxDirExists(remembered.saveFolder))
        reportFolder = remembered.saveFolder;
}

bool KelvorROMainDialog::IsAddressValid() const { return IsIPv4HostValid(ipText->GetValue()); }

void KelvorROMainDialog::BuildConnectionParams(DeviceDescriptor& descriptor) const {
    // Any other connection leaves connectionParams as the catalog gave them.
    if (descriptor.connection == L"RS232") {
        SerialSelection serial;
        serial.port = portChoice->GetStringSelection();
        serial.speed = speedChoice->GetStringSelection();
        serial.dataBits = dataBitsChoice->GetStringSelection();
        serial.parityIndex = parityChoice->GetSelection();
        serial.stopBits = stopBitsChoice->GetStringSelection();
        serial.flowIndex = flowChoice->GetSelection();
        descriptor.connectionParams = ComposeSerialParams(serial);
    } else if (descriptor.connection == L"TCP/IP") {
        descriptor.connectionParams = ComposeTcpParams(ipText->GetValue(), tcpPortSpin->GetValue());
    }
}

// Reads the controls and the reader without changing them. Without a reader its fields are false
// and 0.
ControlInputs KelvorROMainDialog::CollectControlInputs() const {
    ControlInputs in;
    in.devices = &deviceCatalog.availableDevices;
    in.deviceName = deviceChoice->GetStringSelection();
    in.currentConnection = connectionChoice->GetStringSelection();
    in.reportKind = reportKindRadio->GetSelection();
    in.dataState = dataState;
    in.settlementEnabled = settlementEnabled;
    in.hasReader = reader != nullptr;
    in.readerHasSettlement = reader && reader->HasSettlementReport();
    in.lastReportNumber = reader ? reader->GetLastReportNumber() : 0;
    return in;
}

void KelvorROMainDialog::ApplyControlStates(const ControlStates& s) {
    switch (s.settlementItem) {
        case SettlementItem::Hidden: SetEnabled(reportKindRadio, kReportSettlement, false, false); break;
        case SettlementItem::Enabled: SetEnabled(reportKindRadio, kReportSettlement, true, true); break;
        case SettlementItem::Disabled: SetEnabled(reportKindRadio, kReportSettlement, false, true); break;
    }
    if (reportKindRadio->GetSelection() != s.reportKind) reportKindRadio->SetSelection(s.reportKind);
    reportPanel->Enable(s.reportPanel);
    outputPanel->Enable(s.outputPanel);
    datesPanel->Enable(s.datesPanel);
    numbersPanel->Enable(s.numbersPanel);
    detailedCheck->Enable(s.detailedCheck);

    // Set replaces the items and drops the selection, so the index is applied again afterwards.
    connectionChoice->Set(s.connections);
    if (s.connectionIndex >= 0) connectionChoice->SetSelection(s.connectionIndex);
    if (s.protocolMatched) protocolText->ChangeValue(s.protocolText);

    serialPanel->Enable(s.serialPanel);
    tcpPanel->Enable(s.tcpPanel);
    // Each refresh on a serial connection puts stop bits back to 1, and data bits to 8 where the
    // device allows nothing else.
    if (s.serialPanel) {
        parityChoice->Enable();
        flowChoice->Enable();
        stopBitsChoice->Enable(s.stopBitsEnabled);
        stopBitsChoice->SetStringSelection(L"1");
        dataBitsChoice->Enable(s.dataBitsEnabled);
        if (s.forceEightBits) dataBitsChoice->SetStringSelection(L"8");
    }
}

// Collecting, computing and applying are kept apart, so the rules in ComputeControlStates stay
// free of widgets. Call this after a change to a selection, the reader or dataState.
void KelvorROMainDialog::RefreshControls() { ApplyControlStates(ComputeControlStates(CollectControlInputs())); }

// The order matters: the catalog fills the device list, the settings decide whether the settlement
// item is shown, and the first refresh needs both.
void KelvorROMainDialog::OnInitDialog(wxInitDialogEvent& event) {
    for (const wxString& port : EnumerateSerialPorts()) portChoice->Append(port);
    if (!portChoice->IsEmpty()) portChoice->SetSelection(0);

    LoadCatalogOrExit();
    for (const wxString& name : deviceCatalog.BuildDeviceList()) deviceChoice->Append(name);
    if (deviceCatalog.brandText.empty()) deviceCatalog.brandText = L"KELVOR";
    SetTitle(deviceCatalog.brandText + L" RKT");
    versionLabel->SetLabel(ComposeVersionLabel(deviceCatalog.versionText));
    LoadSettings();
    if (deviceChoice->GetCount() > 0) deviceChoice->SetSelection(0);
    RefreshControls();
    // The user starts at the device choice, not at the first focusable
    // control GTK finds (the read-only protocol field).
    deviceChoice->SetFocus();
    // Runs again after the pending start-up events. The read button keeps the focus if
    // PresetConnection has put it there.
    CallAfter([this] {
        if (!readButton->HasFocus()) deviceChoice->SetFocus();
    });
    // The default handler moves the validators' values into the controls.
    event.Skip();
}

void KelvorROMainDialog::LoadCatalogOrExit() {
    if (catalogLoaded) return;
    // Nothing from the catalog is used before both files passed their checks;
    // caps.jz is not even looked at when devices.jz fails. An installed
    // program reads them from its installation, not the working directory.
    const CatalogLoad loaded = LoadSignedCatalog(deviceCatalog);
    if (loaded != CatalogLoad::Loaded)
        ShowFatalAndExit(CatalogFailureText(CatalogLoadMessage(loaded), MissingCatalogFile()),
                         CatalogExitCode(loaded));
    catalogLoaded = true;
}

// Selects a device, and a TCP address when a host is given, ahead of the user. Returns an empty
// text on success; a refusal text leaves the selections untouched.
wxString KelvorROMainDialog::PresetConnection(const wxString& device, const wxString& host, int port) {
    DeviceDescriptor found;
    wxString refusal;
    const wxString connection = host.empty() ? wxString() : wxString(L"TCP/IP");
    if (FindOfferedDevice(deviceCatalog, device, false, connection, found, refusal) != DeviceLookup::Found)
        return refusal;
    deviceChoice->SetStringSelection(device);
    // The first refresh fills the connection list for the new device, without which TCP/IP could
    // not be selected; the second turns on the address fields.
    RefreshControls();
    if (!host.empty()) {
        connectionChoice->SetStringSelection(connection);
        RefreshControls();
        ipText->ChangeValue(host);
        // The validator's variable changes along with both controls, so a later transfer does not
        // bring back the old port.
        portValue = port;
        tcpPortText->ChangeValue(wxString::Format(L"%d", port));
        tcpPortSpin->SetValue(port);
    }
    readButton->SetFocus();
    return wxString();
}

void KelvorROMainDialog::GlueSpinButton() {
    const wxRect text = tcpPortText->GetRect();
    // GTK cannot draw a spin button below its own minimum height.
    const int height = std::max(text.height, tcpPortSpin->GetBestSize().y);
    // GetRight is the last pixel inside, so a field at 100 and 50 wide ends at 149 and the button
    // starts at 152, two pixels clear.
    tcpPortSpin->SetSize(text.GetRight() + 1 + 2, text.y, wxDefaultCoord, height);
}

// Gives the client area its fixed size whatever the frame measures. With an outer width of 610, a
// client width of 600 and 640 wanted, the window becomes 650 wide.
void KelvorROMainDialog::KeepClientSize() {
    const wxSize client = GetClientSize();
    // A correct size returns here, which ends the round of size events that SetSize starts.
    if (client == FixedClientSize() || client.x <= 0 || client.y <= 0) return;
    // The size limits count the frame: give them the frame the window
    // manager has drawn.
    const wxSize outer = GetSize() + FixedClientSize() - client;
    SetSizeHints(outer, outer);
    SetSize(outer);
}

void KelvorROMainDialog::PlaceOnScreen() {
    // The size is settled first, as the centring below works with the outer frame.
    KeepClientSize();
    const int index = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    const wxRect frame = GetScreenRect();
    // Move takes the terms of GetPosition, which may differ from the screen rectangle; the
    // difference is taken off at the end.
    const wxPoint frameOffset = frame.GetPosition() - GetPosition();
    // Centred, and never with a part off the work area (the top left corner
    // wins when the window is larger).
    int x = area.x + (area.width - frame.width) / 2;
    int y = area.y + (area.height - frame.height) / 2;
    // With a work area from 0 to 1000, a frame 400 wide goes to 300. One 1200 wide starts at -100,
    // drops to -200 and is raised to 0, so its left edge stays visible.
    x = std::max(area.x, std::min(x, area.GetRight() + 1 - frame.width));
    y = std::max(area.y, std::min(y, area.GetBottom() + 1 - frame.height));
    Move(wxPoint(x, y) - frameOffset);
}

void KelvorROMainDialog::OnSize(wxSizeEvent& event) {
    // Size changes cause a new placement while the timer runs; after that the window stays where
    // the user moves it.
    if (centredOnShow && placeTimer.IsRunning()) CallAfter([this] { PlaceOnScreen(); });
    Layout();
    tcpPanel->Layout();
    // Comes after both layouts, as they would move the spin button away from its field again.
    GlueSpinButton();
    // The event goes no further, so no default layout undoes the placing of the button.
    event.Skip(false);
}

void KelvorROMainDialog::OnDeviceChoice(wxCommandEvent&) { RefreshControls(); }

void KelvorROMainDialog::OnConnectionChoice(wxCommandEvent&) { RefreshControls(); }

void KelvorROMainDialog::OnReportKind(wxCommandEvent&) { RefreshControls(); }

void KelvorROMainDialog::OnPortText(wxCommandEvent&) {
    // Text that is no number (such as an empty field) leaves the spin button as it was.
    long value = 0;
    if (!tcpPortText->GetValue().ToLong(&value, 10)) return;
    // Out-of-range numbers go to the nearest limit: 70000 gives 65535 and 0 gives 1.
    tcpPortSpin->SetValue(int(std::clamp<long>(value, kMinTcpPort, kMaxTcpPort)));
}

void KelvorROMainDialog::OnPortSpin(wxSpinEvent&) {
    // ChangeValue raises no text event, so the two port handlers do not set each other off.
    tcpPortText->ChangeValue(wxString::Format(L"%d", tcpPortSpin->GetValue()));
}

void KelvorROMainDialog::OnCloseButton(wxCommandEvent&) { Close(false); }

void KelvorROMainDialog::OnClose(wxCloseEvent& event) {
    // The reader and its worker live on the stack of the read until it returns.
    if (readInProgress && event.CanVeto()) {
        event.Veto();
        return;
    }
    // A close that cannot be refused, such as at the end of the session, goes through without the
    // question.
    if (event.CanVeto() && !AskQuestion(this, TR("Czy zamknąć aplikację?"))) {
        event.Veto();
        return;
    }
    printData.reset();
    pageSetupData.reset();
    Destroy();
}

// Takes the first descriptor that matches both the device and the connection. With no match, out
// is left unchanged.
bool KelvorROMainDialog::FindSelectedDescriptor(DeviceDescriptor& out) const {
    const wxString device = deviceChoice->GetStringSelection();
    const wxString connection = connectionChoice->GetStringSelection();
    for (const DeviceDescriptor& d : deviceCatalog.availableDevices) {
        if (d.devName == device && d.connection == connection) {
            out = d;
            return true;
        }
    }
    return false;
}

// Needs a reader. Shows the reason for a mismatch itself, so callers just act on the result.
bool KelvorROMainDialog::CheckWorkMode(const DeviceDescriptor& d, bool fromFile) {
    const wxString refusal = WorkModeMismatch(d, reader->GetWorkMode(), fromFile);
    if (refusal.empty()) return true;
    ShowError(this, refusal);
    return false;
}

void KelvorROMainDialog::OnReadFromDevice(wxCommandEvent&) { ReadFromDevice(); }

namespace {
// One text after a read and after a load.
wxString DataReadText(const wxString& unique) {
    return TR("Dane odczytane, numer unikatowy: ") + unique + L".";
}
}  // namespace

// Asks before discarding when dataState says there is something to lose. A false result means the
// user declined and the reader, the state and the note are as before.
bool KelvorROMainDialog::DropReader(const wxString& question) {
    if (!reader) return true;
    if (dataState != 0 && !AskQuestion(this, question)) return false;
    dataState = 0;
    reader.reset();
    dataNoteLabel->SetLabel(wxString());
    return true;
}

// Also returns true when the selection matches no descriptor or no library follows from it;
// CreateSelectedReader reports a bad selection afterwards. A false result has already been
// explained to the user.
bool KelvorROMainDialog::ReadLibraryReady() {
    DeviceDescriptor descriptor;
    DriverLibrary library = DriverLibrary::Kelvor;
    if (!FindSelectedDescriptor(descriptor) ||
        !ReadLibraryOf(deviceCatalog.catalog, descriptor, library) || EnsureDriverLibrary(library))
        return true;
    ShowError(this, MissingDriverLibraryText(library));
    return false;
}

// Replaces the reader with a new one for the current selection, with fromFile 0 for a device and 1
// for a saved file. The numbers in the messages tell a missing descriptor (1) from a device that
// could not be created (2).
bool KelvorROMainDialog::CreateSelectedReader(int fromFile, DeviceDescriptor& descriptor) {
    if (!FindSelectedDescriptor(descriptor)) {
        ShowError(this, TR("Błąd wyboru urządzenia! (1)"));
        RefreshControls();
        return false;
    }
    reader = CreateDevice(deviceCatalog.catalog, descriptor, fromFile);
    if (!reader) {
        ShowError(this, TR("Błąd wyboru urządzenia! (2)"));
        RefreshControls();
        return false;
    }
    return true;
}

// Reads the selected device from start to finish: checks, giving up old data, the read, the
// comparison with an earlier read, saving, and preparing the report fields. Returns after Disable
// have to call Enable and RefreshControls, or the window would stay dead.
void KelvorROMainDialog::ReadFromDevice() {
    if (connectionChoice->GetStringSelection() == L"TCP/IP" && !IsAddressValid()) {
        ShowError(this, TR("Błąd w adresie IP"));
        return;
    }
    // Before the data held are given up for a read that cannot start.
    if (!ReadLibraryReady()) return;
    if (!DropReader(TR("Poprzez ponowny odczyt zostaną usunięte poprzednie dane z pamięci! "
                       "Czy kontynuować?")))
        return;
    DeviceDescriptor descriptor;
    if (!CreateSelectedReader(0, descriptor)) return;
    BuildConnectionParams(descriptor);

    // An interrupted read is kept with the data files and offered next time.
    reader->SetResume(saveDirectory, BaseDevice::ResumeMode::Ask);
    reader->SetFullRead(fullReadCheck->GetValue());
    // The report and its output went with the data: their sections look
    // off during the read, not only the disabled window.
    RefreshControls();
    // ReadDevice follows the worker in a nested event loop, so the window has to be disabled
    // against a second read or a change of selection.
    Disable();
    GuiReadMonitor monitor(this);
    readInProgress = true;
    const int result = reader->ReadDevice(monitor, descriptor);
    readInProgress = false;
    if (result != 0) {
        ShowError(this, ReadFailureText(reader->GetErrorText()));
        Enable();
        RefreshControls();
        return;
    }
    const wxString unique = reader->GetUniqueNumber();
    if (unique.empty()) {
        ShowError(this, TR("Błąd odczytu danych fiskalnych - błąd zawartości odczytanych danych."));
        Enable();
        RefreshControls();
        return;
    }
    // From here the data count as held, even if saving them fails.
    dataState = 1;
    ShowInformation(this, DataReadText(unique));

    if (reader->DataFileName() != unique) ShowInformation(this, UnsafeUniqueText(unique, reader->DataFileName()));
    // An earlier read of the device: the same past, replaced; another, kept.
    const EarlierOutcome earlier = WeighEarlier(*reader, saveDirectory, wxDateTime::Now());
    if (earlier.kind == EarlierOutcome::Kind::Same) ShowInformation(this, earlier.message);
    if (earlier.kind == EarlierOutcome::Kind::Changed) ShowWarning(this, earlier.message);
    const auto save = [&](int overwrite) {
        // The notice lives until the lambda returns, so it stays up while the save runs.
        const SavingNotice saving(this, EarlierPath(saveDirectory, earlier.saveName));
        return reader->SaveDataAs(saveDirectory, earlier.saveName, overwrite);
    };
    // Zero means saved, a positive result that a file is in the way, and a negative one a failed
    // save. Overwriting without a question is tried when WeighEarlier allows it; otherwise the
    // user decides, and a refusal leaves the old file and the partial read.
    int saved = save(earlier.replace ? 1 : 0);
    if (saved > 0 && AskQuestion(this, TR("Dane dla tego urządzenia są już zapisane, czy nadpisać?")))
        saved = save(1);
    // The interrupted read's file goes only once the data are on disk.
    if (saved == 0) reader->DropPartial();
    if (saved < 0)
        ShowError(this, wxString::Format(TR("Błąd zapisu danych fiskalnych (kod: %d), dane dostępne tylko "
                                            "w trakcie tej sesji"),
                                         saved));

    // Checked after saving, so a refused mode does not cost the data file. The reader then stays,
    // but dataState 0 keeps reports off.
    if (CheckWorkMode(descriptor, false)) {
        const int last = reader->GetLastReportNumber();
        if (last == 0)
            ShowInformation(this, TR("Odczytana pamięć fiskalna jest w trybie niefiskalnym. Wykonanie "
                                     "raportów nie jest możliwe."));
        numberFromText->ChangeValue(L"1");
        numberToText->ChangeValue(wxString::Format(L"%d", last));
        FollowDataDays();
    } else {
        dataState = 0;
    }
    Enable();
    RefreshControls();
}

void KelvorROMainDialog::OnLoadFromFile(wxCommandEvent&) {
    wxFileDialog chooser(this, TR("Wybierz plik do załadowania"), wxString(), wxString(),
                         TR("Pliki modułów (*.fm)|*.fm"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK) return;
    LoadFromFile(chooser.GetPath());
}

// Decides whether a data file may be loaded. A missing file is refused, a changed one needs the
// user's consent, and changed tells the caller to mark the data later.
bool KelvorROMainDialog::ConfirmDataFile(const wxString& dataPath, bool& changed) {
    const DataFileGate gate = InspectDataFile(dataPath);
    if (gate.outcome == DataFileGate::Missing) {
        ShowError(this, gate.text);
        return false;
    }
    changed = gate.outcome == DataFileGate::Changed;
    return !changed || AskQuestion(this, gate.text, false);
}

// Returns true when there was a refusal, after showing it and turning reports off; an empty text
// means nothing stands in the way.
bool KelvorROMainDialog::RefusedAsOtherKind(const wxString& refusal) {
    if (refusal.empty()) return false;
    ShowError(this, refusal);
    dataState = 0;
    RefreshControls();
    return true;
}

void KelvorROMainDialog::LoadFromFile(const wxString& path) {
    wxFileName data(path);
    // Whatever extension was given, the .fm file of the same name is loaded.
    data.SetExt(L"fm");
    bool changed = false;
    // Asked before DropReader, so a missing file or a refusal keeps the data already held.
    if (!ConfirmDataFile(data.GetFullPath(), changed)) return;
    if (!HasHeaderFile(data.GetFullPath()))
        ShowInformation(this, TR("Brak odpowiedniego pliku nagłówka dla wybranego modułu - nagłówek "
                                 "zostanie pusty."));
    if (!DropReader(TR("Odczyt z pliku usunie poprzednie dane z pamięci! Czy kontynuować?"))) return;
    DeviceDescriptor descriptor;
    if (!CreateSelectedReader(1, descriptor)) return;
    // The kind is judged twice: here from the file before it is loaded, and below from the loaded
    // data, which may show what the file alone did not.
    if (RefusedAsOtherKind(
            SavedKindRefusal(deviceCatalog.catalog, descriptor, InspectSavedData(data.GetFullPath()))))
        return;
    const int code = reader->LoadData(data.GetFullPath());
    if (code != 0) {
        ShowError(this, LoadFailureText(code, reader->GetErrorText()));
        RefreshControls();
        return;
    }
    if (RefusedAsOtherKind(
            DataKindRefusal(deviceCatalog.catalog, descriptor, *reader)))
        return;
    const wxString unique = reader->GetUniqueNumber();
    if (unique.empty()) {
        ShowError(this, TR("Błąd odczytu danych fiskalnych - błąd zawartości odczytanych danych."));
        RefreshControls();
        return;
    }
    ShowInformation(this, DataReadText(unique));
    // Every report made from these data rests on what the user agreed to.
    if (changed) dataNoteLabel->SetLabel(TR("Dane zmienione po zapisie"));
    // Unlike after a device read, dataState is raised to 1 only once the mode fits.
    if (CheckWorkMode(descriptor, true)) {
        dataState = 1;
        const int last = reader->GetLastReportNumber();
        numberFromText->ChangeValue(L"1");
        numberToText->ChangeValue(wxString::Format(L"%d", last));
        FollowDataDays();
        // With a last number of 0, ComputeControlStates keeps the report panel off although data
        // are held.
        if (last == 0)
            ShowInformation(this, TR("Odczytana pamięć fiskalna jest w trybie niefiskalnym. Wykonanie "
                                     "raportów nie jest możliwe."));
    } else {
        dataState = 0;
    }
    RefreshControls();
}

void KelvorROMainDialog::OnMakeReport(wxCommandEvent&) { MakeReport(); }

void KelvorROMainDialog::MakeReport() {
    if (!reader) return;
    ReportRequestForm form;
    form.kind = reportKindRadio->GetSelection();
    form.numberFromText = numberFromText->GetValue();
    form.numberToText = numberToText->GetValue();
    form.dateFrom = FMDateTime(dateFromPicker->GetDate());
    form.dateTo = FMDateTime(dateToPicker->GetDate());
    form.detailed = detailedCheck->GetValue();
    form.extendedHeader = extendedHeader ? 1 : 0;
    ReportParams params;
    wxString filledNumberTo;
    const wxString refused = BuildReportRequest(form, *reader, params, &filledNumberTo);
    // A number filled in for the user is shown even when the request is refused.
    if (!filledNumberTo.empty()) numberToText->ChangeValue(filledNumberTo);
    if (!refused.empty()) {
        ShowError(this, refused);
        DropReport();
        return;
    }
    // The run moves the range along; the export asks for the same range again.
    reportParams = params;
    if (reader->MakeReport(reportLines, params) != 0) {
        ShowError(this, TR("Błąd wykonania raportu: ") + reader->GetErrorText());
        DropReport();
    } else {
        documentLabel = DocumentLabel(params.documentTitle, reader->GetUniqueNumber());
        dataState = 2;
        // The report stands as computed; the user learns what it rests on.
        const wxString warning = PlausibilityWarning(deviceCatalog.catalog, reader->CatalogDescriptor(),
                                                     *reader);
        if (!warning.empty()) ShowWarning(this, warning);
        ShowInformation(this, TR("Raport przygotowany"));
    }
    RefreshControls();
}

void KelvorROMainDialog::DropReport() {
    // A refused or failed report leaves none on offer: the one before it
    // covered another range.
    reportLines.clear();
    documentLabel.clear();
    // State 0 stays 0, as no usable data are held.
    if (dataState == 2) dataState = 1;
    RefreshControls();
}

void KelvorROMainDialog::OnPreview(wxCommandEvent&) {
    KelvorROPreviewReport preview(this);
    preview.SetLines(reportLines);
    preview.ShowModal();
}

void KelvorROMainDialog::OnPrint(wxCommandEvent&) {
    const int zoom = previewZoom > 0 ? previewZoom : kDefaultPreviewZoom;
    // The callback stores a zoom chosen in the preview both for this session and in the settings
    // file.
    ShowPrintPreview(this, reportLines, *printData, *pageSetupData, documentLabel, zoom,
                     [this](int chosen) {
                         previewZoom = chosen;
                         RememberPreviewZoom(settingsPath, chosen);
                     });
}

void KelvorROMainDialog::OnSave(wxCommandEvent&) {
    // The folder last saved to, for this session and the next.
    wxFileDialog chooser(this, TR("Podaj nazwę pliku do zapisania"),
                         reportFolder.empty() ? saveDirectory : reportFolder, wxString(),
                         ReportFileFilters(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty()) return;
    const wxString saved = SaveReport(chooser.GetPath(), chooser.GetFilterIndex());
    // An empty path means nothing was saved, and the remembered folder stays as it was.
    if (saved.empty()) return;
    reportFolder = wxFileName(saved).GetPath();
    RememberSaveFolder(settingsPath, reportFolder);
}

// Saves the report and returns the path used, or an empty text when the user declined or the save
// failed. Exports are computed anew from the reader; other kinds write the lines already made.
wxString KelvorROMainDialog::SaveReport(const wxString& chosen, int filterIndex) {
    const wxString path = WithFilterExtension(chosen, filterIndex);
    // The dialog asked about the name as typed, not about the one with the extension.
    if (path != chosen && wxFileExists(path) &&
        !AskQuestion(this, wxString::Format(TR("Plik %s już istnieje. Czy zastąpić go?"), path)))
        return wxString();
    const ReportFileKind kind = SavedFileKind(path, filterIndex);
    SaveResult saved = SaveResult::Saved;
    if (IsExport(kind)) {
        DailyExport data;
        // A copy, because the run changes the range it is given and reportParams must serve
        // further exports.
        ReportParams params = reportParams;
        if (!reader || reader->MakeDailyExport(data, params) != 0) {
            const wxString why = reader ? reader->GetErrorText() : wxString();
            ShowError(this, TR("Błąd wykonania raportu: ") + why);
            return wxString();
        }
        const ExportFormat format =
            kind == ReportFileKind::Csv || kind == ReportFileKind::ByRateCsv ? ExportFormat::Csv
                                                                             : ExportFormat::Json;
        const DeviceExports device = {
            {reader->GetUniqueNumber(), reader->CatalogDescriptor().devName, std::move(data)}};
        saved = SaveExportFile(path, IsByRate(kind) ? ByRateExportBytes(device, format, false)
                                                    : DailyExportBytes(device, format));
    } else {
        saved = SaveReportFile(path, reportLines, documentLabel);
    }
    if (saved != SaveResult::Saved) {
        ShowError(this, SaveErrorText(saved, path));
        return wxString();
    }
    ShowInformation(this, wxString::Format(TR("Raport zapisano w pliku:\n%s"), path));
    return path;
}

void KelvorROMainDialog::OnPreviousMonth(wxCommandEvent&) { SelectPreviousMonth(FMDateTime::Now()); }

// Switches to a report by dates and fills in the month before today. datesChosen is set by hand
// because SetDate raises no change event, so a later read does not replace the month.
void KelvorROMainDialog::SelectPreviousMonth(const FMDateTime& today) {
    FMDateTime first, last;
    PreviousMonth(today, first, last);
    reportKindRadio->SetSelection(ReportRequestForm::kByDates);
    dateFromPicker->SetDate(DayOf(first));
    dateToPicker->SetDate(DayOf(last));
    datesChosen = true;
    RefreshControls();
}

// Fills the dates from the first to the last daily report in the data. Dates the user has chosen,
// a missing reader or data without daily reports leave the fields alone.
void KelvorROMainDialog::FollowDataDays() {
    FMDateTime first, last;
    if (datesChosen || !reader || !DailyReportDays(*reader, first, last)) return;
    dateFromPicker->SetDate(DayOf(first));
    dateToPicker->SetDate(DayOf(last));
}
