/*
 * Drives the report preview dialog through its own controls and checks the search, the rows shown,
 * the layout and the closing. The fixture makes a fresh dialog and a MessageAnswers for each test.
 * A test loads rows with SetLines, queues the answers it wants, then calls Find, whose click runs
 * the handlers before it returns, so the current line, the selected row and the recorded boxes can
 * be compared right away. Two tests run the modal loop instead and check the code it ends with.
 */
#include <gtest/gtest.h>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "core/ui_text.h"
#include "support/message_answers.h"
#include "preview_report.h"

namespace {

const wxString kAskEnd = PL("Osiągnięto koniec raportu. Czy rozpocząć wyszukiwanie od początku?");
const wxString kAskBegin = PL("Osiągnięto początek raportu. Czy rozpocząć wyszukiwanie od końca?");
const wxString kNotFound = PL("Nie znaleziono więcej wystąpień tekstu.");

// The values are the indexes of the radio box entries that Find selects.
enum Direction { Down = 0, Up = 1 };

// Drives the dialog the way the user does: text, direction, a click.
class Preview : public KelvorROPreviewReport {
public:
    Preview() : KelvorROPreviewReport(nullptr) {}

    void Find(const wxString& text, Direction direction) {
        searchText->SetValue(text);
        directionRadio->SetSelection(direction);
        Click(findButton);
    }
    void Click(wxButton* button) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    int Current() const { return current; }
    wxString Row(long i) const { return list->GetItemText(i); }
    long Rows() const { return list->GetItemCount(); }
    int SelectedRow() const {
        return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    }
    wxButton* CloseButton() const { return closeButton; }
    wxWindow* List() const { return list; }
    wxWindow* SearchField() const { return searchText; }
};

wxArrayString Report() {
    wxArrayString lines;
    for (const char* l : {"RAPORT OKRESOWY", "ŁĄCZNA NALEŻNOŚĆ 100,00", "- - -",
                          "łączna należność 200,00", "KONIEC"})
        lines.Add(wxString::FromUTF8(l));
    return lines;
}

class PreviewSearch : public ::testing::Test {
protected:
    PreviewSearch() { dialog = new Preview; }
    // Destroy() leaves the deletion of a top-level window to wx, which does it later, when idle.
    // The hook in answers is still registered here, since members are destroyed after this body.
    ~PreviewSearch() override { dialog->Destroy(); }

    std::vector<wxString> Texts() const {
        std::vector<wxString> out;
        for (const auto& b : answers.shown) out.push_back(b.text);
        return out;
    }

    Preview* dialog;
    MessageAnswers answers;
};

TEST_F(PreviewSearch, DownwardsCaseInsensitiveAndWrapsWhenAnsweredYes) {
    dialog->SetLines(Report());
    dialog->Find(PL("łączna Należność"), Down);
    EXPECT_EQ(dialog->Current(), 1);
    EXPECT_EQ(dialog->SelectedRow(), 1);
    dialog->Find(PL("łączna Należność"), Down);
    EXPECT_EQ(dialog->Current(), 3);
    EXPECT_EQ(dialog->SelectedRow(), 3);
    EXPECT_TRUE(answers.shown.empty());

    answers.Answer(wxID_YES);
    dialog->Find(PL("łączna Należność"), Down);
    EXPECT_EQ(dialog->Current(), 1);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].title, PL("Pytanie"));
    EXPECT_EQ(answers.shown[0].text, kAskEnd);
    EXPECT_TRUE(answers.shown[0].style & wxYES_NO);
}

TEST_F(PreviewSearch, EndQuestionAnsweredNoLeavesTheLastLineCurrent) {
    dialog->SetLines(Report());
    dialog->Find(PL("należność 200"), Down);
    EXPECT_EQ(dialog->Current(), 3);
    answers.Answer(wxID_NO);
    dialog->Find(PL("należność 200"), Down);
    EXPECT_EQ(dialog->Current(), 4);
    EXPECT_EQ(Texts(), std::vector<wxString>{kAskEnd});
    // From the last line the search goes on at line 0.
    dialog->Find(PL("raport"), Down);
    EXPECT_EQ(dialog->Current(), 0);
    EXPECT_EQ(answers.shown.size(), 1u);
}

TEST_F(PreviewSearch, UpwardsWrapsFromTheBeginningWhenAnsweredYes) {
    dialog->SetLines(Report());
    dialog->Find(PL("NALEŻNOŚĆ"), Up);  // from line 0 up: the last line first
    EXPECT_EQ(dialog->Current(), 3);
    dialog->Find(PL("NALEŻNOŚĆ"), Up);
    EXPECT_EQ(dialog->Current(), 1);
    answers.Answer(wxID_YES);
    dialog->Find(PL("NALEŻNOŚĆ"), Up);
    EXPECT_EQ(dialog->Current(), 3);
    EXPECT_EQ(Texts(), std::vector<wxString>{kAskBegin});

    answers.Answer(wxID_NO);
    dialog->Find(PL("NALEŻNOŚĆ"), Up);  // 1
    dialog->Find(PL("NALEŻNOŚĆ"), Up);  // asks, No: line 0 current
    EXPECT_EQ(dialog->Current(), 0);
    EXPECT_EQ(Texts(), (std::vector<wxString>{kAskBegin, kAskBegin}));
}

TEST_F(PreviewSearch, TextOnlyInTheCurrentLineIsNotFoundAfterTheQuestion) {
    dialog->SetLines(Report());
    // Only the question gets a queued answer; the second box finds the queue empty and, having no
    // Yes/No buttons, is answered OK.
    answers.Answer(wxID_YES);
    dialog->Find(PL("okresowy"), Down);
    EXPECT_EQ(dialog->Current(), 0);
    EXPECT_EQ(Texts(), (std::vector<wxString>{kAskEnd, kNotFound}));
    EXPECT_EQ(answers.shown[1].title, PL("Informacja"));
}

TEST_F(PreviewSearch, EmptyReportOnlySaysNotFoundAndAnEmptyFieldDoesNothing) {
    dialog->SetLines(wxArrayString());
    dialog->Find(wxString(), Down);
    EXPECT_TRUE(answers.shown.empty());
    dialog->Find(PL("x"), Down);
    EXPECT_EQ(Texts(), std::vector<wxString>{kNotFound});
    EXPECT_EQ(dialog->Rows(), 0);
}

TEST_F(PreviewSearch, MarkerEscapesAreDroppedFromTheRows) {
    wxArrayString lines;
    // A pair of escapes is removed, a single one stays, as the end of the second row shows. The
    // letter after each pair must not be a hex digit, or the compiler would read it as part of the
    // escape.
    lines.Add(PL("A\x1b\x1bxyB"));
    lines.Add(PL("SUMA \x1b\x1bzł 12,00 \x1b"));
    dialog->SetLines(lines);
    EXPECT_EQ(dialog->Row(0), PL("AxyB"));
    EXPECT_EQ(dialog->Row(1), PL("SUMA zł 12,00 \x1b"));
    dialog->Find(PL("XYB"), Up);
    EXPECT_EQ(dialog->Current(), 0);
}

TEST_F(PreviewSearch, FiftyThousandLinesShowAtOnceAndTheLastIsFound) {
    wxArrayString lines;
    // Five digits make each number unique as text, so the search for 49999 can match only the last
    // row.
    for (int i = 0; i < 50000; ++i) lines.Add(wxString::Format(PL("LINIA %05d ŁĄCZNA"), i));
    dialog->SetLines(lines);
    dialog->Show();
    wxYield();
    EXPECT_EQ(dialog->Rows(), 50000);
    EXPECT_EQ(dialog->Row(49999), PL("LINIA 49999 ŁĄCZNA"));
    dialog->Find(PL("linia 49999"), Down);
    EXPECT_EQ(dialog->Current(), 49999);
    EXPECT_EQ(dialog->SelectedRow(), 49999);
}

TEST_F(PreviewSearch, ResizingGrowsTheListAndKeepsThePanel) {
    dialog->SetLines(Report());
    dialog->Show();
    dialog->SetClientSize(521, 624);
    dialog->Layout();
    // Guards the differences below: had the window refused the size, 300 and 200 would mean
    // nothing.
    ASSERT_EQ(dialog->GetClientSize(), wxSize(521, 624));
    const wxSize list = dialog->List()->GetSize();
    const int field = dialog->SearchField()->GetSize().x;
    dialog->SetClientSize(821, 824);
    dialog->Layout();
    ASSERT_EQ(dialog->GetClientSize(), wxSize(821, 824));
    EXPECT_EQ(dialog->List()->GetSize().x, list.x + 300);
    EXPECT_EQ(dialog->List()->GetSize().y, list.y + 200);
    EXPECT_EQ(dialog->SearchField()->GetSize().x, field);
    const wxRect close = dialog->CloseButton()->GetRect();
    EXPECT_NEAR(close.GetBottom(), 824, 20);
}

// Keys pressed in the shown dialog: Enter in the search field finds, Esc
// closes as "Zamknij" does. A watchdog ends the loop if Esc is ignored.
TEST_F(PreviewSearch, EnterInTheFieldSearchesAndEscCloses) {
    dialog->SetLines(Report());
    wxTimer watchdog;
    // -1 differs from the expected 4, so a hang turns into a failure after five seconds.
    watchdog.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { dialog->EndModal(-1); });
    watchdog.StartOnce(5000);
    int found = -1;
    // Queued before ShowModal, so it runs inside the modal loop, where the simulated keys can
    // reach the focused field.
    dialog->CallAfter([&] {
        dialog->SearchField()->SetFocus();
        static_cast<wxTextCtrl*>(dialog->SearchField())->ChangeValue(PL("należność"));
        wxUIActionSimulator keys;
        keys.Char(WXK_RETURN);
        // Lets the Return key be handled before the current line is read.
        wxYield();
        found = dialog->Current();
        keys.Char(WXK_ESCAPE);
    });
    EXPECT_EQ(dialog->ShowModal(), 4);
    EXPECT_EQ(found, 1);
}

TEST_F(PreviewSearch, CloseEndsTheModalLoopWithFour) {
    dialog->SetLines(Report());
    dialog->CallAfter([this] { dialog->Click(dialog->CloseButton()); });
    EXPECT_EQ(dialog->ShowModal(), 4);
}

}  // namespace
