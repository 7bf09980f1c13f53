// kelvor-emulator's command line: the catalog's device names as models, and
// files given as the wrong kind refused with a hint instead of served.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/emulator_harness.h"

namespace {

struct Outcome {
    int code = -1;
    std::string err;
};

// The emulator that is expected to refuse: its exit code and standard error.
Outcome Refused(const std::string& args) {
    Outcome r;
    const std::string command = std::string("'") + KELVOR_EMULATOR + "' --listen 127.0.0.1:0 " + args +
                                " 2>&1 >/dev/null </dev/null";
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.err.append(buf, n);
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

TEST(EmulatorCommandLine, CatalogNamesAndWrongFiles) {
    TempDir dir;
    const std::vector<uint8_t> image = PatternImage(4096);
    WriteBytes(dir.File("image.bin"), image);
    WriteText(dir.File("records.fm"), "[INFO]\nUNIQ=ABC 12345678\nCOUNT=0\n");

    // A catalog name the emulator has no model of its own for.
    EXPECT_TRUE(EmulatorProcess({"--listen", "127.0.0.1:0", "--image", dir.File("image.bin"), "--model",
                                 "PELTA 1.04 BILET"})
                    .Ready());

    const struct {
        std::string args, message;
    } cases[] = {
        {"--image '" + dir.File("image.bin") + "' --model 'PELTA 9'",
         "nieznany model \"PELTA 9\"; --model przyjmuje kod 1..12 albo nazwę: ZENTO, VIX 1.01,"},
        {"--image '" + dir.File("records.fm") + "'",
         dir.File("records.fm") + ": to plik zapisów kasy, nie obraz pamięci; podaj go przez --records\n"},
        {"--records '" + dir.File("image.bin") + "'",
         dir.File("image.bin") + ": to nie plik zapisów kasy (brak INFO/UNIQ); obraz pamięci drukarki podaj "
                                 "przez --image\n"},
        {"--image '" + dir.File("image.bin") + "' --frobnicate", "nieznana opcja: --frobnicate"},
        {"--image '" + dir.File("image.bin") + "' --delay", "zła lub brakująca wartość opcji --delay"},
    };
    for (const auto& c : cases) {
        const Outcome r = Refused(c.args);
        EXPECT_NE(0, r.code) << c.args;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << c.args << "\n" << r.err;
    }
    EXPECT_NE(std::string::npos, Refused("--image '" + dir.File("image.bin") + "' --model X").err.find(
                                     "PELTA 1.04 BILET, KAPRA MINI 2.00, SOLVAR O, SOLVAR O 1MB"));
}

}  // namespace
