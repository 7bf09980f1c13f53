// The Debian package unpacked into a temporary root, the way apt would lay it
// out under /: the links in usr/bin lead to the programs, the installed
// command-line tool verifies the catalog of its installation from any working
// directory and reports on a saved memory, and the installed window starts
// with that catalog, works in the user's data folder and loads a saved
// memory, writing nothing into the installation.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/device_samples.h"
#include "support/fm_image_builder.h"
#include "support/temp_dir.h"
#include "support/zento_data_file.h"

namespace fs = std::filesystem;

namespace {

// A guard against a program stuck for good; never a measure of speed.
constexpr auto kGiveUpAfter = std::chrono::seconds(60);

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int code = -1;
    std::string out;
};

// Runs a shell command, standard error joined to standard output.
Outcome Shell(const std::string& command) {
    Outcome r;
    if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

// Every file below root with its size and time, to see that nothing changed.
std::string Listing(const fs::path& root) {
    std::ostringstream s;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        s << e.path().string();
        if (e.is_regular_file() && !e.is_symlink())
            s << " " << e.file_size() << " " << e.last_write_time().time_since_epoch().count();
        s << "\n";
    }
    return s.str();
}

class PackageTest : public ::testing::Test {
protected:
    // One package for all tests: building it is the expensive part.
    static void SetUpTestSuite() {
        temp = std::make_unique<TempDir>();
        dir = temp->Path();
        const Outcome built = Shell("cd " + Quote(KELVORRO_BUILD_DIR) + " && " + Quote(KELVORRO_CPACK) +
                                " -G DEB -B " + Quote(dir / "pkg"));
        ASSERT_EQ(0, built.code) << built.out;
        for (const auto& e : fs::directory_iterator(dir / "pkg"))
            if (e.path().extension() == ".deb") deb = e.path();
        ASSERT_FALSE(deb.empty()) << built.out;
        const Outcome unpacked = Shell("dpkg-deb -x " + Quote(deb) + " " + Quote(dir / "root"));
        ASSERT_EQ(0, unpacked.code) << unpacked.out;
        root = dir / "root";
        SaveSample(dir / "work");
    }
    static void TearDownTestSuite() { temp.reset(); }

    void SetUp() override {
        if (root.empty()) GTEST_SKIP() << "no package";
    }

    // A start/stop printer with an electronic journal ("ZENTO EJ 1.01"),
    // saved as the window saves what it reads.
    static void SaveSample(const fs::path& folder) {
        fs::create_directories(folder);
        const FmImageBuilder b = SmallZentoEjMemory(
            3, [](int n, DailyReportRecord& d) { Cents12(d.sales[0], 12300 * n); });
        SaveZentoEjDataFile(b.bytes(), wxString::FromUTF8(folder.string()),
                            wxString::FromUTF8("SKLEP TESTOWY\n"));
    }

    // A command run in the work folder as a user with a home of their own.
    static std::string AsUser(const std::string& command) {
        return "cd " + Quote(dir / "work") + " && exec env -u LANG -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" +
               Quote(dir / "home") + " " + command;
    }

    static std::unique_ptr<TempDir> temp;
    static fs::path dir, deb, root;
};

std::unique_ptr<TempDir> PackageTest::temp;
fs::path PackageTest::dir, PackageTest::deb, PackageTest::root;

TEST_F(PackageTest, LayoutAndDependencies) {
    for (const char* program : {"kelvorro", "kelvorro-cli", "kelvor-emulator"}) {
        const fs::path link = root / "usr/bin" / program;
        ASSERT_TRUE(fs::is_symlink(link)) << program;
        EXPECT_EQ(fs::canonical(link), fs::canonical(root / "usr/lib/kelvorro" / program)) << program;
    }
    for (const char* file :
         {"usr/lib/kelvorro/libkelvcs.so", "usr/lib/kelvorro/libkelvor.so",
          "usr/lib/kelvorro/libSolvarServiceLibrary.so", "usr/lib/kelvorro/devices.sign",
          "usr/lib/kelvorro/caps.sign", "usr/lib/kelvorro/config.ini", "usr/lib/kelvorro/fonts/luximr.xml",
          "usr/share/locale/pl/LC_MESSAGES/kelvorro.mo", "usr/share/icons/hicolor/48x48/apps/kelvorro.png",
          "usr/share/icons/hicolor/scalable/apps/kelvorro.svg", "usr/share/man/man1/kelvorro-cli.1.gz",
          "usr/share/man/man1/kelvor-emulator.1.gz", "usr/share/doc/kelvorro/instrukcja.md",
          "usr/share/doc/kelvorro/rozliczenie-miesieczne.schema.json",
          "usr/share/kelvorro/samples/ZEJ 00004242.fm", "usr/share/kelvorro/samples/ZEJ 00004242.hdr",
          "usr/share/kelvorro/samples/ABC 12345678.fm", "usr/share/kelvorro/samples/README.md"})
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    // Nothing of ours on the system library path.
    EXPECT_FALSE(fs::exists(root / "usr/lib/x86_64-linux-gnu"));


    const Outcome depends = Shell("dpkg-deb -f " + Quote(deb) + " Depends");
    for (const char* package : {"libwxgtk3.2-1", "libmbedcrypto7", "libcairo2", "libmimalloc2.0",
                                "fonts-dejavu-core", "wx3.2-i18n"})
        EXPECT_NE(std::string::npos, depends.out.find(package)) << depends.out;
}

bool Installed(const char* tool) { return Shell(std::string("command -v ") + tool).code == 0; }

// Debian's own checks, each where its tool is installed (scripts/install-deps
// installs them all): lintian finds no error and no warning that is not
// overridden with its reason; the desktop entry and the AppStream data as
// installed pass their validators.
TEST_F(PackageTest, DebianToolsAcceptIt) {
    if (Installed("lintian")) {
        const Outcome lintian = Shell("lintian --fail-on error,warning --pedantic " + Quote(deb));
        EXPECT_EQ(0, lintian.code) << lintian.out;
    }
    const fs::path desktop = root / "usr/share/applications/pl.kelvor.kelvorro.desktop";
    if (Installed("desktop-file-validate")) {
        const Outcome entry = Shell("desktop-file-validate " + Quote(desktop));
        EXPECT_EQ(0, entry.code) << entry.out;
    }
    if (Installed("appstreamcli")) {
        const Outcome meta = Shell("appstreamcli validate --no-net " +
                                   Quote(root / "usr/share/metainfo/pl.kelvor.kelvorro.metainfo.xml"));
        EXPECT_EQ(0, meta.code) << meta.out;
    }
    // Private libraries are found by the programs' RUNPATH: no ldconfig.
    const Outcome scripts = Shell("dpkg-deb -e " + Quote(deb) + " " + Quote(dir / "control") + " && cat " +
                                  Quote(dir / "control") + "/*");
    ASSERT_EQ(0, scripts.code) << scripts.out;
    EXPECT_EQ(std::string::npos, scripts.out.find("ldconfig")) << scripts.out;
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/kelvorro/copyright"));
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/kelvorro/changelog.gz"));
}

TEST_F(PackageTest, InstalledCliReadsItsOwnCatalogFromAnyFolder) {
    const std::string cli = Quote(root / "usr/bin/kelvorro-cli");
    const Outcome info = Shell(AsUser(cli + " info --class ZentoEJ 'ZEJ 00004242.fm'"));
    ASSERT_EQ(0, info.code) << info.out;
    EXPECT_NE(std::string::npos, info.out.find("unique: ZEJ 00004242\nlast-report: 3\n")) << info.out;

    // The PDF needs the font description installed beside the program.
    const Outcome pdf =
        Shell(AsUser(cli + " report --class ZentoEJ --numbers 1- --detailed --out r.pdf 'ZEJ 00004242.fm'"));
    ASSERT_EQ(0, pdf.code) << pdf.out;
    EXPECT_EQ("%PDF", Read(dir / "work/r.pdf").substr(0, 4));

    // A catalog that fails its check ends the tool, as in a build folder.
    fs::copy_file(root / "usr/lib/kelvorro/caps.jz", dir / "caps.jz");
    std::ofstream(root / "usr/lib/kelvorro/caps.jz", std::ios::app) << "x";
    const Outcome tampered = Shell(AsUser(cli + " info --class ZentoEJ 'ZEJ 00004242.fm'"));
    fs::copy_file(dir / "caps.jz", root / "usr/lib/kelvorro/caps.jz", fs::copy_options::overwrite_existing);
    EXPECT_EQ(18, tampered.code) << tampered.out;
}

// The program's visible windows: id and title.
std::vector<std::pair<std::string, std::string>> Windows() {
    std::vector<std::pair<std::string, std::string>> windows;
    std::istringstream ids(Shell("xdotool search --onlyvisible --classname '^kelvorro$'").out);
    for (std::string id; std::getline(ids, id);) {
        std::string title = Shell("xdotool getwindowname " + id).out;
        while (!title.empty() && title.back() == '\n') title.pop_back();
        windows.emplace_back(id, title);
    }
    return windows;
}

// Waits until a window with one of these titles shows: its id and title,
// empty when none came.
std::pair<std::string, std::string> WaitForAnyWindow(const std::vector<std::string>& titles,
                                                     pid_t pid) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    while (std::chrono::steady_clock::now() < giveUp) {
        for (const auto& window : Windows())
            if (std::find(titles.begin(), titles.end(), window.second) != titles.end())
                return window;
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

std::string WaitForWindow(const std::string& title, pid_t pid) {
    return WaitForAnyWindow({title}, pid).first;
}

std::string WindowTitles() {
    std::string titles;
    for (const auto& w : Windows()) titles += "[" + w.second + "] ";
    return titles;
}

// Ends the window however the test ends.
struct ProcessGuard {
    pid_t pid;
    void End() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
    ~ProcessGuard() { End(); }
};

TEST_F(PackageTest, InstalledWindowWorksInTheUsersFolderAndLoadsAFile) {
    const std::string before = Listing(root);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string command = AsUser(Quote(root / "usr/bin/kelvorro"));
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(121);
    }
    ASSERT_GT(pid, 0);
    ProcessGuard guard{pid};
    // The catalog of the installation passed its checks: the window is up,
    // with no fatal message in its place.
    const std::string window = WaitForWindow("KELVOR RKT", pid);
    ASSERT_FALSE(window.empty());
    std::error_code error;
    const fs::path cwd = fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
    EXPECT_EQ(dir / "home/.local/share/kelvorro", cwd);

    // "ZENTO EJ 1.01" by scrolling the device choice down from the first
    // name: it lists the names `kelvorro-cli devices` prints, each once and
    // in the same order, so the steps follow the installed catalog. Then
    // "Wczytaj dane z pliku" (both where the guide's picture shows them) and
    // the saved memory typed into the file chooser.
    std::istringstream table(Shell(AsUser(Quote(root / "usr/bin/kelvorro-cli") + " devices")).out);
    std::vector<std::string> names;
    std::string line;
    std::getline(table, line);  // the column heads
    while (std::getline(table, line)) {
        const std::string name = line.substr(0, line.find("  "));
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    const auto zento = std::find(names.begin(), names.end(), "ZENTO EJ 1.01");
    ASSERT_NE(zento, names.end());
    // Input made up with xdotool on a loaded machine without a window manager
    // now and then goes astray (a key of the typed path, a wheel step), and
    // the window answers with an error box: the steps are then taken again
    // from the top of the list, a few times at most. A fault of the program
    // fails every attempt.
    const std::string errorBox = "B\xc5\x82\xc4\x85" "d";
    std::pair<std::string, std::string> answer;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (!answer.first.empty()) {
            std::cerr << "attempt " << attempt - 1 << " ended in an error box; once more\n";
            Shell("xdotool windowfocus " + answer.first + " key Return");
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        std::string scroll = "xdotool mousemove --window " + window + " 325 13";
        for (size_t n = 0; n < names.size(); ++n) scroll += " click 4";
        for (auto n = names.begin(); n != zento; ++n) scroll += " click 5";
        Shell(scroll);
        Shell("xdotool mousemove --window " + window + " 118 228 click 1");
        const std::string chooser =
            WaitForWindow(std::string("Wybierz plik do za\xc5\x82" "adowania"), pid);
        ASSERT_FALSE(chooser.empty()) << WindowTitles();
        // Without a window manager the keys go where the pointer and the focus
        // are put; the chooser takes them once it has settled.
        Shell("xdotool mousemove --window " + chooser + " 100 100 windowfocus " + chooser);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Shell("xdotool key ctrl+l");
        // On a loaded machine the location field takes a moment to appear; keys
        // typed before it has the focus would be lost from the path.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Shell("xdotool type --delay 10 " + Quote(dir / "work/ZEJ 00004242.fm"));
        // The completion popup comes and goes.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Shell("xdotool key Return");
        // "Dane odczytane, numer unikatowy: ..." comes in an information box.
        answer = WaitForAnyWindow({"Informacja", errorBox}, pid);
        if (answer.second != errorBox) break;
    }
    EXPECT_EQ("Informacja", answer.second) << WindowTitles();

    guard.End();
    EXPECT_EQ(before, Listing(root));
}

}  // namespace
