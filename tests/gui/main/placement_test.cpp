// The main window on the screen, on a bare X display and under a window
// manager (openbox), at whatever size the display was started with (ctest
// runs this program at 1024x768, 1366x768 and 1280x1024): the whole window
// and its buttons on the screen, centred, with its fixed client area, and the
// focus on the device choice.
#include "kelvorro_main_dialog.h"
#include "support/message_answers.h"

#include "support/gui_pump.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/stopwatch.h>

#include <memory>

namespace {

class PlacedDialog : public KelvorROMainDialog {
public:
    using KelvorROMainDialog::KelvorROMainDialog;
    using MainDialog::closeButton;
    using MainDialog::deviceChoice;
    using MainDialog::loadButton;
    using MainDialog::readButton;
    using MainDialog::saveButton;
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

INSTANTIATE_TEST_SUITE_P(MainWindow, Placement, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "BareDisplay";
                         });

}  // namespace
