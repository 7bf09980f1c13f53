// The load and report commands of the main dialog under Xvfb: a saved printer
// memory loaded through the dialog, every refusal of the report section, and
// the states the dialog passes through.
#include "kelvorro_main_dialog.h"
#include "support/message_answers.h"
#include "support/device_samples.h"
#include "support/fm_image_builder.h"
#include "support/temp_dir.h"
#include "support/zento_data_file.h"

#include "support/gui_pump.h"

#include <gtest/gtest.h>
#include <wx/dateevt.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

class CommandDialog : public KelvorROMainDialog {
public:
    using KelvorROMainDialog::KelvorROMainDialog;
    using MainDialog::connectionChoice;
    using MainDialog::dateFromPicker;
    using MainDialog::dateToPicker;
    using MainDialog::detailedCheck;
    using MainDialog::dataNoteLabel;
    using MainDialog::deviceChoice;
    using MainDialog::numberFromText;
    using MainDialog::numberToText;
    using MainDialog::outputPanel;
    using MainDialog::previousMonthButton;
    using MainDialog::reportKindRadio;
    using MainDialog::reportPanel;
};

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(KELVORRO_BIN_DIR));
        dialog = new CommandDialog(nullptr);
        dialog->Show();
        Pump();
        dialog->deviceChoice->SetStringSelection(L"ZENTO EJ 1.01");
        dialog->RefreshControls();
        dialog->connectionChoice->SetStringSelection(L"RS232");
        messages.shown.clear();
    }
    void TearDown() override {
        dialog->Destroy();
        Pump();
        wxSetWorkingDirectory(cwd);
    }

    // A saved memory of a "ZENTO EJ 1.01" with three daily reports in March
    // 2024, in a file that names no device class: only its form tells it
    // from a cash register's.
    wxString SaveSample(bool withHeader = true) {
        const FmImageBuilder b =
            SmallZentoEjMemory(3, [](int, DailyReportRecord& d) { Cents12(d.sales[0], 12300); });
        const wxString path = SaveZentoEjDataFile(b.bytes(), folder, L"SKLEP\n", wxString());
        if (!withHeader) wxRemoveFile(wxFileName(folder, L"ZEJ 00004242.hdr").GetFullPath());
        return path;
    }

    wxString LastMessage() const {
        return messages.shown.empty() ? wxString() : messages.shown.back().text;
    }

    CommandDialog* dialog = nullptr;
    TempDir temp;
    const wxString folder = temp.WxPath();
    wxString cwd;
    MessageAnswers messages;
};

TEST_F(CommandsTest, LoadEnablesTheReportSection) {
    dialog->LoadFromFile(SaveSample(false));
    ASSERT_EQ(2u, messages.shown.size());
    EXPECT_EQ(wxString::FromUTF8("Brak odpowiedniego pliku nagłówka dla wybranego modułu - nagłówek "
                                 "zostanie pusty."),
              messages.shown[0].text);
    EXPECT_EQ(L"Dane odczytane, numer unikatowy: ZEJ 00004242.", messages.shown[1].text);
    EXPECT_EQ(L"Informacja", messages.shown[1].title);
    EXPECT_EQ(1, dialog->DataState());
    EXPECT_EQ(L"1", dialog->numberFromText->GetValue());
    EXPECT_EQ(L"3", dialog->numberToText->GetValue());
    EXPECT_TRUE(dialog->reportPanel->IsEnabled());
    EXPECT_FALSE(dialog->outputPanel->IsEnabled());

    // A damaged file: the error with its code, and no data to report on.
    const wxString bad = wxFileName(folder, L"bad.fm").GetFullPath();
    wxFFile(bad, L"wb").Write(wxString(L"not a memory image"));
    messages.Answer(wxID_OK);   // no header file beside it
    messages.Answer(wxID_YES);  // replace the data loaded before
    dialog->LoadFromFile(bad);
    EXPECT_TRUE(LastMessage().StartsWith(wxString::FromUTF8("Błąd odczytu danych fiskalnych (kod: ")));
    EXPECT_EQ(0, dialog->DataState());
    EXPECT_FALSE(dialog->reportPanel->IsEnabled());
}

TEST_F(CommandsTest, ReportValidationMessages) {
    dialog->LoadFromFile(SaveSample());
    ASSERT_EQ(1, dialog->DataState());
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"0", "2", "Niepoprawny numer początkowy raportu - musi być większy lub równy 1"},
        {"", "2", "Niepoprawny numer początkowy raportu - musi być całkowity i dodatni"},
        {"1a", "2", "Niepoprawny numer początkowy raportu - musi być całkowity i dodatni"},
        {"1", "x", "Niepoprawny numer końcowy raportu - musi być całkowity dodatni lub pole puste"},
        {"3", "2", "Numer końcowy raportu niższy niż numer początkowy"},
        {"2", "7", "Przekroczony numer końcowy raportu - maksymalny to 3"},
    };
    dialog->reportKindRadio->SetSelection(0);
    for (const auto& c : cases) {
        messages.shown.clear();
        dialog->numberFromText->ChangeValue(wxString::FromUTF8(c.from));
        dialog->numberToText->ChangeValue(wxString::FromUTF8(c.to));
        dialog->MakeReport();
        ASSERT_EQ(1u, messages.shown.size()) << c.from << "-" << c.to;
        EXPECT_EQ(wxString::FromUTF8("Błąd"), messages.shown[0].title);
        EXPECT_EQ(wxString::FromUTF8(c.message), messages.shown[0].text);
        EXPECT_EQ(1, dialog->DataState()) << "a refusal changes nothing";
    }

    dialog->reportKindRadio->SetSelection(1);
    dialog->dateFromPicker->SetDate(wxDateTime(10, wxDateTime::Mar, 2024));
    dialog->dateToPicker->SetDate(wxDateTime(9, wxDateTime::Mar, 2024));
    messages.shown.clear();
    dialog->MakeReport();
    EXPECT_EQ(wxString::FromUTF8("Data końcowa raportu wcześniejsza niż data początkowa"), LastMessage());
    dialog->dateFromPicker->SetDate(wxDateTime(1, wxDateTime::Feb, 2024));
    dialog->dateToPicker->SetDate(wxDateTime(29, wxDateTime::Feb, 2024));
    dialog->MakeReport();
    EXPECT_EQ(wxString::FromUTF8("Data końcowa raportu wcześniejsza niż data fiskalizacji"), LastMessage());
}

TEST_F(CommandsTest, ReportMadeThenFailed) {
    dialog->LoadFromFile(SaveSample());
    dialog->reportKindRadio->SetSelection(0);
    dialog->numberFromText->ChangeValue(L"2");
    dialog->numberToText->ChangeValue(L"   ");  // empty: up to the last report
    dialog->detailedCheck->SetValue(true);
    messages.shown.clear();
    dialog->MakeReport();
    EXPECT_EQ(L"Raport przygotowany", LastMessage());
    EXPECT_EQ(L"3", dialog->numberToText->GetValue());
    EXPECT_EQ(2, dialog->DataState());
    EXPECT_TRUE(dialog->outputPanel->IsEnabled());
    EXPECT_EQ(L"FISKALNY RAPORT OKRESOWY / ZEJ 00004242", dialog->DocumentLabelText());
    const size_t lines = dialog->ReportLines().size();
    EXPECT_GT(lines, 50u);

    // A refused request: the earlier report, of another range, is no longer
    // offered for preview, print or save.
    dialog->numberFromText->ChangeValue(L"3");
    dialog->numberToText->ChangeValue(L"2");
    dialog->MakeReport();
    EXPECT_EQ(wxString::FromUTF8("Numer końcowy raportu niższy niż numer początkowy"), LastMessage());
    EXPECT_EQ(1, dialog->DataState());
    EXPECT_TRUE(dialog->ReportLines().empty());
    EXPECT_TRUE(dialog->DocumentLabelText().empty());
    EXPECT_FALSE(dialog->outputPanel->IsEnabled());
    dialog->numberFromText->ChangeValue(L"2");
    dialog->numberToText->ChangeValue(L"3");
    dialog->MakeReport();
    ASSERT_EQ(2, dialog->DataState());

    // No data in the period: the error, the earlier report dropped, output off.
    dialog->reportKindRadio->SetSelection(1);
    dialog->dateFromPicker->SetDate(wxDateTime(1, wxDateTime::Jan, 2025));
    dialog->dateToPicker->SetDate(wxDateTime(31, wxDateTime::Jan, 2025));
    dialog->MakeReport();
    EXPECT_EQ(wxString::FromUTF8("Błąd wykonania raportu: Brak danych w podanym okresie."), LastMessage());
    EXPECT_EQ(1, dialog->DataState());
    EXPECT_TRUE(dialog->ReportLines().empty());
    EXPECT_FALSE(dialog->outputPanel->IsEnabled());
}

// A cash register: its record file loads through the same command and gives
// the reviewed report.
TEST_F(CommandsTest, CashRegisterRecordFile) {
    dialog->deviceChoice->SetStringSelection(L"KAPRA HS EJ 4.0x");
    dialog->RefreshControls();
    dialog->LoadFromFile(wxString::FromUTF8(SAMPLES_DIR "/ABC 12345678.fm"));
    EXPECT_EQ(L"Dane odczytane, numer unikatowy: ABC 12345678.", LastMessage());
    ASSERT_EQ(1, dialog->DataState());
    EXPECT_EQ(L"6", dialog->numberToText->GetValue());

    dialog->reportKindRadio->SetSelection(1);
    dialog->dateFromPicker->SetDate(wxDateTime(1, wxDateTime::Mar, 2024));
    dialog->dateToPicker->SetDate(wxDateTime(31, wxDateTime::May, 2024));
    dialog->detailedCheck->SetValue(true);
    dialog->MakeReport();
    EXPECT_EQ(L"Raport przygotowany", LastMessage());
    EXPECT_EQ(L"FISKALNY RAPORT OKRESOWY / ABC 12345678", dialog->DocumentLabelText());
    wxString golden;
    ASSERT_TRUE(wxFFile(wxString::FromUTF8(GOLDEN_DIR "/cash_detailed.txt")).ReadAll(&golden,
                                                                                   wxConvUTF8));
    const wxArrayString expected = wxSplit(golden.BeforeLast(L'\n'), L'\n', L'\0');
    const wxArrayString& got = dialog->ReportLines();
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // the printing date and time come from the clock
        if (expected[i] == L"2026-12-15" || expected[i].EndsWith(L"14:30")) continue;
        EXPECT_EQ(expected[i], got[i]) << i;
    }

    // A printer's memory image chosen for a cash register is refused before the
    // load: by the device its integrity record names, and without one by its form.
    messages.Answer(wxID_YES);
    const wxString printer = SaveSample();
    dialog->LoadFromFile(printer);
    EXPECT_EQ(wxString::FromUTF8("Błędny wybór urządzenia. Plik zapisano dla urządzenia: ZENTO EJ 1.01."),
              LastMessage());
    EXPECT_EQ(0, dialog->DataState());
    wxRemoveFile(wxFileName(folder, L"ZEJ 00004242.sha256").GetFullPath());
    dialog->LoadFromFile(printer);
    EXPECT_EQ(wxString::FromUTF8("Błędny wybór urządzenia. Plik zawiera pamięć drukarki fiskalnej, a "
                                 "wybrano kasę rejestrującą."),
              LastMessage());
    EXPECT_EQ(0, dialog->DataState());
}

// The integrity record beside a saved file: a file changed since it was
// saved is loaded only when the user says Yes to the question (No is the
// default); a missing file is named; a file saved for another kind of
// device is refused; implausible data give the report with a warning first.
TEST_F(CommandsTest, ChangedMissingForeignAndImplausibleFiles) {
    const wxString path = SaveSample();
    ASSERT_TRUE(wxFileExists(wxFileName(folder, L"ZEJ 00004242.sha256").GetFullPath()));
    dialog->LoadFromFile(path);
    ASSERT_EQ(1, dialog->DataState());

    wxFFile file(path, L"r+b");
    file.Seek(0xB1A3);
    char byte = 0;
    file.Read(&byte, 1);
    byte = static_cast<char>(byte ^ 0x10);
    file.Seek(0xB1A3);
    file.Write(&byte, 1);
    file.Close();
    messages.shown.clear();
    dialog->LoadFromFile(path);  // answered with the default
    ASSERT_EQ(1u, messages.shown.size());
    const ShownMessage& asked = messages.shown[0];
    EXPECT_EQ(L"Pytanie", asked.title);
    EXPECT_TRUE(asked.text.StartsWith(wxString::FromUTF8("Plik danych różni się od zapisanego ")));
    EXPECT_TRUE(asked.text.EndsWith(wxString::FromUTF8(" (uszkodzony albo zmieniony). Czy mimo to wczytać?")));
    EXPECT_TRUE(asked.style & wxNO_DEFAULT);
    EXPECT_EQ(1, dialog->DataState()) << "the data held before stay";

    messages.shown.clear();
    messages.Answer(wxID_YES);  // load it anyway
    messages.Answer(wxID_YES);  // replace the data held
    EXPECT_EQ(wxString(), dialog->dataNoteLabel->GetLabel());
    dialog->LoadFromFile(path);
    EXPECT_EQ(wxString::FromUTF8("Dane odczytane, numer unikatowy: ZEJ 00004242."), messages.shown.at(2).text);
    // Every report from here on rests on data changed since the save.
    EXPECT_EQ(wxString::FromUTF8("Dane zmienione po zapisie"), dialog->dataNoteLabel->GetLabel());

    const wxString missing = wxFileName(folder, L"none.fm").GetFullPath();
    dialog->LoadFromFile(missing);
    EXPECT_EQ(wxString::FromUTF8("Nie znaleziono pliku danych: ") + missing, LastMessage());

    // Saved by a "ZENTO EJ 1.01" reader (its class name in the file), chosen as "ZENTO 1.02".
    const FmImageBuilder b = SmallZentoEjMemory(  // report 3 is missing
        {1, 2, 4}, [](int n, DailyReportRecord& d) { Cents12(d.sales[0], 10000 * n); },
        "XXZEJ 00000777");
    const wxString foreign = SaveZentoEjDataFile(b.bytes(), folder);
    dialog->deviceChoice->SetStringSelection(L"ZENTO 1.02");
    dialog->RefreshControls();
    messages.Answer(wxID_YES);  // replace the data held
    dialog->LoadFromFile(foreign);
    EXPECT_EQ(wxString::FromUTF8("Błędny wybór urządzenia. Plik zapisano dla urządzenia: ZENTO EJ 1.01."),
              LastMessage());
    EXPECT_EQ(0, dialog->DataState());
    EXPECT_EQ(wxString(), dialog->dataNoteLabel->GetLabel()) << "the changed data are gone";

    dialog->deviceChoice->SetStringSelection(L"ZENTO EJ 1.01");
    dialog->RefreshControls();
    dialog->LoadFromFile(foreign);
    ASSERT_EQ(1, dialog->DataState());
    dialog->reportKindRadio->SetSelection(0);
    dialog->numberFromText->ChangeValue(L"1");
    dialog->numberToText->ChangeValue(L"3");
    messages.shown.clear();
    dialog->MakeReport();
    ASSERT_EQ(2u, messages.shown.size()) << LastMessage();
    EXPECT_EQ(wxString::FromUTF8("Ostrzeżenie"), messages.shown[0].title);
    EXPECT_EQ(wxString::FromUTF8("Dane nie pasują do wybranego urządzenia albo są uszkodzone:\n"
                                 "- raport dobowy nr 4 z 2024-03-05: numer nie następuje po 2\n"),
              messages.shown[0].text);
    EXPECT_EQ(L"Raport przygotowany", messages.shown[1].text);
    EXPECT_EQ(2, dialog->DataState());
}

// "Zapis raportu": the chosen filter's extension for a bare name, the kind
// by the extension, CSV and JSON with the daily reports of the last report's
// range, and a message that says where the file went.
TEST_F(CommandsTest, SaveByFilterAndExtension) {
    dialog->LoadFromFile(SaveSample());
    dialog->reportKindRadio->SetSelection(0);
    dialog->numberFromText->ChangeValue(L"2");
    dialog->numberToText->ChangeValue(L"3");
    dialog->MakeReport();
    ASSERT_EQ(2, dialog->DataState());

    const struct {
        const char* chosen;
        int filter;
        const char* written;
        const char* starts;
    } cases[] = {
        {"r1", 0, "r1.txt", nullptr},
        {"r3", 2, "r3.csv", "\xEF\xBB\xBFunikatowy;nip;numer;data;godzina;waluta;stawka_A;"},
        {"r4", 3, "r4.json",
         "{\"unikatowy\":\"ZEJ 00004242\",\"nip\":\"5260250274\",\"urzadzenie\":\"ZENTO EJ 1.01\""},
        {"r5.txt", 3, "r5.txt", nullptr},
        {"R6.CSV", 0, "R6.CSV", "\xEF\xBB\xBFunikatowy;"},
        {"r7", 4, "r7.csv", "\xEF\xBB\xBFmiesiac;unikatowy;nip;waluta;stawka;"},
        {"r8", 5, "r8.json", "{\"unikatowy\":\"ZEJ 00004242\",\"nip\":\"5260250274\","},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        const wxString chosen = wxFileName(folder, wxString::FromUTF8(c.chosen)).GetFullPath();
        const wxString written = wxFileName(folder, wxString::FromUTF8(c.written)).GetFullPath();
        EXPECT_EQ(written, dialog->SaveReport(chosen, c.filter)) << c.chosen;
        if (chosen != written) {
            EXPECT_FALSE(wxFileExists(chosen)) << c.chosen;
        }
        ASSERT_TRUE(wxFileExists(written)) << c.written << " " << LastMessage();
        wxString bytes;
        ASSERT_TRUE(wxFFile(written, L"rb").ReadAll(&bytes, wxConvISO8859_1)) << c.written;
        if (c.starts) {
            EXPECT_TRUE(bytes.StartsWith(wxString(c.starts, wxConvISO8859_1))) << c.written;
        } else {
            EXPECT_TRUE(bytes.Contains(L"RAPORT OKRESOWY\r\n")) << c.written;  // plain text
        }
        ASSERT_EQ(1u, messages.shown.size()) << c.chosen;
        EXPECT_EQ(L"Informacja", messages.shown[0].title);
        EXPECT_EQ(wxString::FromUTF8("Raport zapisano w pliku:\n") + written,
                  messages.shown[0].text);
    }
    // The daily reports of the report's range, 2 and 3.
    wxString csv;
    const wxString r3 = wxFileName(folder, L"r3.csv").GetFullPath();
    ASSERT_TRUE(wxFFile(r3, L"rb").ReadAll(&csv, wxConvUTF8));
    EXPECT_EQ(3u, wxSplit(csv.BeforeLast(L'\n'), L'\n', L'\0').size());
    EXPECT_TRUE(csv.Contains(L"\r\nZEJ 00004242;5260250274;2;2024-03-03;21:00;"));
    EXPECT_TRUE(csv.Contains(L"\r\nZEJ 00004242;5260250274;3;2024-03-04;21:00;"));

    // The name with the added extension exists: asked first, kept on No.
    const wxString bare = wxFileName(folder, L"r4").GetFullPath();
    const wxString json = bare + L".json";
    wxFFile(json, L"wb").Write(wxString(L"older"));
    messages.shown.clear();
    messages.Answer(wxID_NO);
    EXPECT_EQ(wxString(), dialog->SaveReport(bare, 3));
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ(L"Pytanie", messages.shown[0].title);
    wxString kept;
    ASSERT_TRUE(wxFFile(json, L"rb").ReadAll(&kept, wxConvUTF8));
    EXPECT_EQ(L"older", kept);
    messages.Answer(wxID_YES);
    EXPECT_EQ(json, dialog->SaveReport(bare, 3));
    ASSERT_TRUE(wxFFile(json, L"rb").ReadAll(&kept, wxConvUTF8));
    EXPECT_TRUE(kept.StartsWith(L"{\"unikatowy\""));
}

// A file that cannot be written gives one message for every kind of output,
// naming the file: one in the way that may not be replaced, and one that
// cannot be made (its folder is missing). (A PDF needs its font beside the
// program, which a test program lacks: the output tests and the command
// line's show it failing alike.)
TEST_F(CommandsTest, SaveErrorsAlikeForEveryKindAndNamed) {
    dialog->LoadFromFile(SaveSample());
    dialog->MakeReport();
    ASSERT_EQ(2, dialog->DataState());
    const struct {
        const char* name;
        int filter;
    } kinds[] = {{"r.txt", 0}, {"r.csv", 2}, {"r.json", 3}, {"m.csv", 4}, {"m.json", 5}};
    for (const auto& k : kinds) {
        const wxString readOnly = wxFileName(folder, wxString::FromUTF8(k.name)).GetFullPath();
        wxFFile(readOnly, L"wb").Write(wxString(L"kept"));
        ASSERT_TRUE(wxFileName(readOnly).SetPermissions(wxPOSIX_USER_READ));
        const wxString missing =
            wxFileName(folder + L"/brak", wxString::FromUTF8(k.name)).GetFullPath();
        const struct {
            wxString path;
            const char* text;
        } cases[] = {{readOnly, "Nie można zapisać pliku - brak dostępu: "},
                     {missing, "Nie można zapisać pliku - nie można utworzyć pliku: "}};
        for (const auto& c : cases) {
            messages.shown.clear();
            EXPECT_EQ(wxString(), dialog->SaveReport(c.path, k.filter)) << c.path;
            ASSERT_EQ(1u, messages.shown.size()) << c.path;
            EXPECT_EQ(wxString::FromUTF8("Błąd"), messages.shown[0].title);
            EXPECT_EQ(wxString::FromUTF8(c.text) + c.path, messages.shown[0].text);
        }
        wxString kept;
        ASSERT_TRUE(wxFFile(readOnly, L"rb").ReadAll(&kept));
        EXPECT_EQ(L"kept", kept) << k.name;
    }
}

// Data loaded while the user has not set dates: the date fields span their
// daily reports, for the next file too; dates the user chose stay.
TEST_F(CommandsTest, DateFieldsFollowTheDataUntilTheUserSetsThem) {
    dialog->LoadFromFile(SaveSample());
    EXPECT_EQ(L"2024-03-02", dialog->dateFromPicker->GetDate().FormatISODate());
    EXPECT_EQ(L"2024-03-04", dialog->dateToPicker->GetDate().FormatISODate());

    // The device read again: its new data file replaces the one loaded.
    const auto saveLonger = [this](int reports) {
        for (const wchar_t* ext : {L".fm", L".hdr", L".sha256"})
            wxRemoveFile(wxFileName(folder, wxString(L"ZEJ 00004242") + ext).GetFullPath());
        SaveZentoEjDataFile(SmallZentoEjMemory(reports).bytes(), folder, L"SKLEP\n", wxString());
    };
    saveLonger(40);
    const wxString path = wxFileName(folder, L"ZEJ 00004242.fm").GetFullPath();
    messages.Answer(wxID_YES);  // replace the data held
    dialog->LoadFromFile(path);
    ASSERT_EQ(1, dialog->DataState());
    EXPECT_EQ(L"2024-03-02", dialog->dateFromPicker->GetDate().FormatISODate());
    EXPECT_EQ(L"2024-04-10", dialog->dateToPicker->GetDate().FormatISODate());

    // The user picks a day: it stays through the next load.
    dialog->dateFromPicker->SetDate(wxDateTime(5, wxDateTime::Mar, 2024));
    wxDateEvent picked(dialog->dateFromPicker, dialog->dateFromPicker->GetDate(),
                       wxEVT_DATE_CHANGED);
    dialog->dateFromPicker->GetEventHandler()->ProcessEvent(picked);
    saveLonger(3);
    messages.Answer(wxID_YES);
    dialog->LoadFromFile(path);
    ASSERT_EQ(1, dialog->DataState());
    EXPECT_EQ(L"2024-03-05", dialog->dateFromPicker->GetDate().FormatISODate());
    EXPECT_EQ(L"2024-04-10", dialog->dateToPicker->GetDate().FormatISODate());
}

// "Poprzedni miesiąc" chooses "Według dat" over last calendar month; the
// month's figures per rate then save from "Zapis raportu".
TEST_F(CommandsTest, PreviousMonthAndItsFiguresByRate) {
    dialog->LoadFromFile(SaveSample());
    dialog->reportKindRadio->SetSelection(0);
    dialog->RefreshControls();
    wxCommandEvent click(wxEVT_BUTTON, dialog->previousMonthButton->GetId());
    click.SetEventObject(dialog->previousMonthButton);
    dialog->previousMonthButton->ProcessWindowEvent(click);
    wxDateTime first = wxDateTime::Today();
    first.SetDay(1);
    first -= wxDateSpan::Month();
    wxDateTime last = first;
    last.SetToLastMonthDay(first.GetMonth(), first.GetYear());
    EXPECT_EQ(1, dialog->reportKindRadio->GetSelection());
    EXPECT_TRUE(dialog->dateFromPicker->IsEnabled());
    EXPECT_EQ(first.FormatISODate(), dialog->dateFromPicker->GetDate().FormatISODate());
    EXPECT_EQ(last.FormatISODate(), dialog->dateToPicker->GetDate().FormatISODate());

    // In April 2024 the previous month is March: the reports the range by
    // dates finds in the sample (2 and 3, as the report itself has them).
    dialog->SelectPreviousMonth(FMDateTime(2024, 3, 10, 9, 0, 0));
    EXPECT_EQ(L"2024-03-31", dialog->dateToPicker->GetDate().FormatISODate());
    dialog->MakeReport();
    ASSERT_EQ(2, dialog->DataState()) << LastMessage();
    const wxString path = wxFileName(folder, L"marzec").GetFullPath();
    EXPECT_EQ(path + L".csv", dialog->SaveReport(path, 4));
    wxString csv;
    ASSERT_TRUE(wxFFile(path + L".csv", L"rb").ReadAll(&csv, wxConvUTF8));
    EXPECT_TRUE(csv.Contains(L"\r\n2024-03;ZEJ 00004242;5260250274;")) << csv;
    EXPECT_TRUE(csv.Contains(L";23,00;200,00;46,00;246,00;0,00;0,00;0,00;2;3;K_19/K_20\r\n")) << csv;
}

}  // namespace
