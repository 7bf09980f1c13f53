// The main window on the screen, on a bare X display and under a window
// manager (openbox), at whatever size the display was started with (ctest
// runs this program at 1024x768, 1366x768 and 1280x1024): the whole window
// and its buttons on the screen, centred, with its fixed client area, and the
// focus on the device choice; Tab through every control in the steps' order
// and an Alt+letter of its own for each.
#include "kelvorro_main_dialog.h"
#include "support/message_answers.h"

#include "support/gui_pump.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/stopwatch.h>
#include <wx/combo.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <map>
#include <gtk/gtk.h>
#include <vector>

#include <memory>

namespace {

class PlacedDialog : public KelvorROMainDialog {
public:
    using KelvorROMainDialog::KelvorROMainDialog;
    using MainDialog::closeButton;
    using MainDialog::connectionChoice;
    using MainDialog::dataBitsChoice;
    using MainDialog::dateFromPicker;
    using MainDialog::dateToPicker;
    using MainDialog::datesPanel;
    using MainDialog::detailedCheck;
    using MainDialog::deviceChoice;
    using MainDialog::flowChoice;
    using MainDialog::fullReadCheck;
    using MainDialog::ipText;
    using MainDialog::loadButton;
    using MainDialog::numberFromText;
    using MainDialog::numbersPanel;
    using MainDialog::numberToText;
    using MainDialog::outputPanel;
    using MainDialog::parityChoice;
    using MainDialog::portChoice;
    using MainDialog::previewButton;
    using MainDialog::previousMonthButton;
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
};

class Placement : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            manager = std::make_unique<WindowManager>();
            ASSERT_TRUE(manager->Running()) << "openbox did not start";
        }
        cwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(KELVORRO_BIN_DIR));
    }
    void TearDown() override {
        wxSetWorkingDirectory(cwd);
        manager.reset();
        Pump();
    }
    std::unique_ptr<WindowManager> manager;
    wxString cwd;
    MessageAnswers messages;
};

// Pumps events until the window manager has framed and placed the window.
void Settle(int ms) {
    wxStopWatch watch;
    while (watch.Time() < ms) Pump(1, 20);
}

TEST_P(Placement, WholeWindowCentredOnTheScreenWithItsClientArea) {
    auto* dialog = new PlacedDialog(nullptr);
    dialog->Show();
    Settle(2500);
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect window = dialog->GetScreenRect();
    SCOPED_TRACE(::testing::Message() << "screen " << wxDisplay(0u).GetGeometry().width << "x"
                                      << wxDisplay(0u).GetGeometry().height << ", window at "
                                      << window.x << "," << window.y << " " << window.width << "x"
                                      << window.height);
    EXPECT_EQ(dialog->GetClientSize(), wxSize(670, 570));
    EXPECT_TRUE(area.Contains(window));
    EXPECT_NEAR(window.x - area.x, area.GetRight() - window.GetRight(), 2);
    EXPECT_NEAR(window.y - area.y, area.GetBottom() - window.GetBottom(), 2);
    for (wxWindow* button : {static_cast<wxWindow*>(dialog->readButton), static_cast<wxWindow*>(dialog->loadButton),
                             static_cast<wxWindow*>(dialog->saveButton), static_cast<wxWindow*>(dialog->closeButton)})
        EXPECT_TRUE(area.Contains(button->GetScreenRect())) << button->GetLabel();
    EXPECT_EQ(wxWindow::FindFocus(), dialog->deviceChoice) << "the device choice has the focus first";
    dialog->Destroy();
}

// The control that has the keyboard focus, or the one of ours it is part of
// (the text field inside a date field, a button of the radio box).
// GTK's own focus widget is asked: wx does not see the focus move into the
// inner button of a choice.
wxWindow* FocusedControl(const wxTopLevelWindow& window, const std::vector<wxWindow*>& controls) {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window.GetHandle()));
    if (!focus) return nullptr;
    for (wxWindow* c : controls)
        if (focus == c->GetHandle() || gtk_widget_is_ancestor(focus, c->GetHandle())) return c;
    return wxWindow::FindFocus();
}

wxString NameOf(const PlacedDialog& dialog, wxWindow* w) {
    if (!w) return L"(none)";
    wxString text = w->GetLabel();
    return wxString::Format(L"%s \"%s\" at %d,%d", w->GetClassInfo()->GetClassName(), text,
                            w->GetScreenPosition().x - dialog.GetScreenPosition().x,
                            w->GetScreenPosition().y - dialog.GetScreenPosition().y);
}

// Tab from the device choice goes through every control in the order of the
// steps, top to bottom, including those enabled only after the window was
// shown (as loading data enables the report and output sections), and Tab
// from "Zamknij" comes back to the start.
TEST_P(Placement, TabVisitsEveryControlInStepOrder) {
    auto* dialog = new PlacedDialog(nullptr);
    dialog->Show();
    Settle(1500);
    for (wxWindow* panel : {dialog->serialPanel, dialog->tcpPanel, dialog->reportPanel, dialog->outputPanel,
                            dialog->datesPanel, dialog->numbersPanel})
        panel->Enable();
    for (wxWindow* c : {dialog->dataBitsChoice, dialog->stopBitsChoice}) c->Enable();
    // The focus chains are built again in idle time.
    wxTheApp->ProcessIdle();
    Settle(200);
    const std::vector<wxWindow*> order = {
        dialog->deviceChoice, dialog->protocolText, dialog->connectionChoice, dialog->portChoice,
        dialog->speedChoice, dialog->dataBitsChoice, dialog->parityChoice, dialog->stopBitsChoice,
        dialog->flowChoice, dialog->ipText, dialog->tcpPortText, dialog->tcpPortSpin, dialog->readButton, dialog->loadButton,
        dialog->fullReadCheck, dialog->reportButton, dialog->reportKindRadio, dialog->detailedCheck,
        dialog->dateFromPicker, dialog->dateToPicker, dialog->previousMonthButton, dialog->numberFromText,
        dialog->numberToText, dialog->previewButton, dialog->printButton, dialog->saveButton,
        dialog->closeButton, dialog->deviceChoice};
    dialog->Raise();
    dialog->deviceChoice->SetFocus();
    Settle(300);
    ASSERT_EQ(FocusedControl(*dialog, order), dialog->deviceChoice);
    wxUIActionSimulator keys;
    for (size_t i = 1; i < order.size(); ++i) {
        keys.Char(WXK_TAB);
        Settle(100);
        EXPECT_EQ(FocusedControl(*dialog, order), order[i])
            << "after Tab " << i << ": expected " << NameOf(*dialog, order[i]) << ", focus on "
            << NameOf(*dialog, FocusedControl(*dialog, order));
    }
    dialog->Destroy();
}

// The label that names a control: its own, or the static text made just
// before it (GTK hands that text's accelerator to the control).
wxString LabelOf(wxWindow* control) {
    if (!dynamic_cast<wxChoice*>(control) && !dynamic_cast<wxTextCtrl*>(control) &&
        !dynamic_cast<wxComboCtrl*>(control))
        return control->GetLabel();
    const wxWindowList& siblings = control->GetParent()->GetChildren();
    auto it = std::find(siblings.begin(), siblings.end(), control);
    if (it == siblings.begin() || !dynamic_cast<wxStaticText*>(*std::prev(it))) return wxString();
    return (*std::prev(it))->GetLabel();
}

// Every control but the read-only protocol field has an Alt+letter of its
// own in its label, and GTK gives each letter to that control.
TEST_P(Placement, EveryControlHasItsOwnAccelerator) {
    auto* dialog = new PlacedDialog(nullptr);
    dialog->Show();
    Settle(500);
    wxTheApp->ProcessIdle();
    const std::vector<std::pair<wxWindow*, const char*>> controls = {
        {dialog->deviceChoice, "Rodzaj urządzenia"}, {dialog->connectionChoice, "Sposób podłączenia"},
        {dialog->portChoice, "Port"}, {dialog->speedChoice, "Szybkość"}, {dialog->dataBitsChoice, "Bity"},
        {dialog->parityChoice, "Parz."}, {dialog->stopBitsChoice, "Stop"}, {dialog->flowChoice, "Kontrola"},
        {dialog->ipText, "IP"}, {dialog->tcpPortText, "Port"}, {dialog->readButton, "Odczytaj dane z urządzenia"},
        {dialog->loadButton, "Wczytaj dane z pliku"}, {dialog->fullReadCheck, "Pełny odczyt"},
        {dialog->reportButton, "Wykonaj raport okresowy"}, {dialog->reportKindRadio, "Wybór raportów"},
        {dialog->detailedCheck, "Raport szczegółowy"}, {dialog->dateFromPicker, "Data od"},
        {dialog->dateToPicker, "Data do"}, {dialog->previousMonthButton, "Poprzedni miesiąc"},
        {dialog->numberFromText, "Numer od"}, {dialog->numberToText, "Numer do"},
        {dialog->previewButton, "Podgląd raportu"}, {dialog->printButton, "Wydruk raportu"},
        {dialog->saveButton, "Zapis raportu"}, {dialog->closeButton, "Zamknij"}};
    std::map<wxUniChar, wxString> letters;
    for (const auto& [control, text] : controls) {
        const wxString label = LabelOf(control);
        SCOPED_TRACE(label.utf8_string());
        EXPECT_EQ(wxStripMenuCodes(label), wxString::FromUTF8(text));
        const size_t mark = label.find(L'&');
        ASSERT_NE(mark, wxString::npos) << "no accelerator";
        ASSERT_LT(mark + 1, label.size());
        const wxUniChar letter = wxString(label[mark + 1]).Lower()[0];
        EXPECT_NE(wxString::FromUTF8("abcdefghijklmnopqrstuvwxyząćęłńóśźż").Find(letter), wxNOT_FOUND);
        EXPECT_TRUE(letters.emplace(letter, label).second) << "the letter is also in " << letters[letter];
        EXPECT_EQ(label.find(L'&', mark + 1), wxString::npos) << "one accelerator per label";
    }
    // Where a static text carries the letter, GTK must point it at the control.
    for (const auto& [control, text] : controls) {
        const wxWindowList& siblings = control->GetParent()->GetChildren();
        auto it = std::find(siblings.begin(), siblings.end(), control);
        auto* label = it == siblings.begin() ? nullptr : dynamic_cast<wxStaticText*>(*std::prev(it));
        if (!label || LabelOf(control).empty() || control->GetLabel() == LabelOf(control)) continue;
        GtkWidget* target = gtk_label_get_mnemonic_widget(GTK_LABEL(label->GetHandle()));
        EXPECT_TRUE(target && (target == control->GetHandle() || gtk_widget_is_ancestor(target, control->GetHandle())))
            << text;
    }
    dialog->Destroy();
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Placement, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "BareDisplay";
                         });

}  // namespace
