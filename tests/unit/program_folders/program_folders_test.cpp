// Where a build-folder run and an installed program keep their files, and
// which config.ini is read.
#include "core/program_folders.h"
#include "settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace {

// Each test gets a fresh object and so a temporary tree of its own; markers and settings do not
// carry over. SetUp leaves an empty program folder, which counts as a build-folder run until
// Install puts the marker there.
class ProgramFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wxFileName::Mkdir(program, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    }

    // With the full flag Mkdir makes missing parents and accepts a folder that already exists, so
    // files can be written in any order. A failed ASSERT leaves this helper, not the test that
    // called it.
    void Write(const wxString& path, const char* text) {
        ASSERT_TRUE(wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        WriteText(path.utf8_string(), text);
    }
    // The locale path is relative to the program folder: from usr/lib/kelvorro, two levels up and
    // down again gives usr/share/locale.
    void Install(const char* marker = "Locale=../../share/locale\n") {
        Write(program + L"/" + kInstallMarkerName, marker);
    }

    // Members are initialised in the order they are declared, and root needs temp just as program
    // needs root, so keep this order.
    TempDir temp;
    const wxString root = temp.WxPath();
    const wxString program = root + L"/usr/lib/kelvorro";
};

TEST_F(ProgramFoldersTest, BuildFolderRunKeepsEverythingWhereItIs) {
    // The environment's fields are home, data home and config home; the last two stand for the XDG
    // variables.
    const ProgramFolders f = FindProgramFolders(program, {L"/home/ala", L"", L""});
    EXPECT_FALSE(f.installed);
    EXPECT_EQ(program, f.program);
    EXPECT_TRUE(f.catalog.empty());
    EXPECT_TRUE(f.data.empty());
    EXPECT_TRUE(f.userConfig.empty());
    EXPECT_TRUE(f.locale.empty());
}

TEST_F(ProgramFoldersTest, InstalledProgramUsesTheUsersFolders) {
    Install();
    const struct {
        UserEnvironment env;
        const wchar_t* data;
        const wchar_t* config;
    } cases[] = {
        {{L"/home/ala", L"", L""}, L"/home/ala/.local/share/kelvorro", L"/home/ala/.config/kelvorro/config.ini"},
        {{L"/home/ala", L"/srv/dane", L"/srv/ustawienia"}, L"/srv/dane/kelvorro",
         L"/srv/ustawienia/kelvorro/config.ini"},
        // Relative XDG values are to be ignored.
        {{L"/home/ala", L"dane", L"ust"}, L"/home/ala/.local/share/kelvorro",
         L"/home/ala/.config/kelvorro/config.ini"},
        // Nowhere to go: the program stays where it was started.
        {{L"", L"", L""}, L"", L""},
        {{L"ala", L"", L""}, L"", L""},
    };
    for (const auto& c : cases) {
        const ProgramFolders f = FindProgramFolders(program, c.env);
        EXPECT_TRUE(f.installed);
        EXPECT_EQ(program, f.catalog);
        // The streamed values tell which row failed, as the rows have no names.
        EXPECT_EQ(wxString(c.data), f.data) << c.env.home << " " << c.env.dataHome;
        EXPECT_EQ(wxString(c.config), f.userConfig) << c.env.home << " " << c.env.configHome;
        // The locale comes from the marker, so it is the same in every row, even where the user
        // has no usable home.
        EXPECT_EQ(root + L"/usr/share/locale", f.locale);
    }
}

TEST_F(ProgramFoldersTest, MarkerWithoutLocaleNamesNone) {
    // The marker's presence makes the program installed; its content, here just a comment, decides
    // about the locale.
    Install("; installed\n");
    const ProgramFolders f = FindProgramFolders(program, {L"/home/ala", L"", L""});
    EXPECT_TRUE(f.installed);
    EXPECT_TRUE(f.locale.empty());
}

// The user's config.ini stands in for the installation's only for an
// installed program, and only when it exists.
TEST_F(ProgramFoldersTest, SettingsFileChoice) {
    // This home lies inside the temporary tree because the choice looks for real files, unlike the
    // tests above that compare paths alone.
    const wxString home = root + L"/home";
    const wxString user = home + L"/.config/kelvorro/config.ini";
    const wxString installed = program + L"/config.ini";
    // The two files hold opposite values, so the setting read further down shows which of them was
    // used.
    Write(installed, "Rozliczeniowy=0\n");
    const UserEnvironment env{home, L"", L""};

    EXPECT_EQ(installed, ChooseSettingsFile(FindProgramFolders(program, env)));
    Write(user, "Rozliczeniowy=1\n");
    EXPECT_EQ(installed, ChooseSettingsFile(FindProgramFolders(program, env)));  // not installed
    Install();
    EXPECT_EQ(user, ChooseSettingsFile(FindProgramFolders(program, env)));
    EXPECT_TRUE(ReadSettingsFile(ChooseSettingsFile(FindProgramFolders(program, env))).settlementEnabled);
    wxRemoveFile(user);
    // The folders still name the user's file, but it is gone, so the installation's is chosen
    // again.
    EXPECT_EQ(installed, ChooseSettingsFile(FindProgramFolders(program, env)));
}

}  // namespace
