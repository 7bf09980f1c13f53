// The windows need a running wxApp with a display (xvfb-run in ctest).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
    // Library log messages go to stderr: a GUI log target would show them in a
    // message box at exit, with nobody there to close it.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
