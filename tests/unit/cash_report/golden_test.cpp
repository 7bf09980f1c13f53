// One reviewed detailed report of the sample memory. Set UPDATE_GOLDEN=1 to
// rewrite the file after a deliberate change, then review the difference.
#include "cash_report_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using CashGoldenTest = CashReportTest;

// The range runs past the last sample record, 2 May 2024, so the report takes in the whole memory.
// header and unique must be set before ByDates, which reads them from the fixture.
TEST_F(CashGoldenTest, DetailedSampleMemory) {
    header = wxString::FromUTF8(kSampleCashHeader);
    unique = kSampleCashUnique;
    const CashRun run = ByDates(SampleCashRecords(), Day(2024, 3, 1), Day(2024, 5, 31), true);
    ASSERT_EQ(run.message, L"");
    std::string actual;
    for (const wxString& line : run.lines) actual += std::string(line.utf8_str()) + "\n";
    const std::string path = std::string(GOLDEN_DIR) + "/cash_detailed.txt";
    // Any value counts, even 0. The test then returns before comparing, so such a run passes
    // whatever the report says.
    if (std::getenv("UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path;
    std::stringstream want;
    want << in.rdbuf();
    // Comparing line by line lets a failure name the first line that differs.
    std::istringstream expectedLines(want.str()), actualLines(actual);
    std::string w, a;
    for (int n = 1; std::getline(expectedLines, w); ++n) {
        ASSERT_TRUE(static_cast<bool>(std::getline(actualLines, a))) << "report ends early at " << n;
        ASSERT_EQ(w, a) << "line " << n;
    }
    // Catches a report that matches the whole file and then goes on.
    EXPECT_FALSE(static_cast<bool>(std::getline(actualLines, a))) << "report has extra lines";
}

}  // namespace
