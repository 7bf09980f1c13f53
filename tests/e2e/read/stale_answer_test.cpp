// Sessions one after another on a serial line against one running device:
// a read interrupted with answers still coming and the device's repeat cache
// full of them, then a resumed read, another interruption and a fresh read.
// Each later read holds exactly the device's data, never an earlier
// session's answer to another address taken for its own.
#include "read_fixture.h"

#include "support/record_compare.h"

#include "devices/dev_kapra.h"
#include "devices/record_file.h"

#include "support/record_list_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>

namespace {

constexpr size_t kPatternFrom = 0x10000, kPatternTo = 0x70000;
constexpr size_t kCashRecords = 1600;

struct Reader {
    const char* name;
    const char* className;
    int32_t protocol;
    // Fails one block or position once, in the first session only: the
    // sessions after it then number their requests differently from it.
    const char* failOnce;
};

void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }

class StaleAnswers : public ::testing::TestWithParam<Reader> {
protected:
    void SetUp() override {
        UseBuiltLibraries();
        ASSERT_TRUE(PtyPair::SocatAvailable()) << "socat is needed for the serial reads";
        // Blocks of the free area that differ from each other, so an answer
        // for a neighbouring block shows.
        memory = SampleMemory();
        const std::vector<uint8_t> pattern = PatternImage(memory.size());
        std::copy(pattern.begin() + kPatternFrom, pattern.begin() + kPatternTo, memory.begin() + kPatternFrom);
        WriteBytes(dir.File("memory.bin"), memory);
        // Records far into the memory, so that answers for neighbouring
        // positions differ there too.
        records = SampleCashRecords();
        for (size_t i = records.size(), n = records.size(); i < kCashRecords; ++i) {
            records.push_back(records[n - 1 - i % 2]);
            records.back().MEMIDX = static_cast<int32_t>(i);
        }
        ASSERT_EQ(SaveRecordFile(wxString::FromUTF8(dir.Path()), kSampleCashUnique, 0, records,
                                 wxString::FromUTF8(kSampleCashHeader), L"Kapra"),
                  0);
    }
    bool Cash() const { return GetParam().protocol == PROTO_CASH; }
    std::vector<std::string> Source() const {
        if (Cash()) return {"--records", dir.File(wxString(kSampleCashUnique).utf8_string() + ".fm")};
        return {"--image", dir.File("memory.bin"), "--name", "SOLVAR HD"};
    }
    // One read by a new reader on the line; `cancelAt` >= 0 stops it there.
    std::unique_ptr<BaseDevice> Read(int cancelAt, bool resume, int& code) {
        const DeviceDescriptor d = SerialDevice(GetParam().className, GetParam().protocol, "COM6,115200,8,N,1,N,");
        std::unique_ptr<BaseDevice> reader;
        if (Cash()) {
            reader = std::make_unique<DevKapra>(d, 0);
        } else {
            reader = MakePrinter(d);
        }
        reader->SetResume(wxString::FromUTF8(parts.Path()), BaseDevice::ResumeMode::Ask);
        TestMonitor monitor;
        monitor.cancelAtProgress = cancelAt;
        monitor.answer = resume;
        code = reader->ReadDevice(monitor, d);
        return reader;
    }
    bool HoldsSource(const BaseDevice& reader) const {
        if (!Cash()) return ImageBytes(static_cast<const PrinterDevice&>(reader)) == memory;
        const FiscalRecordList& got = static_cast<const DevKapra&>(reader).Records();
        return SameRecords(got, records);
    }
    bool PartialKept() const { return !std::filesystem::is_empty(parts.Path()); }

    TempDir dir, parts;
    std::vector<uint8_t> memory;
    FiscalRecordList records;
};

}  // namespace

TEST_P(StaleAnswers, LaterSessionsOnTheLineReadTheDevicesData) {
    SerialLine line(dir);
    ASSERT_TRUE(line.Ready());
    std::vector<std::string> args = Source();
    // Answers lag a little, so some are still on their way when a read stops.
    args.insert(args.end(), {"--delay", "3", "--fail", GetParam().failOnce});
    ServedDevice served(args, &line);
    ASSERT_TRUE(served.Ready());

    int code = 0;
    Read(40, true, code);
    ASSERT_NE(code, 0);
    ASSERT_TRUE(PartialKept());
    {
        SCOPED_TRACE("resumed read");
        const auto reader = Read(-1, true, code);
        ASSERT_EQ(code, 0) << reader->GetErrorText();
        EXPECT_TRUE(HoldsSource(*reader));
        // Kept until the data are saved.
        EXPECT_TRUE(PartialKept());
        reader->DropPartial();
        EXPECT_FALSE(PartialKept());
    }
    Read(40, true, code);
    ASSERT_NE(code, 0);
    ASSERT_TRUE(PartialKept());
    {
        SCOPED_TRACE("fresh read");
        const auto reader = Read(-1, false, code);
        ASSERT_EQ(code, 0) << reader->GetErrorText();
        EXPECT_TRUE(HoldsSource(*reader));
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, StaleAnswers,
                         ::testing::Values(Reader{"printer", "zentoev", PROTO_KELVOR, "!peekmem@4096:1"},
                                           Reader{"solvar", "solvaro", PROTO_SOLVAR, "svcrdmem@4096:1"},
                                           Reader{"cash", "Kapra", PROTO_CASH, "405@3:1"}),
                         [](const ::testing::TestParamInfo<Reader>& info) { return std::string(info.param.name); });
