// The real program under Xvfb: the catalog gate ends it with 18 or 19 after
// the fatal message, and an intact catalog brings up the window with the
// brand in its title and nothing else on screen.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kBinDir = KELVORRO_BIN_DIR;
const std::string kSignTool = KELVORRO_SIGN_TOOL;
const std::string kSigningKey = KELVORRO_SIGNING_KEY_FILE;
// A guard against a program stuck for good; never a measure of speed.
constexpr auto kGiveUpAfter = std::chrono::seconds(60);

std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

struct ShownWindow {
    std::string id;
    std::string name;
};

// The program's visible top-level windows with their titles (UTF-8).
std::vector<ShownWindow> VisibleWindows() {
    std::vector<ShownWindow> windows;
    const std::string ids = Capture("xdotool search --onlyvisible --classname '^kelvorro$' 2>/dev/null");
    size_t pos = 0;
    while (pos < ids.size()) {
        const size_t end = ids.find('\n', pos);
        const std::string id = ids.substr(pos, end - pos);
        pos = end == std::string::npos ? ids.size() : end + 1;
        if (id.empty()) continue;
        std::string name = Capture("xdotool getwindowname " + id + " 2>/dev/null");
        while (!name.empty() && name.back() == '\n') name.pop_back();
        windows.push_back({id, name});
    }
    return windows;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"devices.jz", "devices.sign", "caps.jz", "caps.sign"})
            fs::copy_file(kBinDir / f, dir / f);
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    void Start() {
        pid = ::fork();
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(120);
            const std::string program = (kBinDir / "kelvorro").string();
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(121);
        }
    }

    // Waits for the program to end, pressing Enter on each fatal message it
    // shows; titles of those messages are kept. -1: still running at the guard.
    int WaitForExit() {
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
        while (std::chrono::steady_clock::now() < giveUp) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            const std::vector<ShownWindow> shown = VisibleWindows();
            for (const ShownWindow& w : shown) {
                if (w.name != "Błąd krytyczny") continue;
                fatalShown = true;
                for (const ShownWindow& other : shown)
                    if (other.name != w.name) besideFatal.insert(other.name);
                Shell("xdotool windowfocus --sync " + w.id + " key Return 2>/dev/null");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

    // The title of the main window once it is up; empty if it never came.
    std::set<std::string> WaitForMainWindow() {
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
        while (std::chrono::steady_clock::now() < giveUp) {
            std::set<std::string> names;
            for (const ShownWindow& w : VisibleWindows()) names.insert(w.name);
            if (names.count("") == 0 && names.size() > 0 && names.count("kelvorro") == 0) {
                // Let anything that follows the first display (a stray warning) appear too.
                std::this_thread::sleep_for(std::chrono::seconds(1));
                names.clear();
                for (const ShownWindow& w : VisibleWindows()) names.insert(w.name);
                return names;
            }
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = 0;
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    void Sign(const std::string& file) {
        ASSERT_TRUE(Shell(kSignTool + " sign " + kSigningKey + " " + (dir / file).string() + " " +
                        (dir / fs::path(file).replace_extension(".sign")).string()));
    }
    void PackCaps(const std::string& json) {
        std::ofstream(dir / "caps.json") << json;
        ASSERT_TRUE(Shell(kSignTool + " pack " + (dir / "caps.json").string() + " " + (dir / "caps.jz").string()));
        Sign("caps.jz");
    }

    TempDir temp;
    const fs::path dir = temp.Path();
    pid_t pid = 0;
    bool fatalShown = false;
    // Windows on the screen while a fatal message was.
    std::set<std::string> besideFatal;
};

TEST_F(StartupTest, TamperedDevicesEndsWith18BeforeCapsSignIsOpened) {
    {
        std::fstream f(dir / "devices.jz", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(20);
        f.put('\x5a');
    }
    // Opening a fifo for reading blocks: were caps.sign opened, the program
    // would hang here instead of ending.
    fs::remove(dir / "caps.sign");
    ASSERT_EQ(::mkfifo((dir / "caps.sign").c_str(), 0600), 0);
    Start();
    EXPECT_EQ(WaitForExit(), 18);
    EXPECT_TRUE(fatalShown);
}

TEST_F(StartupTest, MissingSignatureEndsWith18) {
    fs::remove(dir / "caps.sign");
    Start();
    EXPECT_EQ(WaitForExit(), 18);
    EXPECT_TRUE(fatalShown);
}

// A missing catalog file is a fatal fault before the window exists: the
// message stands alone, with no half-built window behind it.
TEST_F(StartupTest, MissingCatalogEndsBeforeAnyWindow) {
    fs::remove(dir / "devices.jz");
    Start();
    EXPECT_EQ(WaitForExit(), 18);
    EXPECT_TRUE(fatalShown);
    EXPECT_TRUE(besideFatal.empty()) << *besideFatal.begin();
}

TEST_F(StartupTest, SignedGarbageCapsEndsWith19) {
    std::ofstream(dir / "caps.jz", std::ios::binary) << "this is no gzip stream";
    Sign("caps.jz");
    Start();
    EXPECT_EQ(WaitForExit(), 19);
    EXPECT_TRUE(fatalShown);
}

TEST_F(StartupTest, SignedCapsWithoutBrandKeyEndsWith19) {
    PackCaps(R"({"version": "1.0", "devices": ["Kapra"]})");
    Start();
    EXPECT_EQ(WaitForExit(), 19);
}

TEST_F(StartupTest, IntactCatalogShowsOnlyTheMainWindow) {
    Start();
    const std::set<std::string> names = WaitForMainWindow();
    EXPECT_EQ(names, std::set<std::string>{"KELVOR RKT"});
}

TEST_F(StartupTest, BrandNamesTheWindow) {
    const struct {
        const char* brand;
        const char* title;
    } cases[] = {{"", "KELVOR RKT"}, {"Kasy Łódź", "Kasy Łódź RKT"}};
    for (const auto& c : cases) {
        PackCaps(std::string(R"({"version": "2.0", "brand": ")") + c.brand + R"(", "devices": ["Kapra"]})");
        Start();
        EXPECT_EQ(WaitForMainWindow(), std::set<std::string>{c.title}) << c.brand;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
}

}  // namespace
