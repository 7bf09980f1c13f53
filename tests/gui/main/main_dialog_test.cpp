// The main dialog in-process under Xvfb: layout, control state, the TCP port
// pair, the connection string, settings and closing.
#include "connection_params.h"
#include "core/ui_text.h"
#include "date_field.h"
#include "kelvorro_main_dialog.h"
#include "language.h"
#include "support/message_answers.h"
#include "messages.h"
#include "version_label.h"

#include "support/gui_pump.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/combo.h>
#include <wx/calctrl.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/frame.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <functional>
#include <memory>

namespace {

// Only compares the pointer with wxWidgets' list of top-level windows and never follows it, so it
// can be asked about a dialog that has already been deleted. A null pointer gives false.
bool IsTopLevel(wxWindow* w) { return wxTopLevelWindows.Find(w) != nullptr; }

// Opens the dialog's members to the tests.
class TestDialog : public KelvorROMainDialog {
public:
    using KelvorROMainDialog::KelvorROMainDialog;
    using KelvorROMainDialog::deviceCatalog;
    using KelvorROMainDialog::dataState;
    using KelvorROMainDialog::extendedHeader;
    using KelvorROMainDialog::pageSetupData;
    using KelvorROMainDialog::portValue;
    using KelvorROMainDialog::printData;
    using KelvorROMainDialog::reportLines;
    using KelvorROMainDialog::settingsPath;
    using KelvorROMainDialog::settlementEnabled;
    using MainDialog::closeButton;
    using MainDialog::connectionChoice;
    using MainDialog::dataBitsChoice;
    using MainDialog::datesPanel;
    using MainDialog::detailedCheck;
    using MainDialog::deviceChoice;
    using MainDialog::flowChoice;
    using MainDialog::ipText;
    using MainDialog::loadButton;
    using MainDialog::numbersPanel;
    using MainDialog::outputPanel;
    using MainDialog::parityChoice;
    using MainDialog::portChoice;
    using MainDialog::previewButton;
    using MainDialog::printButton;
    using MainDialog::protocolText;
    using MainDialog::readButton;
    using MainDialog::reportButton;
    using MainDialog::reportKindRadio;
    using MainDialog::reportPanel;
    using MainDialog::saveButton;
    using MainDialog::serialPanel;
    using MainDialog::speedChoice;
    using MainDialog::stopBitsChoice;
    using MainDialog::tcpPanel;
    using MainDialog::tcpPortSpin;
    using MainDialog::tcpPortText;
    using MainDialog::versionLabel;

    // SetStringSelection changes the selection but sends no event, so the wxEVT_CHOICE a user's
    // click would cause is built by hand. ProcessEvent runs the dialog's handlers before it
    // returns, and a test can check their effect on the next line. The text must be an item of the
    // list; otherwise the selection stays and the event carries the old index.
    void Select(wxChoice* choice, const wxString& text) {
        choice->SetStringSelection(text);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetString(text);
        event.SetInt(choice->GetSelection());
        choice->GetEventHandler()->ProcessEvent(event);
    }
    // As in Select: setting a radio box from code sends no event, so the handlers that switch the
    // panels run only because of the event sent here.
    void SelectReportKind(int kind) {
        reportKindRadio->SetSelection(kind);
        wxCommandEvent event(wxEVT_RADIOBOX, reportKindRadio->GetId());
        event.SetEventObject(reportKindRadio);
        event.SetInt(kind);
        reportKindRadio->GetEventHandler()->ProcessEvent(event);
    }
    // Sets the button and then sends the wxEVT_SPIN an arrow click would cause. The dialog's
    // handler copies the position on to the port text, so SpinTo(4242) leaves "4242" there.
    void SpinTo(int value) {
        tcpPortSpin->SetValue(value);
        wxSpinEvent event(wxEVT_SPIN, tcpPortSpin->GetId());
        event.SetEventObject(tcpPortSpin);
        event.SetPosition(value);
        tcpPortSpin->GetEventHandler()->ProcessEvent(event);
    }
};

// Fills only the four fields the device tests depend on. connectionParams is left as the
// descriptor's constructor makes it.
DeviceDescriptor Device(const char* name, const char* connection, uint32_t flags, int32_t protocol) {
    DeviceDescriptor d;
    d.devName = wxString::FromUTF8(name);
    d.connection = wxString::FromUTF8(connection);
    d.flags = flags;
    d.protocol = protocol;
    return d;
}

// Gives each test a new dialog that is built but not yet shown. The first Show runs the
// initialisation, so a test either sets things up before it or never shows the dialog and works on
// the bare controls.
class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The signed catalog files lie beside the program.
        cwd = wxGetCwd();
        // If this fails, the test body is skipped but TearDown still runs. It copes, because
        // dialog is still null and IsTopLevel then answers false.
        ASSERT_TRUE(wxSetWorkingDirectory(KELVORRO_BIN_DIR));
        // Made on the heap because wxWidgets deletes top-level windows itself after Destroy.
        dialog = new TestDialog(nullptr);
        // Points the dialog at a private folder before anything is shown. The settings are read
        // during the initialisation, so setting the path after Show would come too late.
        settingsPath = dialog->settingsPath = settingsDir.WxFile("config.ini");
    }
    void TearDown() override {
        // A dialog closed by the test is gone already.
        if (IsTopLevel(dialog)) dialog->Destroy();
        // Destroy only queues a top-level window for deletion. Pumping lets the deletion happen
        // now, while the working directory and the settings folder are still in place.
        Pump();
        // The working directory belongs to the whole process, so it is put back for the tests that
        // follow.
        wxSetWorkingDirectory(cwd);
    }
    // A catalog of our own, in the order the catalog layer sorts it.
    void UseDevices() {
        // PELTA 1.04 appears twice, once for each connection, which is how a device with a choice
        // of connections is described. The flags differ so that the data bits and stop bits
        // controls are seen both locked and free.
        dialog->deviceCatalog.availableDevices = {
            Device("KAPRA 3.02", "RS232", FLAG_ALWAYS_8_BIT, PROTO_CASH),
            Device("PELTA 1.04", "RS232", FLAG_ENABLE_STOP_BITS, PROTO_SOLVAR),
            Device("PELTA 1.04", "TCP/IP", FLAG_ENABLE_STOP_BITS, PROTO_SOLVAR),
            Device("VIX EJ 1.01", "TCP/IP", 0, PROTO_KELVOR),
        };
        // Four descriptors but three names: a device with two connections is listed once. Append
        // neither selects an item nor sends an event, so a test must still call Select.
        for (const char* name : {"KAPRA 3.02", "PELTA 1.04", "VIX EJ 1.01"}) dialog->deviceChoice->Append(wxString::FromUTF8(name));
    }
    // Replaces the whole file, so keys from an earlier call are gone. The file is closed when f
    // goes out of scope, and the text is on disk before the dialog reads it.
    void WriteSettings(const char* text) {
        wxFFile f(settingsPath, L"wb");
        f.Write(text, strlen(text));
    }

    TempDir settingsDir;
    // Not owned here. After a test has closed the dialog the pointer may dangle, so it must go
    // through IsTopLevel before it is used.
    TestDialog* dialog = nullptr;
    wxString cwd;
    wxString settingsPath;
    // Constructed with the fixture, before SetUp makes the dialog. It records the questions asked
    // in shown and gives the answers queued with Answer, so no box waits for a person.
    MessageAnswers messages;
};

TEST_F(MainDialogTest, FixedSizeTitleAndIcons) {
    EXPECT_EQ(dialog->GetId(), 1000);
    EXPECT_EQ(dialog->GetTitle(), L"KELVOR RKT");
    EXPECT_EQ(dialog->GetMinSize(), wxSize(670, 570));
    EXPECT_EQ(dialog->GetMaxSize(), wxSize(670, 570));
    // Minimum and maximum are the same size, so a larger request is cut down and a smaller one is
    // raised, both to 670 by 570.
    dialog->SetSize(900, 800);
    EXPECT_EQ(dialog->GetSize(), wxSize(670, 570));
    dialog->SetSize(300, 200);
    EXPECT_EQ(dialog->GetSize(), wxSize(670, 570));
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog->HasFlag(wxMINIMIZE_BOX));
    EXPECT_EQ(dialog->GetIcons().GetIconCount(), 2u);
}

TEST_F(MainDialogTest, LabelsItemsAndIdentifiers) {
    // The dialog has not been shown here, so these are the labels it is built with. "MyLabel"
    // stays only until the initialisation writes the version text.
    const struct {
        wxWindow* control;
        int id;
        const char* label;
    } controls[] = {
        {dialog->readButton, 1014, "Odczytaj dane z urządzenia"},
        {dialog->loadButton, 1015, "Wczytaj dane z pliku"},
        {dialog->reportButton, 1016, "Wykonaj raport okresowy"},
        {dialog->reportKindRadio, 1017, "Wybór raportów"},
        {dialog->detailedCheck, 1018, "Raport szczegółowy"},
        {dialog->previewButton, 1025, "Podgląd raportu"},
        {dialog->printButton, 1026, "Wydruk raportu"},
        {dialog->saveButton, 1027, "Zapis raportu"},
        {dialog->closeButton, 1028, "Zamknij"},
        {dialog->versionLabel, 1029, "MyLabel"},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->GetId(), c.id) << c.label;
        // Mnemonic marks are stripped first, so a label may gain or lose its access key without
        // breaking the test.
        EXPECT_EQ(wxStripMenuCodes(c.control->GetLabel()), wxString::FromUTF8(c.label));
    }
    // The first three lists are empty because devices, connections and ports are filled in later.
    // The other lists have fixed items, and their order matters: other tests select by index.
    const struct {
        wxChoice* choice;
        int id;
        std::vector<const char*> items;
    } choices[] = {
        {dialog->deviceChoice, 1001, {}},
        {dialog->connectionChoice, 1002, {}},
        {dialog->portChoice, 1004, {}},
        {dialog->speedChoice, 1005, {"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"}},
        {dialog->dataBitsChoice, 1006, {"8", "7"}},
        {dialog->parityChoice, 1007, {"Brak", "Parz.", "Niep."}},
        {dialog->stopBitsChoice, 1008, {"1", "2"}},
        {dialog->flowChoice, 1009, {"RTS/CTS", "Brak", "XON/XOFF"}},
    };
    for (const auto& c : choices) {
        EXPECT_EQ(c.choice->GetId(), c.id);
        // Has to stop the test on a mismatch, since the loop below would otherwise ask for items
        // beyond the end of the list.
        ASSERT_EQ(c.choice->GetCount(), c.items.size()) << c.id;
        for (size_t i = 0; i < c.items.size(); ++i) EXPECT_EQ(c.choice->GetString(i), wxString::FromUTF8(c.items[i]));
        // A filled list starts on its first item, which makes the defaults 115200, 8, Brak, 1 and
        // RTS/CTS. An empty list has no selection.
        EXPECT_EQ(c.choice->GetSelection(), c.items.empty() ? wxNOT_FOUND : 0) << c.id;
    }
    ASSERT_EQ(dialog->reportKindRadio->GetCount(), 3u);
    EXPECT_EQ(dialog->reportKindRadio->GetString(0), PL("Według numerów"));
    EXPECT_EQ(dialog->reportKindRadio->GetString(1), PL("Według dat"));
    EXPECT_EQ(dialog->reportKindRadio->GetString(2), PL("Rozliczeniowy"));
    EXPECT_EQ(dialog->reportKindRadio->GetSelection(), 0);
    EXPECT_TRUE(dialog->detailedCheck->GetValue());
    EXPECT_EQ(dialog->ipText->GetValue(), L"192.168.168.168");
    EXPECT_EQ(dialog->tcpPortText->GetValue(), L"1000");
    // The text, the spin button and portValue hold the same port and must start out equal; the
    // range 1 to 65535 is what later limits a typed number.
    EXPECT_EQ(dialog->tcpPortSpin->GetValue(), 1000);
    EXPECT_EQ(dialog->tcpPortSpin->GetMin(), 1);
    EXPECT_EQ(dialog->tcpPortSpin->GetMax(), 65535);
    EXPECT_EQ(dialog->portValue, 1000);
    EXPECT_TRUE(dialog->protocolText->GetValue().empty());
    EXPECT_FALSE(dialog->protocolText->IsEditable());
    EXPECT_EQ(dialog->printData->GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(dialog->pageSetupData->GetMarginTopLeft(), wxPoint(15, 15));
    EXPECT_EQ(dialog->pageSetupData->GetMarginBottomRight(), wxPoint(15, 15));
    EXPECT_EQ(dialog->dataState, 0);
    EXPECT_TRUE(dialog->reportLines.empty());
}

// Every control gets at least the room it asks for and lies inside the
// dialog: nothing clipped, nothing pushed off the window.
TEST_F(MainDialogTest, NothingClippedOrOutside) {
    dialog->Show();  // fills the choices, the protocol and the version label
    Pump();
    const wxRect client(dialog->GetClientSize());
    // Walks down the window tree, carrying the parent's offset so that each child is compared in
    // the dialog's own coordinates. A std::function is used because the lambda has to call itself
    // by name.
    std::function<void(wxWindow*, wxPoint)> check = [&](wxWindow* parent, wxPoint origin) {
        for (wxWindow* child : parent->GetChildren()) {
            // GetPosition is relative to the parent. A child at (5, 5) in a panel whose client
            // area starts at (10, 20) is checked at (15, 25).
            const wxRect r(child->GetPosition() + origin, child->GetSize());
            const wxString what = wxString(child->GetClassInfo()->GetClassName()) + L" " + child->GetLabel();
            EXPECT_TRUE(client.Contains(r)) << what << " at " << r.x << "," << r.y << " " << r.width << "x"
                                            << r.height;
            if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxButton*>(child) ||
                dynamic_cast<wxCheckBox*>(child)) {
                const wxSize best = child->GetBestSize();
                EXPECT_GE(r.width, best.x) << what;
                EXPECT_GE(r.height, best.y) << what;
            }
            // The text extent covers the letters alone; GetSizeFromTextSize adds the borders and
            // padding of the control. Empty fields have nothing to clip and are skipped.
            if (auto* text = dynamic_cast<wxTextCtrl*>(child); text && !text->IsEmpty()) {
                EXPECT_GE(r.width, text->GetSizeFromTextSize(text->GetTextExtent(text->GetValue())).x)
                    << what << text->GetValue();
            }
            // Goes down into panels only. The inner windows of compound controls are left to the
            // toolkit.
            if (dynamic_cast<wxPanel*>(child)) check(child, r.GetPosition() + child->GetClientAreaOrigin());
        }
    };
    check(dialog, wxPoint());
}

TEST_F(MainDialogTest, SpinButtonGluedToThePortText) {
    dialog->Show();
    Pump();
    const wxRect text = dialog->tcpPortText->GetRect();
    const wxRect spin = dialog->tcpPortSpin->GetRect();
    // GetRight is the last pixel inside the rectangle, so the first free one is one further. A
    // text field at x 100 with width 50 has its right edge at 149, and the button belongs at 152,
    // after a gap of two pixels.
    EXPECT_EQ(spin.x, text.GetRight() + 1 + 2);
    EXPECT_EQ(spin.y, text.y);
    // The button is as tall as the text field, unless the toolkit asks for more height than that.
    EXPECT_EQ(spin.height, std::max(text.height, dialog->tcpPortSpin->GetBestSize().y));
}

TEST_F(MainDialogTest, PortTextAndSpinButtonKeptInStep) {
    // Unlike the choices, wxTextCtrl::SetValue does send a text event, so the dialog's handler
    // runs just as it does for typing.
    dialog->tcpPortText->SetValue(L"2000");
    EXPECT_EQ(dialog->tcpPortSpin->GetValue(), 2000);
    // A number above the range is limited to the spin button's maximum, so 70000 becomes 65535.
    dialog->tcpPortText->SetValue(L"70000");
    EXPECT_EQ(dialog->tcpPortSpin->GetValue(), 65535);
    dialog->tcpPortText->SetValue(L"");
    EXPECT_EQ(dialog->tcpPortSpin->GetValue(), 65535);  // no number: the spin button keeps its value
    // The text counts only as a whole: "12ab" is not read as 12, and the button keeps 65535.
    dialog->tcpPortText->SetValue(L"12ab");
    EXPECT_EQ(dialog->tcpPortSpin->GetValue(), 65535);
    dialog->SpinTo(4242);
    EXPECT_EQ(dialog->tcpPortText->GetValue(), L"4242");
}

TEST_F(MainDialogTest, ConnectionStringFromTheControls) {
    // The dialog is not shown, so the port list is still empty and the names can be chosen freely,
    // whatever ports the machine has.
    dialog->portChoice->Append(L"COM1");
    dialog->portChoice->Append(L"COM3");
    dialog->portChoice->SetSelection(0);
    DeviceDescriptor d;
    d.connection = L"RS232";
    dialog->BuildConnectionParams(d);
    // The other fields come from the default selections: Brak gives N and RTS/CTS gives H. The
    // comma at the end is part of the format.
    EXPECT_EQ(d.connectionParams, L"COM1,115200,8,N,1,H,");

    dialog->portChoice->SetSelection(1);
    dialog->speedChoice->SetStringSelection(L"9600");
    dialog->dataBitsChoice->SetSelection(1);
    dialog->parityChoice->SetSelection(2);
    dialog->stopBitsChoice->SetSelection(1);
    dialog->flowChoice->SetSelection(2);
    dialog->BuildConnectionParams(d);
    // Index 1 of the data bits is 7, index 2 of the parity is Niep., written O, index 1 of the
    // stop bits is 2, and index 2 of the flow control is XON/XOFF, written S.
    EXPECT_EQ(d.connectionParams, L"COM3,9600,7,O,2,S,");

    d.connection = L"TCP/IP";
    dialog->ipText->SetValue(L"10.0.0.7");
    // Going through the event brings the button, the text and the stored port to 9100 together
    // before the string is built.
    dialog->SpinTo(9100);
    dialog->BuildConnectionParams(d);
    EXPECT_EQ(d.connectionParams, L"10.0.0.7:9100");

    d.connection = L"USB";
    d.connectionParams = L"/dev/usb/lp0";
    dialog->BuildConnectionParams(d);
    EXPECT_EQ(d.connectionParams, L"/dev/usb/lp0");  // the catalog's value stays
}

TEST_F(MainDialogTest, AddressCheckReadsTheIpField) {
    EXPECT_TRUE(dialog->IsAddressValid());
    dialog->ipText->SetValue(L"");
    EXPECT_FALSE(dialog->IsAddressValid());
    // Four numbers with dots are not enough: 300 is beyond the 255 that fits in one part of an
    // address.
    dialog->ipText->SetValue(L"192.168.1.300");
    EXPECT_FALSE(dialog->IsAddressValid());
}

TEST_F(MainDialogTest, DeviceChoiceDrivesConnectionAndSerialControls) {
    UseDevices();
    // Starts away from the defaults, so that the return to "8" and "1" below can only come from
    // choosing the device.
    dialog->dataBitsChoice->SetSelection(1);  // "7"
    dialog->stopBitsChoice->SetSelection(1);  // "2"
    dialog->Select(dialog->deviceChoice, L"KAPRA 3.02");
    EXPECT_EQ(dialog->connectionChoice->GetStringSelection(), L"RS232");
    EXPECT_EQ(dialog->protocolText->GetValue(), L"Kasowy");
    EXPECT_TRUE(dialog->serialPanel->IsEnabled());
    EXPECT_FALSE(dialog->tcpPanel->IsEnabled());
    // KAPRA always uses 8 bits and lacks the stop bits flag. Both choices are therefore locked and
    // also set back, so a value left from another device cannot reach the connection string.
    EXPECT_FALSE(dialog->dataBitsChoice->IsEnabled());
    EXPECT_EQ(dialog->dataBitsChoice->GetStringSelection(), L"8");
    EXPECT_FALSE(dialog->stopBitsChoice->IsEnabled());
    EXPECT_EQ(dialog->stopBitsChoice->GetStringSelection(), L"1");

    // Both connections offered; RS232 kept from the device before.
    dialog->Select(dialog->deviceChoice, L"PELTA 1.04");
    ASSERT_EQ(dialog->connectionChoice->GetCount(), 2u);
    EXPECT_EQ(dialog->connectionChoice->GetStringSelection(), L"RS232");
    // PELTA has the opposite flags, so both controls are released again.
    EXPECT_TRUE(dialog->dataBitsChoice->IsEnabled());
    EXPECT_TRUE(dialog->stopBitsChoice->IsEnabled());

    dialog->Select(dialog->connectionChoice, L"TCP/IP");
    EXPECT_FALSE(dialog->serialPanel->IsEnabled());
    EXPECT_TRUE(dialog->tcpPanel->IsEnabled());

    // A TCP/IP-only device; then back to an RS232-only one.
    dialog->Select(dialog->deviceChoice, L"VIX EJ 1.01");
    EXPECT_EQ(dialog->connectionChoice->GetStringSelection(), L"TCP/IP");
    EXPECT_EQ(dialog->protocolText->GetValue(), L"Drukarkowy KELVOR");
    // TCP/IP was selected but this device does not offer it, so the choice falls back to the
    // connection the device does have.
    dialog->Select(dialog->deviceChoice, L"KAPRA 3.02");
    EXPECT_EQ(dialog->connectionChoice->GetStringSelection(), L"RS232");
    EXPECT_EQ(dialog->ipText->GetValue(), L"192.168.168.168");  // user's values untouched
}

TEST_F(MainDialogTest, ReportKindsAndTheSettlementItem) {
    UseDevices();
    dialog->Select(dialog->deviceChoice, L"KAPRA 3.02");
    EXPECT_FALSE(dialog->reportKindRadio->IsItemShown(2));  // config.ini does not ask for it
    EXPECT_FALSE(dialog->reportPanel->IsEnabled());         // no data yet
    EXPECT_FALSE(dialog->outputPanel->IsEnabled());

    dialog->SelectReportKind(1);
    // IsThisEnabled asks for the window's own state. The report panel is disabled while there is
    // no data, and IsEnabled would report false for anything inside it whichever kind is chosen.
    EXPECT_TRUE(dialog->datesPanel->IsThisEnabled());
    EXPECT_FALSE(dialog->numbersPanel->IsThisEnabled());
    EXPECT_TRUE(dialog->detailedCheck->IsThisEnabled());
    dialog->SelectReportKind(0);
    EXPECT_FALSE(dialog->datesPanel->IsThisEnabled());
    EXPECT_TRUE(dialog->numbersPanel->IsThisEnabled());

    dialog->settlementEnabled = true;
    // Setting the field changes nothing on screen by itself; RefreshControls carries it over to
    // the radio box.
    dialog->RefreshControls();
    EXPECT_TRUE(dialog->reportKindRadio->IsItemShown(2));
    EXPECT_FALSE(dialog->reportKindRadio->IsItemEnabled(2));  // no reader offers it yet
}

TEST_F(MainDialogTest, ReadyAfterInitialisation) {
    EXPECT_EQ(dialog->versionLabel->GetLabel(), L"MyLabel");
    dialog->Show();  // the initialisation runs when the dialog is first shown
    Pump();
    EXPECT_EQ(dialog->GetTitle(), dialog->deviceCatalog.brandText + L" RKT");
    EXPECT_EQ(dialog->versionLabel->GetLabel(), ComposeVersionLabel(dialog->deviceCatalog.versionText));
    EXPECT_TRUE(dialog->versionLabel->GetLabel().StartsWith(L"Wersja: "));

    // Each enabled device name once, in order, the first one selected.
    const auto& devices = dialog->deviceCatalog.availableDevices;
    ASSERT_FALSE(devices.empty());
    ASSERT_GT(dialog->deviceChoice->GetCount(), 0u);
    EXPECT_EQ(dialog->deviceChoice->GetSelection(), 0);
    EXPECT_EQ(dialog->deviceChoice->GetString(0), devices.front().devName);
    // Strictly less proves two things at once: the names are sorted, and none appears twice, since
    // a repeated name would compare equal.
    for (unsigned i = 1; i < dialog->deviceChoice->GetCount(); ++i)
        EXPECT_LT(dialog->deviceChoice->GetString(i - 1), dialog->deviceChoice->GetString(i));

    // The connection choice and protocol follow the first device.
    EXPECT_EQ(dialog->connectionChoice->GetStringSelection(), devices.front().connection);
    EXPECT_EQ(dialog->protocolText->GetValue(), ProtocolName(devices.front().protocol));
    // The ports depend on the machine the test runs on, so an empty list is accepted, and then
    // nothing may be selected.
    EXPECT_EQ(dialog->portChoice->GetSelection(), dialog->portChoice->IsEmpty() ? wxNOT_FOUND : 0);

    EXPECT_EQ(dialog->dataState, 0);
    EXPECT_FALSE(dialog->reportPanel->IsEnabled());
    EXPECT_FALSE(dialog->outputPanel->IsEnabled());
    EXPECT_FALSE(dialog->reportKindRadio->IsItemShown(2));
    EXPECT_EQ(dialog->tcpPortText->GetValue(), L"1000");
    // The whole start-up has to run without putting a message in front of the user.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainDialogTest, SettlementItemShownWhenConfigAsksForIt) {
    // Must be written before Show, because the file is read during the initialisation.
    WriteSettings("Rozliczeniowy=1\n");
    dialog->Show();
    Pump();
    EXPECT_TRUE(dialog->settlementEnabled);
    EXPECT_TRUE(dialog->reportKindRadio->IsItemShown(2));
    EXPECT_FALSE(dialog->reportKindRadio->IsItemEnabled(2));
}

TEST_F(MainDialogTest, SettingsReadFromTheSettingsPath) {
    // The value 2 does not switch the extended header on, while 1 below does.
    WriteSettings("Rozliczeniowy=1\nRozszerzonyNaglowek=2\n");
    dialog->LoadSettings();
    EXPECT_TRUE(dialog->settlementEnabled);
    EXPECT_FALSE(dialog->extendedHeader);
    // The settlement key is now absent. Loading again must put that setting back to off instead of
    // keeping the earlier value.
    WriteSettings("RozszerzonyNaglowek=1\n");
    dialog->LoadSettings();
    EXPECT_FALSE(dialog->settlementEnabled);
    EXPECT_TRUE(dialog->extendedHeader);
}

TEST_F(MainDialogTest, ClosingAnsweredNoKeepsEverything) {
    dialog->Show();
    // Gives the dialog a report and a state other than the starting one, so that a cleanup done
    // before the answer is known would show.
    dialog->reportLines.Add(L"RAPORT");
    dialog->dataState = 2;
    // Queued before Close, because the question is asked and answered inside that call.
    messages.Answer(wxID_NO);
    dialog->Close();
    Pump();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, L"Pytanie");
    EXPECT_EQ(messages.shown[0].text, PL("Czy zamknąć aplikację?"));
    // The mask picks out the bits that matter, so further style bits do not fail the test.
    EXPECT_EQ(messages.shown[0].style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
    // Stops the test here if the dialog is gone, since the lines below follow the pointer.
    ASSERT_TRUE(IsTopLevel(dialog));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->dataState, 2);
    EXPECT_EQ(dialog->reportLines.size(), 1u);
    EXPECT_NE(dialog->printData, nullptr);
    EXPECT_NE(dialog->pageSetupData, nullptr);
}

TEST_F(MainDialogTest, CloseButtonAnsweredYesDestroysTheDialog) {
    dialog->Show();
    messages.Answer(wxID_YES);
    wxCommandEvent click(wxEVT_BUTTON, dialog->closeButton->GetId());
    click.SetEventObject(dialog->closeButton);
    dialog->closeButton->GetEventHandler()->ProcessEvent(click);
    // The answer only queues the dialog for deletion; it leaves the list of top-level windows once
    // events have been pumped.
    Pump();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, PL("Czy zamknąć aplikację?"));
    EXPECT_FALSE(IsTopLevel(dialog));
}

// Writes what the screen shows of the window to a PNG.
bool SaveScreenshot(wxWindow* window, const wxString& path) {
    // Screen coordinates are needed because the source of the copy is the whole screen, not the
    // window.
    const wxRect rect = window->GetScreenRect();
    wxBitmap bitmap(rect.GetSize());
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    if (!memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y)) return false;
    // Takes the bitmap out of the memory DC before it is saved; wxWidgets wants a bitmap free of
    // any DC when it is used elsewhere.
    memory.SelectObject(wxNullBitmap);
    return bitmap.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// Centred on the screen once shown, whatever moved it before it was mapped.
TEST_F(MainDialogTest, ShownCentredOnTheScreen) {
    dialog->Move(0, 0);
    dialog->Show();
    Pump();
    const wxRect screen = wxGetClientDisplayRect();
    const wxRect window = dialog->GetScreenRect();
    // Equal gaps on both sides mean centred: on a screen 1280 wide, a window 670 wide has 305 on
    // each side. The tolerance applies to the difference of the gaps, so 4 allows a shift of 2
    // pixels, and 40 below allows 20.
    EXPECT_NEAR(window.GetLeft() - screen.GetLeft(), screen.GetRight() - window.GetRight(), 4);
    EXPECT_NEAR(window.GetTop() - screen.GetTop(), screen.GetBottom() - window.GetBottom(), 40);
}

// The picture is for a person to look at (labels, Polish letters); the run
// leaves it in the build tree as tests/main_dialog.png.
TEST_F(MainDialogTest, ScreenshotOfTheShownDialog) {
    UseDevices();
    dialog->Show();
    Pump();
    // Removes the picture of an earlier run, so that the check at the end proves this run wrote
    // one.
    if (wxFileName::FileExists(KELVORRO_SCREENSHOT)) wxRemoveFile(KELVORRO_SCREENSHOT);
    EXPECT_TRUE(SaveScreenshot(dialog, KELVORRO_SCREENSHOT));
    EXPECT_TRUE(wxFileName::FileExists(KELVORRO_SCREENSHOT));
}

TEST(Language, PolishCatalogWithoutAMessageBox) {
    MessageAnswers messages;
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(KELVORRO_BIN_DIR));
    std::unique_ptr<wxLocale> locale(CreateLocale(L"pl_PL"));
    // Has to stop the test on null, as the next line uses the pointer.
    ASSERT_NE(wxTranslations::Get(), nullptr);
    EXPECT_TRUE(wxTranslations::Get()->IsLoaded(L"kelvorro"));
    EXPECT_EQ(TR("Zamknij"), L"Zamknij");
    // As the application does: the old locale goes before the next is made,
    // or the next one keeps a pointer to it and restores it when it ends.
    locale.reset();
    locale.reset(CreateLocale(L"xx_NOWHERE"));  // unknown name: the system default
    wxSetWorkingDirectory(cwd);
    EXPECT_TRUE(messages.shown.empty());
}

// The program's Polish locale, with the system's pl_PL or without it
// (LOCPATH pointing nowhere, as on a desktop that has no pl_PL).
std::unique_ptr<wxLocale> PolishLocale(bool systemLocale) {
    // Stays alive until the function returns, so LOCPATH names an existing, empty folder while the
    // locale is made. setenv copies the string, so the temporary path may go at once.
    const TempDir nowhere;
    if (!systemLocale) setenv("LOCPATH", nowhere.Path().c_str(), 1);
    std::unique_ptr<wxLocale> locale(CreateLocale(L"pl_PL"));
    // The variable applies to the whole process; dropping it here keeps it from affecting locales
    // made later.
    unsetenv("LOCPATH");
    return locale;
}

// The toolkit's own texts are Polish too: the buttons of our questions, and
// with the system's Polish locale the date pickers' day-month-year order.
// Without that locale (LOCPATH pointing nowhere) the texts stay Polish.
TEST(Language, ToolkitTextsArePolishWithAndWithoutTheSystemLocale) {
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(KELVORRO_BIN_DIR));
    for (const bool systemLocale : {true, false}) {
        SCOPED_TRACE(systemLocale);
        // Declared inside the loop, so the locale of one pass is destroyed before the next pass
        // makes its own.
        std::unique_ptr<wxLocale> locale = PolishLocale(systemLocale);
        if (systemLocale) {
            ASSERT_TRUE(locale->IsOk()) << "pl_PL.UTF-8 missing: run scripts/install-deps";
        }
        // A new recorder for each pass, so exactly one question is expected each time.
        MessageAnswers messages;
        AskQuestion(nullptr, PL("Czy zamknąć?"));
        ASSERT_EQ(messages.shown.size(), 1u);
        // Mnemonic marks are GTK's underscores or wx's ampersands.
        const auto plain = [](wxString label) {
            // Turns "_Tak" into "Tak"; the line below does the same for "&Tak".
            label.Replace(PL("_"), wxString());
            return wxStripMenuCodes(label);
        };
        EXPECT_EQ(plain(messages.shown[0].yes), PL("Tak"));
        EXPECT_EQ(plain(messages.shown[0].no), PL("Nie"));
        if (systemLocale) {
            wxFrame frame(nullptr, wxID_ANY, PL("x"));
            // Day 15 cannot be a month, so the text shows clearly which order the picker uses. The
            // frame owns the picker and deletes it.
            auto* picker = new wxDatePickerCtrl(&frame, wxID_ANY, wxDateTime(15, wxDateTime::Dec, 2026));
            wxString shown;
            // The picker does not hand out its text directly, so the combo control among its
            // children is looked up. If there is none, shown stays empty and the comparison fails.
            for (wxWindow* child : picker->GetChildren())
                if (auto* combo = dynamic_cast<wxComboCtrl*>(child)) shown = combo->GetValue();
            EXPECT_EQ(shown, PL("15.12.2026"));
        }
    }
    wxSetWorkingDirectory(cwd);
}

// Our date fields show dd.mm.rrrr and start the week on Monday with the
// Polish locale and without it (LOCPATH pointing nowhere: "C", as on a
// desktop that has no pl_PL, where the toolkit's picker showed 12/15/26 and
// started on Sunday).
TEST(DateField, DayMonthYearAndMondayFirstWhateverTheLocale) {
    for (const bool systemLocale : {true, false}) {
        SCOPED_TRACE(systemLocale);
        std::unique_ptr<wxLocale> locale = PolishLocale(systemLocale);
        wxFrame frame(nullptr, wxID_ANY, PL("x"));
        auto* field = new DateField(&frame, wxID_ANY, wxDateTime(15, wxDateTime::Dec, 2026));
        EXPECT_EQ(field->GetValue(), PL("15.12.2026"));
        // The calendar is reached through the field's popup. The cast gives null if the popup
        // holds anything else, and the next line stops the test then.
        auto* calendar = dynamic_cast<wxCalendarCtrlBase*>(field->GetPopupControl()->GetControl());
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->HasFlag(wxCAL_MONDAY_FIRST));
        // A day and a month below ten check the leading zeros, and 1 February would read 02.01 if
        // the order were swapped.
        field->SetDate(wxDateTime(1, wxDateTime::Feb, 2024));
        EXPECT_EQ(field->GetValue(), PL("01.02.2024"));
    }
}

// Typed text: only a whole day.month.year is a date; the field keeps its last
// date while the text is anything else.
TEST(DateField, TypedText) {
    // Spaces around the text and missing zeros are accepted. The rejected ones are days that do
    // not exist (29 February outside a leap year, 31 April), slashes, a two-digit year, trailing
    // letters and empty text.
    const struct {
        const char* text;
        const char* iso;  // empty: not a date
    } cases[] = {
        {"31.03.2025", "2025-03-31"}, {" 1.2.2024 ", "2024-02-01"}, {"29.02.2024", "2024-02-29"},
        {"29.02.2023", ""},           {"31.04.2025", ""},          {"12/15/2026", ""},
        {"15.12.26", ""},             {"15.12.2026x", ""},         {"", ""},
    };
    for (const auto& c : cases) {
        wxDateTime parsed;
        const bool ok = DateField::ParseText(wxString::FromUTF8(c.text), parsed);
        EXPECT_EQ(ok, *c.iso != 0) << c.text;
        // parsed is looked at only after a success; nothing is expected of it otherwise.
        if (ok) {
            EXPECT_EQ(parsed.FormatISODate(), wxString::FromUTF8(c.iso)) << c.text;
        }
    }
    wxFrame frame(nullptr, wxID_ANY, PL("x"));
    auto* field = new DateField(&frame, wxID_ANY, wxDateTime(10, wxDateTime::Mar, 2024));
    int changes = 0;
    field->Bind(wxEVT_DATE_CHANGED, [&](wxDateEvent&) { ++changes; });
    // Half-typed text, as it stands between two key presses: the date stays at 10 March and no
    // change is reported.
    field->SetValue(L"05.0");
    EXPECT_EQ(field->GetDate().FormatISODate(), L"2024-03-10");
    field->SetValue(L"05.04.2024");
    EXPECT_EQ(field->GetDate().FormatISODate(), L"2024-04-05");
    // Two texts were set but one event arrived, so listeners hear of a whole new date and not of
    // the text on the way to it.
    EXPECT_EQ(changes, 1);
}

}  // namespace
