#pragma once
// The main dialog's behaviour over the layout of MainDialog: start-up checks
// of the catalog, the device and connection choices, and closing.
#include "catalog/device_catalog.h"
#include "devices/base_device.h"
#include "catalog/device_descriptor.h"
#include "control_states.h"
#include "main_dialog.h"

#include <wx/arrstr.h>
#include <wx/timer.h>

#include <memory>

class wxPrintData;
class wxPageSetupDialogData;

class KelvorROMainDialog : public MainDialog {
public:
    explicit KelvorROMainDialog(wxWindow* parent);
    ~KelvorROMainDialog() override;

    // The names of the serial ports that exist, "COM1" upwards.
    wxArrayString EnumerateSerialPorts() const;
    // Brings the choices, the parameter panels and the report and output
    // sections in line with the catalog, the selections and the data held.
    void RefreshControls();
    // Whether the text of the IP field names an IPv4 host.
    bool IsAddressValid() const;
    // Puts the user's connection settings into the descriptor's parameter string.
    void BuildConnectionParams(DeviceDescriptor& descriptor) const;
    // The version label text for a catalog version text.
    wxString ComposeVersionLabel(const wxString& versionText) const;
    // Reads config.ini into settlementEnabled and extendedHeader.
    void LoadSettings();

    // Verifies and loads the catalog once; a failure shows the fatal message
    // (naming a missing file) and ends the program. The program calls it
    // before the window is shown, so no half-built window stands behind it.
    void LoadCatalogOrExit();

    // The first offered entry with the selected device name and connection.
    bool FindSelectedDescriptor(DeviceDescriptor& out) const;
    // Shows the refusal and fails when the data's work mode does not fit d.
    bool CheckWorkMode(const DeviceDescriptor& d, bool fromFile);
    // "Odczytaj dane z urządzenia": the read, its questions, the saved file.
    void ReadFromDevice();
    // "Wczytaj dane z pliku" once a file was chosen.
    void LoadFromFile(const wxString& path);
    // "Wykonaj raport okresowy": validation, the report, the new state.
    void MakeReport();

    // "Zapis raportu" once a name and filter were chosen: the report as text
    // or PDF, its daily reports as CSV or JSON, or its figures per month and
    // rate ("Rozliczenie miesięczne" filters). The path written, or empty
    // after a refusal or an error (shown).
    wxString SaveReport(const wxString& chosen, int filterIndex);

    // The start options' choice: the device and, with a host, its TCP/IP
    // connection to host and port; the read button gets the focus. The
    // refusal when the catalog offers no such device or connection.
    wxString PresetConnection(const wxString& device, const wxString& host, int port);

    // "Poprzedni miesiąc": "Według dat" over the calendar month before today's.
    void SelectPreviousMonth(const FMDateTime& today);

    int DataState() const { return dataState; }
    const wxArrayString& ReportLines() const { return reportLines; }
    const wxString& DocumentLabelText() const { return documentLabel; }

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnSize(wxSizeEvent& event) override;
    void OnDeviceChoice(wxCommandEvent& event) override;
    void OnConnectionChoice(wxCommandEvent& event) override;
    void OnPortText(wxCommandEvent& event) override;
    void OnPortSpin(wxSpinEvent& event) override;
    void OnReportKind(wxCommandEvent& event) override;
    void OnReadFromDevice(wxCommandEvent& event) override;
    void OnLoadFromFile(wxCommandEvent& event) override;
    void OnMakeReport(wxCommandEvent& event) override;
    void OnPreview(wxCommandEvent& event) override;
    void OnPrint(wxCommandEvent& event) override;
    void OnSave(wxCommandEvent& event) override;
    void OnCloseButton(wxCommandEvent& event) override;
    void OnPreviousMonth(wxCommandEvent& event) override;

    int portValue = 1000;
    wxString saveDirectory;
    std::unique_ptr<wxPrintData> printData;
    std::unique_ptr<wxPageSetupDialogData> pageSetupData;
    bool settlementEnabled = false;
    bool extendedHeader = false;
    // The print preview's zoom last chosen (0: none) and the folder the save
    // dialog opens in, both kept in config.ini.
    int previewZoom = 0;
    wxString reportFolder;

    int dataState = 0;
    // The user set the report dates: new data no longer move them.
    bool datesChosen = false;
    std::unique_ptr<BaseDevice> reader;
    bool readInProgress = false;
    bool centredOnShow = false;
    bool catalogLoaded = false;
    // Placement follows frame changes this long after the first show.
    static constexpr int kPlacementSettleMs = 1500;
    wxTimer placeTimer;
    wxArrayString reportLines;
    wxString documentLabel;
    ReportParams reportParams;  // the request of the report last made

    // The catalog members (availableDevices, catalog, enabledClasses,
    // versionText, brandText) live in the catalog object.
    DeviceCatalog deviceCatalog;

    // config.ini beside the program file; also where [Porty] maps COM names.
    wxString settingsPath;

private:
    // Before a new read or load: drops the reader, asking first when its data
    // are in use. False: the user keeps them.
    bool DropReader(const wxString& question);
    // Before a load: the file exists and, when it differs from its integrity
    // record (changed), the user still wants it (default No). False: nothing loaded.
    bool ConfirmDataFile(const wxString& dataPath, bool& changed);
    // A load whose file or data belong to another kind of device: the
    // refusal shown and the report section off, as after a failed load.
    // False when there is no refusal.
    bool RefusedAsOtherKind(const wxString& refusal);
    // The driver library a read of the selected device needs is loaded;
    // false after the message that names it (the window stays usable).
    bool ReadLibraryReady();
    // A new reader for the selected device (fromFile as for CreateDevice);
    // false after the device-choice error.
    bool CreateSelectedReader(int fromFile, DeviceDescriptor& descriptor);
    void LoadIcons();
    // New data: the date fields span their daily reports, unless the user
    // has set the dates.
    void FollowDataDays();
    // Clears the report on offer after a refused or failed one.
    void DropReport();
    // The client area fixed whatever frame the window manager draws.
    void KeepClientSize();
    // Centred on the display it opens on, wholly inside its work area.
    void PlaceOnScreen();
    void GlueSpinButton();
    ControlInputs CollectControlInputs() const;
    void ApplyControlStates(const ControlStates& states);
};
