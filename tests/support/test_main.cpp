// gtest_main cannot be used: wxWidgets must be initialised before any test
// touches wxString conversions, wxFileConfig or threads.
#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) return 2;
    return RUN_ALL_TESTS();
}
