// "Odczytaj dane z urządzenia" when the driver library of the chosen device
// is not beside the program: a message that names it, and the window goes
// on. Data held stay, files load (they need no library), and a device read
// through a library that is there still reads. A program of its own: a
// library, once loaded, stays loaded for the process.
#include "devices/driver_library.h"
#include "devices/printer_devices.h"
#include "devices/record_file.h"
#include "support/emulator_harness.h"
#include "kelvorro_main_dialog.h"
#include "support/message_answers.h"
#include "support/device_samples.h"
#include "support/fm_image_builder.h"
#include "support/gui_pump.h"
#include "support/progress_watch.h"
#include "support/record_list_builder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

class LibraryDialog : public KelvorROMainDialog {
public:
    using KelvorROMainDialog::KelvorROMainDialog;
    using KelvorROMainDialog::saveDirectory;
    using MainDialog::connectionChoice;
    using MainDialog::deviceChoice;
    using MainDialog::ipText;
    using MainDialog::reportPanel;
    using MainDialog::tcpPortSpin;
};

}  // namespace

TEST(MissingDriverLibrary, ReadRefusedWindowStaysUsable) {
    // The program's folder without libkelvcs.so.
    TempDir bin, data;
    const wxString libraries = wxString::FromUTF8(bin.Path());
    ASSERT_TRUE(wxCopyFile(wxString::FromUTF8(KELVORRO_BIN_DIR "/libkelvor.so"),
                           wxString::FromUTF8(bin.File("libkelvor.so"))));
    SetDriverLibraryFolder(libraries);
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(KELVORRO_BIN_DIR)));  // the catalog
    MessageAnswers messages;
    auto* dialog = new LibraryDialog(nullptr);
    dialog->Show();
    Pump();
    dialog->saveDirectory = wxString::FromUTF8(data.Path());

    // A file of the device loads without its library.
    const FmImageBuilder b = SmallZentoEjMemory(3);
    DeviceDescriptor descriptor;
    descriptor.flags = b.flags();
    DevZentoEV saved(descriptor, 1);
    FMBlob blob;
    blob.Allocate(b.bytes().size());
    std::copy(b.bytes().begin(), b.bytes().end(), blob.data());
    saved.SetImage(std::move(blob));
    saved.SetHeaderText(L"SKLEP\n");
    ASSERT_EQ(0, saved.SaveData(wxString::FromUTF8(data.Path()), 0));
    dialog->deviceChoice->SetStringSelection(L"ZENTO EJ 1.01");
    dialog->RefreshControls();
    dialog->connectionChoice->SetStringSelection(L"TCP/IP");
    dialog->RefreshControls();
    dialog->ipText->ChangeValue(L"127.0.0.1");
    dialog->LoadFromFile(wxString::FromUTF8(data.File("ZEJ 00004242.fm")));
    ASSERT_EQ(dialog->DataState(), 1);

    // The read stops before it asks to drop those data.
    messages.shown.clear();
    dialog->ReadFromDevice();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, wxString::FromUTF8("Błąd"));
    EXPECT_EQ(messages.shown[0].text,
              wxString::FromUTF8("Nie można załadować biblioteki sterownika ") + libraries +
                  wxString::FromUTF8(
                      "/libkelvcs.so (brak pliku albo jego części). Odczyt z tego "
                      "urządzenia nie jest możliwy; dane z plików można nadal wczytywać."));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->IsEnabled());
    EXPECT_EQ(dialog->DataState(), 1);
    EXPECT_TRUE(dialog->reportPanel->IsEnabled());
    EXPECT_FALSE(DriverLibraryLoaded(DriverLibrary::Kelvcs));

    // A cash register goes through libkelvor.so, which is there: it reads,
    // and its progress counts the records.
    const FiscalRecordList records = SampleCashRecords();
    ASSERT_EQ(SaveRecordFile(wxString::FromUTF8(bin.Path()), kSampleCashUnique, 0, records,
                             wxString(), L"KapraEJ"),
              0);
    EmulatorProcess emu({"--listen", "127.0.0.1:0", "--records",
                         bin.File(wxString(kSampleCashUnique).utf8_string() + ".fm"), "--delay",
                         "1"});
    ASSERT_TRUE(emu.Ready());
    dialog->deviceChoice->SetStringSelection(L"KAPRA HS EJ 4.0x");
    dialog->RefreshControls();
    dialog->connectionChoice->SetStringSelection(L"TCP/IP");
    dialog->RefreshControls();
    dialog->ipText->ChangeValue(L"127.0.0.1");
    dialog->tcpPortSpin->SetValue(std::stoi(emu.Port()));
    messages.shown.clear();
    messages.Answer(wxID_YES);  // drop the file's data
    const std::vector<wxString> held =
        LabelsWhile(&KelvorROProgressDlg::heldText, [&] { dialog->ReadFromDevice(); });
    ASSERT_GE(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text,
              wxString(L"Dane odczytane, numer unikatowy: ") + kSampleCashUnique + L".");
    EXPECT_EQ(dialog->DataState(), 1);
    ASSERT_FALSE(held.empty());
    for (const wxString& h : held)
        EXPECT_TRUE(h.StartsWith(L"Odczytano ") && h.Contains(L" rekord")) << h;

    dialog->Destroy();
    Pump();
    wxSetWorkingDirectory(cwd);
}
