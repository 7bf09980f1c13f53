// The window's start options (kelvorro --device NAME --tcp HOST:PORT) as the
// dialog takes them: the choices made, or the refusal and nothing changed.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/spinbutt.h>
#include <wx/utils.h>

#include "kelvorro_main_dialog.h"
#include "support/message_answers.h"
#include "support/gui_pump.h"

namespace {

// The using declarations republish the dialog's controls as public members, so the tests can
// compare each control's state directly. The inherited constructors let it be built just like the
// real dialog.
class PresetDialog : public KelvorROMainDialog {
public:
    using KelvorROMainDialog::KelvorROMainDialog;
    using MainDialog::connectionChoice;
    using MainDialog::deviceChoice;
    using MainDialog::ipText;
    using MainDialog::readButton;
    using MainDialog::tcpPanel;
    using MainDialog::tcpPortSpin;
    using MainDialog::tcpPortText;
};

class PresetTest : public ::testing::Test {
protected:
    // The working directory is switched before the dialog is built, so relative paths opened
    // during construction resolve in KELVORRO_BIN_DIR.
    void SetUp() override {
        cwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(KELVORRO_BIN_DIR));
        dialog = new PresetDialog(nullptr);
        dialog->Show();
        Pump();
    }
    // Destroy() on a shown top-level window only queues its deletion. Pump() lets that deletion
    // run before the old working directory comes back and the next test builds its own dialog.
    void TearDown() override {
        dialog->Destroy();
        Pump();
        wxSetWorkingDirectory(cwd);
    }

    PresetDialog* dialog = nullptr;
    wxString cwd;
    MessageAnswers messages;
};

TEST_F(PresetTest, DeviceAndTcpConnectionChosen) {
    // An empty return value means the preset was accepted; a refusal comes back as the text to
    // show.
    ASSERT_EQ(L"", dialog->PresetConnection(L"ZENTO EJ 1.01", L"127.0.0.1", 6123));
    Pump();
    EXPECT_EQ(L"ZENTO EJ 1.01", dialog->deviceChoice->GetStringSelection());
    EXPECT_EQ(L"TCP/IP", dialog->connectionChoice->GetStringSelection());
    EXPECT_TRUE(dialog->tcpPanel->IsEnabled());
    EXPECT_EQ(L"127.0.0.1", dialog->ipText->GetValue());
    EXPECT_EQ(L"6123", dialog->tcpPortText->GetValue());
    EXPECT_EQ(6123, dialog->tcpPortSpin->GetValue());
    EXPECT_TRUE(dialog->IsAddressValid());
    DeviceDescriptor d;
    // The descriptor must be found first, since BuildConnectionParams() fills in connectionParams
    // on that same object.
    ASSERT_TRUE(dialog->FindSelectedDescriptor(d));
    dialog->BuildConnectionParams(d);
    EXPECT_EQ(L"127.0.0.1:6123", d.connectionParams);
    EXPECT_EQ(dialog->readButton, wxWindow::FindFocus());

    // A device alone keeps the catalog's first connection.
    ASSERT_EQ(L"", dialog->PresetConnection(L"ZENTO 1.03", wxString(), 0));
    // The empty host and port 0 ask for no TCP connection, so the TCP/IP choice left by the first
    // call gives way to RS232.
    EXPECT_EQ(L"RS232", dialog->connectionChoice->GetStringSelection());
}

TEST_F(PresetTest, RefusedChoicesChangeNothing) {
    const wxString first = dialog->deviceChoice->GetStringSelection();
    EXPECT_EQ(
        wxString::FromUTF8("\"ZENTO 1.03\" nie ma połączenia TCP/IP; dostępne połączenia: RS232."),
        dialog->PresetConnection(L"ZENTO 1.03", L"127.0.0.1", 6001));
    EXPECT_EQ(wxString::FromUTF8(
                  "Nieznana nazwa urządzenia \"zento ej\". Podobne: \"ZENTO EJ 1.01\", \"ZENTO\"."),
              dialog->PresetConnection(L"zento ej", L"127.0.0.1", 6001));
    EXPECT_EQ(first, dialog->deviceChoice->GetStringSelection());
    // Both refusals travel only through the return value; no message box opens.
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
