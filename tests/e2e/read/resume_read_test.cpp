// Interrupted reads continued: a printer reader and the cash-register reader
// stopped early, in the middle and near the end (cancel, the link closed for
// good), then continued against the device; the result equals a clean read,
// also when the device has written more meanwhile.
#include "read_fixture.h"

#include "devices/dev_kapra.h"
#include "devices/record_file.h"

#include "support/record_list_builder.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <memory>

namespace {

// A full read asks this many requests (identification and every block or
// position); the continued reads must get by with fewer.
constexpr int kPrinterRequests = 3 + 0x80000 / 256;
constexpr int kCashRequests = 3 + kRecordPositions;

struct Interruption {
    const char* name;
    int cancelAtProgress;  // -1: the device is gone for good after goneAfter requests
    int goneAfter;
};

class ResumeRead : public ::testing::Test {
protected:
    void SetUp() override {
        UseBuiltLibraries();
        WriteImage(SampleMemory());
        records = SampleCashRecords();
        WriteRecords(records);
    }
    void WriteImage(const std::vector<uint8_t>& bytes) {
        memory = bytes;
        WriteBytes(dir.File("memory.bin"), bytes);
    }
    void WriteRecords(const FiscalRecordList& list) {
        records = list;
        std::filesystem::remove(dir.File(wxString(kSampleCashUnique).utf8_string() + ".fm"));
        ASSERT_EQ(SaveRecordFile(wxString::FromUTF8(dir.Path()), kSampleCashUnique, 0, list,
                                 wxString::FromUTF8(kSampleCashHeader), L"Kapra"),
                  0);
    }
    std::vector<std::string> Source(bool printer, std::vector<std::string> extra) const {
        std::vector<std::string> args;
        if (printer) {
            args.insert(args.end(), {"--image", dir.File("memory.bin")});
        } else {
            args.insert(args.end(), {"--records", dir.File(wxString(kSampleCashUnique).utf8_string() + ".fm")});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // One session: a new reader against a new emulator, partials kept in `parts`.
    std::unique_ptr<BaseDevice> Session(bool printer, std::vector<std::string> extra, TestMonitor& monitor) {
        ServedDevice served(Source(printer, extra));
        EXPECT_TRUE(served.Ready());
        const DeviceDescriptor d = printer ? served.Descriptor("zentoev", PROTO_KELVOR)
                                           : served.Descriptor("Kapra", PROTO_CASH);
        std::unique_ptr<BaseDevice> reader;
        if (printer) {
            reader = std::make_unique<DevZentoEV>(d, 0);
        } else {
            reader = std::make_unique<DevKapra>(d, 0);
        }
        reader->SetResume(wxString::FromUTF8(parts.Path()), BaseDevice::ResumeMode::Ask);
        code = reader->ReadDevice(monitor, d);
        return reader;
    }
    // The reader holds exactly the source: image bytes, or records in order.
    bool HoldsSource(const BaseDevice& reader, bool printer) const {
        if (printer) return ImageBytes(static_cast<const PrinterDevice&>(reader)) == memory;
        const FiscalRecordList& got = static_cast<const DevKapra&>(reader).Records();
        return got.size() == records.size() && std::equal(got.begin(), got.end(), records.begin(), SameRecord);
    }
    size_t PartialFiles() const {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(parts.Path()))
            n += entry.path().filename().string().rfind(".kelvorro-przerwany-", 0) == 0;
        return n;
    }
    std::string OnlyPartial() const {
        for (const auto& entry : std::filesystem::directory_iterator(parts.Path())) return entry.path().string();
        return std::string();
    }
    // Interrupts a read as told; the partial file is left.
    void Interrupt(bool printer, const Interruption& how, const std::vector<std::string>& faults = {}) {
        TestMonitor monitor;
        monitor.cancelAtProgress = how.cancelAtProgress;
        std::vector<std::string> fault = {"--gone-after", std::to_string(how.goneAfter)};
        if (how.cancelAtProgress >= 0) {
            // The device falls silent two per cent past the cancel point, so
            // the cancel, not the end of the read, wins on a loaded machine.
            const int share = how.cancelAtProgress + 2;
            const std::string stall = printer ? "!peekmem@" + std::to_string(0x80000 * share / 100 & ~0xFF)
                                              : "405@" + std::to_string(kRecordPositions * share / 100);
            fault = {"--no-answer", stall + ":*"};
        }
        fault.insert(fault.end(), faults.begin(), faults.end());
        Session(printer, fault, monitor);
        if (how.cancelAtProgress >= 0) {
            EXPECT_EQ(code, READER_CANCELLED);
        } else {
            EXPECT_NE(code, 0);
        }
        EXPECT_EQ(PartialFiles(), 1u);
    }

    // A lost link is tried again briefly: the device that went away stays away.
    ScopedEnv reconnect{"KELVORRO_RECONNECT_MS", kShortReconnectMs};
    TempDir dir, parts;
    std::vector<uint8_t> memory;
    FiscalRecordList records;
    int code = 0;
};

const Interruption kInterruptions[] = {
    {"cancel early", 5, 0},      {"cancel in the middle", 50, 0},  {"cancel at 95 %", 95, 0},
    {"link lost early", -1, 150}, {"link lost in the middle", -1, 900}, {"link lost at 95 %", -1, 1750},
};

}  // namespace

// Each interruption, then a read that continues it: the question shows the
// share held, the result equals the source, fewer requests than a full read
// suffice (the device goes away before a full read could end), and the
// partial file stays until the data are saved.
TEST_F(ResumeRead, ContinuesEachInterruptedRead) {
    for (bool printer : {true, false}) {
        for (const Interruption& how : kInterruptions) {
            SCOPED_TRACE(std::string(printer ? "printer, " : "cash register, ") + how.name);
            Interrupt(printer, how);
            TestMonitor monitor;
            const int bound = (printer ? kPrinterRequests : kCashRequests) - 40;
            const auto reader = Session(printer, {"--gone-after", std::to_string(bound)}, monitor);
            ASSERT_EQ(code, 0) << reader->GetErrorText();
            ASSERT_EQ(monitor.questions.size(), 1u);
            EXPECT_NE(monitor.questions[0].Find(wxString::FromUTF8("Znaleziono przerwany odczyt tego urządzenia (")),
                      wxNOT_FOUND);
            EXPECT_TRUE(HoldsSource(*reader, printer));
            EXPECT_EQ(PartialFiles(), 1u);
            reader->DropPartial();
            EXPECT_EQ(PartialFiles(), 0u);
        }
    }
}

// "Nie" reads afresh; the old partial stays until the fresh read is saved.
TEST_F(ResumeRead, DeclinedReadsAfresh) {
    for (bool printer : {true, false}) {
        SCOPED_TRACE(printer ? "printer" : "cash register");
        Interrupt(printer, {"middle", -1, 900});
        TestMonitor monitor;
        monitor.answer = false;
        const auto reader = Session(printer, {}, monitor);
        ASSERT_EQ(code, 0) << reader->GetErrorText();
        EXPECT_EQ(monitor.questions.size(), 1u);
        EXPECT_TRUE(HoldsSource(*reader, printer));
        reader->DropPartial();
        EXPECT_EQ(PartialFiles(), 0u);
    }
}

// The device wrote a daily report between the sessions: the continued read
// equals a fresh read of the grown device.
TEST_F(ResumeRead, DeviceThatWroteMoreMeanwhile) {
    for (bool printer : {true, false}) {
        SCOPED_TRACE(printer ? "printer" : "cash register");
        Interrupt(printer, {"middle", -1, printer ? 1000 : 900});
        if (printer) {
            WriteImage(SampleMemory(4));
        } else {
            FiscalRecordList grown = records;
            for (const FiscalRecord& r : records)
                if (r.TYPE == records.back().TYPE) grown.push_back(r);
            for (size_t i = records.size(); i < grown.size(); ++i) grown[i].MEMIDX = static_cast<int32_t>(i);
            WriteRecords(grown);
        }
        TestMonitor monitor;
        const auto reader = Session(printer, {}, monitor);
        ASSERT_EQ(code, 0) << reader->GetErrorText();
        EXPECT_EQ(monitor.questions.size(), 1u);
        EXPECT_TRUE(HoldsSource(*reader, printer));
        reader->DropPartial();
    }
}

// A damaged or truncated partial file, one whose share line was edited, and
// one of another device (another unique number or catalog entry) put in this
// device's place, are not used: no question, a fresh read, the right data.
TEST_F(ResumeRead, DamagedOrForeignPartialIsIgnored) {
    struct Spoil {
        const char* name;
        std::function<void(std::string&)> apply;
    };
    // Line 2 is the catalog entry, line 3 the unique number.
    auto replaceLine = [](std::string& text, int line, const std::string& with) {
        size_t at = 0;
        for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
        text.replace(at, text.find('\n', at) - at, with);
    };
    const Spoil spoils[] = {
        {"a byte changed", [](std::string& t) { t[t.size() - 100] ^= 0x5A; }},
        {"truncated", [](std::string& t) { t.resize(t.size() / 2); }},
        {"another unique number", [&](std::string& t) { replaceLine(t, 3, "XYZ99999999"); }},
        {"another catalog entry", [&](std::string& t) { replaceLine(t, 2, "vixej"); }},
        {"another share held", [&](std::string& t) { replaceLine(t, 5, "97"); }},
    };
    for (bool printer : {true, false}) {
        for (const Spoil& spoil : spoils) {
            SCOPED_TRACE(std::string(printer ? "printer, " : "cash register, ") + spoil.name);
            Interrupt(printer, {"middle", -1, 900});
            const std::string path = OnlyPartial();
            std::ifstream in(path, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            spoil.apply(text);
            WriteText(path, text);
            TestMonitor monitor;
            const auto reader = Session(printer, {}, monitor);
            ASSERT_EQ(code, 0) << reader->GetErrorText();
            EXPECT_TRUE(monitor.questions.empty());
            EXPECT_TRUE(HoldsSource(*reader, printer));
            reader->DropPartial();
            EXPECT_EQ(PartialFiles(), 0u);
        }
    }
}

// An earlier read whose partial file has a gap, continued against a device
// that may have written more since: the index as the device has it now must
// be proved unchanged (a held block after a gap is no exception), and the
// side tables, which the device writes without a new index entry, are read
// again; the result always equals the device.
TEST_F(ResumeRead, PrinterPartialWithAGapOrOldSideTables) {
    constexpr size_t kBlock = 256, kSize = 0x80000, kBlocks = kSize / kBlock;
    struct Case {
        const char* name;
        uint16_t daysBefore, daysNow;
        size_t gapAt;        // image offset of a block the partial lacks
        bool sideTablesNow;  // the device closed a journal medium and set a mark since
    };
    const Case cases[] = {
        // 32 index entries: the first free one is in block 4, after block 3.
        {"a gap before the block of the first free entry, grown", 30, 34, 0x300, false},
        {"a gap in the data area, grown", 30, 34, 0x20000, false},
        {"a gap in the data area, unchanged", 30, 30, 0x20000, false},
        {"no gap, only the side tables written", 3, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> before = SampleMemory(c.daysBefore);
        std::string body(kBlocks, '\1');
        body.append(before.begin(), before.end());
        if (c.gapAt) {
            body[c.gapAt / kBlock] = 0;
            std::fill(body.begin() + kBlocks + c.gapAt, body.begin() + kBlocks + c.gapAt + kBlock, '\xFF');
        }
        const PartialKey key{L"zentoev", wxString::FromUTF8(kSampleUnique), kSize};
        ASSERT_TRUE(SavePartial(PartialPath(wxString::FromUTF8(parts.Path()), key), key, PartialRead{99, body}));

        std::vector<uint8_t> now = SampleMemory(c.daysNow);
        if (c.sideTablesNow) {
            for (uint8_t k = 0; k < 30; ++k) now[0x6D000 + k] = k;  // EJ closure entry 0
            now[0x5F0C8] = 0;                                       // daily mark 1
        }
        WriteImage(now);
        TestMonitor monitor;
        const auto reader = Session(true, {}, monitor);
        ASSERT_EQ(code, 0) << reader->GetErrorText();
        EXPECT_EQ(monitor.questions.size(), 1u);
        EXPECT_TRUE(HoldsSource(*reader, true));
        reader->DropPartial();
    }
}

// The cash register wrote records past the end an earlier read saw, with the
// first new position damaged (accepted) or without a record: the continued
// read equals a fresh read of the grown device.
TEST_F(ResumeRead, CashRegisterGrownPastADamagedOrMissingPosition) {
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "the old end now damaged" : "the old end now without a record");
        WriteRecords(SampleCashRecords());
        Interrupt(false, {"cancel at 95 %", 95, 0});
        const int32_t oldEnd = static_cast<int32_t>(records.size());
        FiscalRecordList grown = records;
        for (int32_t k = 0; k < 4; ++k) {
            grown.push_back(records[static_cast<size_t>(k) % records.size()]);
            grown.back().MEMIDX = oldEnd + k + (damaged ? 0 : 1);
        }
        WriteRecords(grown);
        if (damaged) records.erase(records.begin() + oldEnd);  // a fresh read leaves it out
        TestMonitor monitor;
        const auto reader = Session(false, damaged ? std::vector<std::string>{"--damaged", std::to_string(oldEnd)}
                                                   : std::vector<std::string>{},
                                    monitor);
        ASSERT_EQ(code, 0) << reader->GetErrorText();
        EXPECT_TRUE(HoldsSource(*reader, false)) << static_cast<const DevKapra&>(*reader).Records().size();
        EXPECT_EQ(static_cast<const DevKapra&>(*reader).DamagedCount(), damaged ? 1 : 0);
        reader->DropPartial();
    }
}

// A position the interrupted read was told holds no record (a passing fault
// of the device) is asked again: the continued read holds every record.
TEST_F(ResumeRead, CashPositionsWithoutARecordAreAskedAgain) {
    for (const int position : {0, 5, 14}) {
        SCOPED_TRACE(position);
        Interrupt(false, {"cancel in the middle", 50, 0},
                  {"--fail", "405@" + std::to_string(position) + ":1:0x430404"});
        TestMonitor monitor;
        const auto reader = Session(false, {}, monitor);
        ASSERT_EQ(code, 0) << reader->GetErrorText();
        EXPECT_EQ(monitor.questions.size(), 1u);
        EXPECT_TRUE(HoldsSource(*reader, false)) << static_cast<const DevKapra&>(*reader).Records().size();
        reader->DropPartial();
    }
}
