// One reviewed report text per layout. Set UPDATE_GOLDEN=1 to rewrite the
// files after a deliberate change, then review the difference line by line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "catalog/device_descriptor.h"
#include "printer_report_fixture.h"

namespace {

// Every line gets a line feed, the last one too, so reading the file back with getline gives
// exactly one string per report line.
std::string Joined(const ReportRun& run) {
    std::string out;
    for (const std::string& line : run.Utf8()) out += line + "\n";
    return out;
}

// The message is checked first, so a failed run stops here and cannot overwrite a golden file in
// update mode.
void CheckGolden(const std::string& name, const ReportRun& run) {
    ASSERT_TRUE(run.message.empty()) << run.message;
    const std::string path = std::string(GOLDEN_DIR) + "/" + name;
    const std::string actual = Joined(run);
    // Setting the variable to any value, even 0, switches to rewriting. Nothing is compared in
    // that mode.
    if (std::getenv("UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    std::istringstream want(expected.str());
    const std::vector<std::string> got = run.Utf8();
    std::string w;
    size_t line = 0;
    // The counter lives on after the loop, where it equals the number of expected lines and
    // reveals extra lines in the report.
    for (; std::getline(want, w); ++line) {
        // Must come before the next check, which indexes the report with the same number.
        ASSERT_LT(line, got.size()) << name << ": report ends early";
        ASSERT_EQ(w, got[line]) << name << " line " << line + 1;
    }
    EXPECT_EQ(line, got.size()) << name << ": report has extra lines";
}

const char* const kHeader = "&c&wKLV\n&cSKLEP \"POD LIPĄ\"\nul. Długa 1, 00-001 Warszawa\n";

TEST(PrinterGolden, StartStopDetailed) {
    CheckGolden("printer_startstop_detailed.txt",
                RunByNumbers(RichMemory(FLAG_DATA_STARTSTOP), 1, 3, true, W8(kHeader)));
}

TEST(PrinterGolden, BasicDetailed) {
    // Same range, detail and header as above, so only the device flag selects the other layout.
    CheckGolden("printer_basic_detailed.txt",
                RunByNumbers(RichMemory(FLAG_KOD_ZEROWANIA), 1, 3, true, W8(kHeader)));
}

}  // namespace
