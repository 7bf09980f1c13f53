// "Odczytaj dane z urządzenia" under Xvfb: the progress dialog, the read of a
// "ZENTO EJ 1.01" from kelvor-emulator over TCP, and the questions, messages
// and states that follow it.
#include "devices/driver_library.h"
#include "gui_read_monitor.h"
#include "support/emulator_harness.h"
#include "kelvorro_main_dialog.h"
#include "support/message_answers.h"
#include "progress_dlg.h"
#include "support/device_growth.h"
#include "support/device_samples.h"
#include "support/fm_image_builder.h"

#include "support/gui_pump.h"
#include "support/progress_watch.h"
#include "support/scoped_env.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/spinbutt.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace {

class ReadDialog : public KelvorROMainDialog {
public:
    using KelvorROMainDialog::KelvorROMainDialog;
    using KelvorROMainDialog::saveDirectory;
    using MainDialog::connectionChoice;
    using MainDialog::deviceChoice;
    using MainDialog::fullReadCheck;
    using MainDialog::ipText;
    using MainDialog::numberToText;
    using MainDialog::outputPanel;
    using MainDialog::previewButton;
    using MainDialog::printButton;
    using MainDialog::reportPanel;
    using MainDialog::saveButton;
    using MainDialog::tcpPortSpin;
};

// A 1 MiB memory of a "ZENTO EJ 1.01"; with no daily report when `reports` is 0.
std::vector<uint8_t> Memory(int reports, const char* uniqueSlot = "XXZEJ 00004242") {
    return SmallZentoEjMemory(reports, {}, uniqueSlot).bytes();
}

class ReadCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDriverLibraryFolder(wxString::FromUTF8(KELVORRO_BIN_DIR));
        cwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(KELVORRO_BIN_DIR)));
        WriteBytes(dir.File("memory.bin"), Memory(3));
        WriteBytes(dir.File("empty.bin"), Memory(0));
        dialog = new ReadDialog(nullptr);
        dialog->Show();
        Pump();
        dialog->saveDirectory = wxString::FromUTF8(dir.Path());
        dialog->deviceChoice->SetStringSelection(L"ZENTO EJ 1.01");
        dialog->RefreshControls();
        dialog->connectionChoice->SetStringSelection(L"TCP/IP");
        dialog->RefreshControls();
        dialog->ipText->ChangeValue(L"127.0.0.1");
        messages.shown.clear();
    }
    void TearDown() override {
        dialog->Destroy();
        Pump();
        wxSetWorkingDirectory(cwd);
    }
    std::unique_ptr<EmulatorProcess> Serve(const char* image, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--image", dir.File(image), "--model", "8"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto emu = std::make_unique<EmulatorProcess>(args);
        EXPECT_TRUE(emu->Ready());
        dialog->tcpPortSpin->SetValue(std::stoi(emu->Port()));
        return emu;
    }
    std::vector<wxString> Texts() const {
        std::vector<wxString> texts;
        for (const ShownMessage& m : messages.shown) texts.push_back(m.text);
        return texts;
    }

    TempDir dir;
    ReadDialog* dialog = nullptr;
    wxString cwd;
    MessageAnswers messages;
};

// The phase the progress window showed at each sync of a file on this
// thread: the data file is synced while it is saved. (The worker syncs its
// partial file too, on its own thread.)
std::vector<wxString> g_phasesAtSync;

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (wxThread::IsMain()) {
        KelvorROProgressDlg* progress = ProgressShown();
        g_phasesAtSync.push_back(progress ? progress->phaseText->GetLabel() : wxString());
    }
    return real(fd);
}

namespace {

// "Anuluj" of the running read pressed, as the user does.
void PressCancel() {
    KelvorROProgressDlg* progress = ProgressShown();
    if (!progress) return;
    wxCommandEvent click(wxEVT_BUTTON, ProgressDlg::ID_CANCEL_BUTTON);
    click.SetEventObject(progress->cancelButton);
    progress->cancelButton->GetEventHandler()->ProcessEvent(click);
}

}  // namespace

TEST(ProgressDialog, LayoutAndCancelButton) {
    KelvorROProgressDlg dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), wxString::FromUTF8("Postęp"));
    EXPECT_EQ(dialog.GetClientSize().x, 502);
    EXPECT_GE(dialog.GetClientSize().y, 101);
    EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
    EXPECT_FALSE(dialog.HasFlag(wxSYSTEM_MENU));
    EXPECT_EQ(dialog.gauge->GetRange(), 100);
    EXPECT_EQ(dialog.cancelButton->GetId(), 1030);
    EXPECT_EQ(dialog.cancelButton->GetLabel(), L"Anuluj");
    EXPECT_LT(dialog.phaseText->GetPosition().y, dialog.gauge->GetPosition().y);
    EXPECT_LT(dialog.gauge->GetPosition().y, dialog.amountText->GetPosition().y);
    EXPECT_LT(dialog.noteText->GetPosition().y, dialog.cancelButton->GetPosition().y);
    EXPECT_LT(dialog.gauge->GetPosition().y, dialog.cancelButton->GetPosition().y);
    EXPECT_EQ(dialog.cancelPressed, 0);
    wxCommandEvent click(wxEVT_BUTTON, 1030);
    click.SetEventObject(dialog.cancelButton);
    dialog.cancelButton->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(dialog.cancelPressed, 1);
}

// A read, the saved file, a second read that asks first, and the overwrite
// question answered No: the file on disk stays as it was, without an error.
TEST_F(ReadCommandTest, ReadSaveAndReadAgain) {
    auto emu = Serve("memory.bin");
    dialog->ReadFromDevice();
    ASSERT_EQ(Texts(), std::vector<wxString>{L"Dane odczytane, numer unikatowy: ZEJ 00004242."});
    EXPECT_EQ(messages.shown[0].title, L"Informacja");
    EXPECT_EQ(dialog->DataState(), 1);
    EXPECT_TRUE(dialog->IsEnabled());
    EXPECT_TRUE(dialog->reportPanel->IsEnabled());
    EXPECT_EQ(dialog->numberToText->GetValue(), L"3");
    const wxString saved = wxFileName(wxString::FromUTF8(dir.Path()), L"ZEJ 00004242.fm").GetFullPath();
    ASSERT_TRUE(wxFileExists(saved));

    wxFFile(saved, L"wb").Write(wxString(L"kept"));
    messages.shown.clear();
    messages.Answer(wxID_YES);  // read again, dropping the data held
    messages.Answer(wxID_OK);   // unique number
    messages.Answer(wxID_NO);   // do not overwrite
    dialog->ReadFromDevice();
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(Texts()[0], wxString::FromUTF8("Poprzez ponowny odczyt zostaną usunięte poprzednie dane z "
                                             "pamięci! Czy kontynuować?"));
    EXPECT_EQ(Texts()[2], wxString::FromUTF8("Dane dla tego urządzenia są już zapisane, czy nadpisać?"));
    EXPECT_EQ(dialog->DataState(), 1);
    wxString content;
    wxFFile(saved, L"rb").ReadAll(&content);
    EXPECT_EQ(content, L"kept");
}

// The progress window tells how much of the memory is held while it is
// read, and "Zapis…" with the file while the data file is written.
TEST_F(ReadCommandTest, ProgressShowsTheBytesReadThenTheSave) {
    auto emu = Serve("memory.bin", {"--delay", "1"});
    g_phasesAtSync.clear();
    const std::vector<wxString> held =
        LabelsWhile(&KelvorROProgressDlg::heldText, [&] { dialog->ReadFromDevice(); });
    ASSERT_EQ(dialog->DataState(), 1) << (Texts().empty() ? wxString() : Texts().back());
    ASSERT_GE(held.size(), 2u);
    long previous = -1;
    for (const wxString& h : held) {
        if (h.StartsWith(L"Plik danych: ")) continue;
        long kib = -1;
        ASSERT_TRUE(h.StartsWith(L"Odczytano ") && h.EndsWith(L" KiB z 1024 KiB")) << h;
        ASSERT_TRUE(h.AfterFirst(L' ').BeforeFirst(L' ').ToLong(&kib)) << h;
        EXPECT_GT(kib, previous) << h;
        previous = kib;
    }
    ASSERT_FALSE(g_phasesAtSync.empty());
    for (const wxString& phase : g_phasesAtSync) EXPECT_EQ(phase, wxString::FromUTF8("Zapis…"));
    EXPECT_TRUE(!ProgressShown() || !ProgressShown()->IsShown());
}

// A read after a report: the report's section and its output buttons are
// off while it runs, in their own state and as GTK draws them.
TEST_F(ReadCommandTest, OutputButtonsLookOffDuringARead) {
    {
        auto emu = Serve("memory.bin");
        dialog->ReadFromDevice();
    }
    dialog->MakeReport();
    ASSERT_EQ(dialog->DataState(), 2);
    ASSERT_TRUE(dialog->outputPanel->IsThisEnabled());
    auto emu = Serve("memory.bin", {"--delay", "3"});
    dialog->fullReadCheck->SetValue(true);  // not the few blocks from the saved file
    messages.Answer(wxID_YES);              // drop the data held
    int seen = 0;
    wxTimer looker;
    looker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!ProgressShown() || !ProgressShown()->IsShown()) return;
        ++seen;
        EXPECT_FALSE(dialog->outputPanel->IsThisEnabled());
        EXPECT_FALSE(dialog->reportPanel->IsThisEnabled());
        for (wxWindow* button : {dialog->previewButton, dialog->printButton, dialog->saveButton}) {
            EXPECT_FALSE(button->IsEnabled());
            EXPECT_FALSE(gtk_widget_is_sensitive(static_cast<GtkWidget*>(button->GetHandle())));
        }
        PressCancel();
    });
    looker.Start(50);
    dialog->ReadFromDevice();
    looker.Stop();
    EXPECT_GT(seen, 0);
}

// The save's window by itself: the file named, "Anuluj" off, gone with the notice.
TEST_F(ReadCommandTest, SavingNoticeNamesTheFile) {
    {
        const SavingNotice saving(dialog, L"/dane/ZEJ 00004242.fm");
        KelvorROProgressDlg* progress = ProgressShown();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->IsShown());
        EXPECT_EQ(progress->phaseText->GetLabel(), wxString::FromUTF8("Zapis…"));
        EXPECT_EQ(progress->heldText->GetLabel(), L"Plik danych: /dane/ZEJ 00004242.fm");
        EXPECT_FALSE(progress->cancelButton->IsEnabled());
        EXPECT_EQ(progress->gauge->GetValue(), 100);
    }
    EXPECT_TRUE(!ProgressShown() || !ProgressShown()->IsShown());
}

// A failed read: one error with exactly one final period, no data state; the
// next read asks nothing first. A save into a folder that does not exist.
TEST_F(ReadCommandTest, FailedReadAndSaveError) {
    {
        auto emu = Serve("memory.bin", {"--printer-status", "1"});
        dialog->ReadFromDevice();
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(messages.shown[0].title, wxString::FromUTF8("Błąd"));
        EXPECT_EQ(Texts()[0], wxString::FromUTF8("Błąd odczytu danych fiskalnych.\nBłąd urządzenia: 1  - "
                                                 "drukarka w menu."));
        EXPECT_EQ(dialog->DataState(), 0);
        EXPECT_TRUE(dialog->IsEnabled());
        EXPECT_FALSE(dialog->reportPanel->IsEnabled());
    }
    messages.shown.clear();
    auto emu = Serve("memory.bin");
    dialog->saveDirectory = wxString::FromUTF8(dir.File("missing/folder"));
    dialog->ReadFromDevice();
    ASSERT_EQ(Texts().size(), 2u);  // no question about the data of the failed read
    EXPECT_TRUE(Texts()[1].StartsWith(wxString::FromUTF8("Błąd zapisu danych fiskalnych (kod: -")));
    EXPECT_TRUE(Texts()[1].EndsWith(wxString::FromUTF8("), dane dostępne tylko w trakcie tej sesji")));
    EXPECT_EQ(dialog->DataState(), 1);  // the data stay usable
}

// A unique number that is no file name: the data are saved under its safe
// form, which the user is told, and the partial file goes once they are.
TEST_F(ReadCommandTest, UnsafeUniqueNumberSavesUnderASafeName) {
    WriteBytes(dir.File("unsafe.bin"), Memory(3, "XX../ZEJ 1"));
    auto emu = Serve("unsafe.bin");
    dialog->ReadFromDevice();
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], L"Dane odczytane, numer unikatowy: ../ZEJ 1.");
    EXPECT_EQ(Texts()[1], wxString::FromUTF8("Numer unikatowy „../ZEJ 1” nie może być nazwą pliku; plik danych "
                                             "nosi nazwę _._ZEJ 1.fm"));
    EXPECT_TRUE(wxFileExists(wxFileName(wxString::FromUTF8(dir.Path()), L"_._ZEJ 1.fm").GetFullPath()));
    wxArrayString partials;
    wxDir::GetAllFiles(wxString::FromUTF8(dir.Path()), &partials, L".kelvorro-przerwany-*", wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_TRUE(partials.empty());
    EXPECT_EQ(dialog->DataState(), 1);
}

TEST_F(ReadCommandTest, MemoryWithoutDailyReports) {
    auto emu = Serve("empty.bin");
    dialog->ReadFromDevice();
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1], wxString::FromUTF8("Odczytana pamięć fiskalna jest w trybie niefiskalnym. Wykonanie "
                                             "raportów nie jest możliwe."));
    EXPECT_EQ(dialog->numberToText->GetValue(), L"0");
    EXPECT_FALSE(dialog->reportPanel->IsEnabled());
}

// "Anuluj" in the progress dialog, or its title bar's close box (which a
// window manager may show), reaches the worker while the read runs; the
// progress dialog stays until the read has ended. Closing the main dialog
// meanwhile is refused without a question.
TEST_F(ReadCommandTest, CancelButtonAndCloseBoxStopTheRead) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        messages.shown.clear();
        // Each cancelled read keeps its part for the next read in the folder.
        dialog->saveDirectory = wxString::FromUTF8(dir.File(closeBox ? "closed" : "cancelled"));
        wxFileName::Mkdir(dialog->saveDirectory);
        auto emu = Serve("memory.bin", {"--delay", "3"});
        bool progressShownAfterClose = false;
        wxString phase;
        wxTimer presser;
        presser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            dialog->Close(false);
            KelvorROProgressDlg* progress = ProgressShown();
            if (!progress) return;
            if (phase.empty()) phase = progress->phaseText->GetLabel();
            if (closeBox) {
                progress->Close(false);
                progressShownAfterClose = progress->IsShown();
                return;
            }
            PressCancel();
        });
        presser.Start(300);
        dialog->ReadFromDevice();
        presser.Stop();
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0],
                  wxString::FromUTF8("Błąd odczytu danych fiskalnych.\nPrzerwano na życzenie użytkownika."));
        EXPECT_EQ(dialog->DataState(), 0);
        EXPECT_TRUE(dialog->IsEnabled());
        EXPECT_TRUE(progressShownAfterClose || !closeBox);
        EXPECT_TRUE(phase == wxString::FromUTF8("Łączenie…") || phase == wxString::FromUTF8("Odczyt pamięci…"))
            << phase;
    }
}

TEST_F(ReadCommandTest, BadAddressStopsBeforeAnyReader) {
    dialog->ipText->ChangeValue(L"999.1.1.1");
    dialog->ReadFromDevice();
    EXPECT_EQ(Texts(), std::vector<wxString>{wxString::FromUTF8("Błąd w adresie IP")});
}

// A read stopped with "Anuluj" is offered again: "Tak" continues it (the
// device then goes away for good before a full read could end), "Nie" reads
// afresh; both end with the device's data and no partial file left.
TEST_F(ReadCommandTest, InterruptedReadIsOfferedAgain) {
    const ScopedEnv reconnect("KELVORRO_RECONNECT_MS", kShortReconnectMs);
    auto partials = [this] {
        wxArrayString found;
        wxDir::GetAllFiles(wxString::FromUTF8(dir.Path()), &found, L".kelvorro-przerwany-*", wxDIR_FILES | wxDIR_HIDDEN);
        return found.size();
    };
    for (bool resume : {true, false}) {
        SCOPED_TRACE(resume ? "Tak" : "Nie");
        {
            auto slow = Serve("memory.bin", {"--delay", "3"});
            wxTimer presser;
            presser.Bind(wxEVT_TIMER, [](wxTimerEvent&) { PressCancel(); });
            presser.Start(1000);
            dialog->ReadFromDevice();
            presser.Stop();
        }
        ASSERT_EQ(partials(), 1u);
        messages.shown.clear();
        auto emu = Serve("memory.bin", resume ? std::vector<std::string>{"--gone-after", "4000"}
                                              : std::vector<std::string>{});
        messages.Answer(resume ? wxID_YES : wxID_NO);
        messages.Answer(wxID_OK);
        dialog->ReadFromDevice();
        ASSERT_EQ(Texts().size(), 2u);
        EXPECT_TRUE(Texts()[0].StartsWith(wxString::FromUTF8("Znaleziono przerwany odczyt tego urządzenia (")));
        EXPECT_TRUE(Texts()[0].EndsWith(wxString::FromUTF8(" %). Kontynuować odczyt?")));
        EXPECT_EQ(Texts()[1], L"Dane odczytane, numer unikatowy: ZEJ 00004242.");
        EXPECT_EQ(dialog->numberToText->GetValue(), L"3");
        EXPECT_EQ(partials(), 0u);
        // The next round: drop the data held, and no saved file to ask about.
        messages.Answer(wxID_YES);
        wxRemoveFile(wxFileName(wxString::FromUTF8(dir.Path()), L"ZEJ 00004242.fm").GetFullPath());
    }
}

// A device read before: the progress dialog shows the incremental note and
// the read ends saying how much of the past it sampled; "Pełny odczyt" reads
// with no note and ends "Pamięć zgodna z odczytem z …"; a device whose past changed gives the warning with the report that
// differs, and the earlier file stays beside the new one.
TEST_F(ReadCommandTest, IncrementalNoteAndDifferenceWarning) {
    const uint32_t flags = FLAG_FM_1MEG | FLAG_DATA_STARTSTOP | FLAG_HOMOL_2015;
    auto grow = [&](const Growth& g) {
        const std::vector<uint8_t> bytes = GrowingPrinterMemory(0x100000, flags, "ZEJ 00004242", g);
        WriteBytes(dir.File("grown.bin"), bytes);
    };
    // The labels the progress dialog's note line showed during one read.
    auto readShowingNotes = [&] {
        return LabelsWhile(&KelvorROProgressDlg::noteText, [&] { dialog->ReadFromDevice(); });
    };
    const wxString today = wxDateTime::Now().Format(L"%d.%m.%Y");
    const wxString saved =
        wxFileName(wxString::FromUTF8(dir.Path()), L"ZEJ 00004242.fm").GetFullPath();

    grow({3, 0, false, 0, 0});
    {
        auto emu = Serve("grown.bin");
        EXPECT_TRUE(readShowingNotes().empty());
    }
    ASSERT_TRUE(wxFileExists(saved));

    grow({3, 20, true, 0, 0});
    messages.shown.clear();
    messages.Answer(wxID_YES);  // drop the data held
    {
        auto emu = Serve("grown.bin", {"--delay", "60"});
        const std::vector<wxString> notes = readShowingNotes();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_TRUE(notes[0].StartsWith(L"Odczyt przyrostowy: ")) << notes[0];
        EXPECT_TRUE(notes[0].EndsWith(wxString::FromUTF8(" % pamięci z poprzedniego odczytu (") +
                                      today + L")"));
    }
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(messages.shown[2].title, L"Informacja");
    EXPECT_TRUE(Texts()[2].StartsWith(wxString::FromUTF8("Przeszłość sprawdzona wyrywkowo: ")))
        << Texts()[2];
    EXPECT_EQ(dialog->numberToText->GetValue(), L"23");

    dialog->fullReadCheck->SetValue(true);
    messages.shown.clear();
    messages.Answer(wxID_YES);
    {
        auto emu = Serve("grown.bin", {"--delay", "1"});
        EXPECT_TRUE(readShowingNotes().empty());
    }
    EXPECT_EQ(Texts().back(), wxString::FromUTF8("Pamięć zgodna z odczytem z ") + today);
    dialog->fullReadCheck->SetValue(false);

    wxFFile before(saved, L"rb");
    wxString kept;
    before.ReadAll(&kept, wxConvISO8859_1);
    before.Close();
    grow({3, 20, true, 2, 777});
    messages.shown.clear();
    messages.Answer(wxID_YES);
    {
        auto emu = Serve("grown.bin");
        readShowingNotes();
    }
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(messages.shown[2].title, wxString::FromUTF8("Ostrzeżenie"));
    EXPECT_TRUE(Texts()[2].StartsWith(
        wxString::FromUTF8("Zawartość pamięci fiskalnej różni się od odczytu z ") + today))
        << Texts()[2];
    EXPECT_NE(Texts()[2].Find(wxString::FromUTF8("Raport dobowy nr 2 z ")), wxNOT_FOUND)
        << Texts()[2];
    EXPECT_NE(Texts()[2].Find(saved), wxNOT_FOUND);
    wxString after;
    wxFFile(saved, L"rb").ReadAll(&after, wxConvISO8859_1);
    EXPECT_EQ(after, kept);
    wxArrayString beside;
    wxDir::GetAllFiles(wxString::FromUTF8(dir.Path()), &beside, L"ZEJ 00004242-*.fm", wxDIR_FILES);
    EXPECT_EQ(beside.size(), 1u);
}
