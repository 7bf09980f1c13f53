// At least 100 reads, each by one of the four readers over TCP or a pty,
// each through a random mix of damaged and lost frames, garbage, busy
// answers, dropped links, device resets and a noisy line. About one read in
// three is continued: a first session stops at a random point, then a new
// reader continues it against the same device left running on its line, or
// against the device after it wrote more records. Every read must end 0 with
// exactly the device's data (read, saved and loaded back) or non-zero with a
// message; a watchdog bounds each read. The seed is printed;
// KELVORRO_SOAK_SEED repeats a run.
#include "read_fixture.h"

#include "support/record_compare.h"

#include "devices/dev_kapra.h"
#include "devices/record_file.h"

#include "support/record_list_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReads = 100;
constexpr int kLanes = 3;
// A read that stops moving for kStall hangs; one that still moves is given
// up to kWatchdog (a dense mix of resets on a pty is slow, not stuck).
constexpr auto kStall = std::chrono::seconds(45);  // past the 30 s a lost link is tried again
constexpr auto kWatchdog = std::chrono::seconds(150);
constexpr auto kBudget = std::chrono::seconds(300);

// Cancels a read that stalls or runs past the watchdog and notes it as a hang;
// optionally stops it on purpose once the progress reaches `stopAt`.
class WatchdogMonitor : public ReadMonitor {
public:
    int stopAt = -1;
    bool hung = false;
    // The progress last seen, and where the watchdog bit.
    int lastProgress = -1, progressAtEnd = -1;
    void Follow(ReadWatch& watch) override {
        const auto start = Clock::now();
        auto moved = start;
        while (watch.Running()) {
            const int progress = watch.Progress();
            if (progress != lastProgress) {
                lastProgress = progress;
                moved = Clock::now();
            }
            if (stopAt >= 0 && progress >= stopAt) watch.RequestCancel();
            if (!hung && (Clock::now() - moved > kStall || Clock::now() - start > kWatchdog)) {
                hung = true;
                progressAtEnd = progress;
                watch.RequestCancel();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool Confirm(const wxString&) override { return false; }
    // An interrupted read of the device is always continued.
    bool resumed = false;
    bool ConfirmResume(int) override {
        resumed = true;
        return true;
    }
};

struct Reader {
    const char* className;
    int32_t protocol;
    std::vector<std::string> options;
    std::string blockKey;  // fault key of a block or record request, without the address
    uint32_t keyStep;      // between two keys
};

// The service library's reader last: only one lane may use it.
const Reader kReaders[] = {
    {"zentoev", PROTO_KELVOR, {}, "!peekmem", 256},
    {"vixej", PROTO_CASH, {"--model", "9"}, "5000", 256},
    {"Kapra", PROTO_CASH, {}, "405", 1},
    {"solvaro", PROTO_SOLVAR, {}, "svcrdmem", 256},
};

// What the device holds in one session: its memory or records, and where
// the emulator finds them.
struct Served {
    std::vector<uint8_t> memory;
    FiscalRecordList records;
    std::string file;
};

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        UseBuiltLibraries();
        original.memory = SampleMemory();
        original.file = dir.File("memory.bin");
        WriteBytes(original.file, original.memory);
        originalCash.records = SampleCashRecords();
        ASSERT_EQ(SaveRecordFile(wxString::FromUTF8(dir.Path()), kSampleCashUnique, 0, originalCash.records,
                                 wxString::FromUTF8(kSampleCashHeader), L"Kapra"),
                  0);
        originalCash.file = dir.File(wxString(kSampleCashUnique).utf8_string() + ".fm");
        // The same devices after four more daily reports.
        grown.memory = SampleMemory(7);
        grown.file = dir.File("grown.bin");
        WriteBytes(grown.file, grown.memory);
        grownCash.records = originalCash.records;
        for (size_t k = 0; k < 4; ++k) {
            grownCash.records.push_back(originalCash.records[originalCash.records.size() - 1 - k]);
            grownCash.records.back().MEMIDX = static_cast<int32_t>(grownCash.records.size() - 1);
        }
        ASSERT_EQ(SaveRecordFile(wxString::FromUTF8(grownDir.Path()), kSampleCashUnique, 0, grownCash.records,
                                 wxString::FromUTF8(kSampleCashHeader), L"Kapra"),
                  0);
        grownCash.file = grownDir.File(wxString(kSampleCashUnique).utf8_string() + ".fm");
    }

    // A random mix of faults, each present about one time in three.
    std::vector<std::string> Faults(std::mt19937& rng, const Reader& r, uint32_t keys) {
        std::vector<std::string> f;
        auto chance = [&] { return rng() % 3 == 0; };
        auto pick = [&](int lo, int hi) { return std::to_string(lo + static_cast<int>(rng() % (hi - lo + 1))); };
        if (chance()) f.insert(f.end(), {"--corrupt-every", pick(5, 60)});
        if (chance()) f.insert(f.end(), {"--drop-every", pick(20, 120)});
        if (chance()) f.insert(f.end(), {"--garbage-every", pick(3, 40)});
        if (chance())
            f.insert(f.end(), {"--fail", r.blockKey + "@" + std::to_string((rng() % keys) * r.keyStep) + ":" + pick(1, 4)});
        if (chance()) f.insert(f.end(), {"--close-after", pick(50, 1500)});
        if (chance()) f.insert(f.end(), {"--reset-after", pick(50, 1500), "--reset-pause", pick(100, 400)});
        if (chance()) f.insert(f.end(), {"--noise", pick(20000, 200000), "--seed", pick(1, 1000000)});
        return f;
    }

    std::vector<std::string> EmulatorArgs(const Reader& r, const std::vector<std::string>& faults,
                                          const Served& what) const {
        std::vector<std::string> args = r.options;
        args.insert(args.end(), faults.begin(), faults.end());
        if (!what.records.empty())
            args.insert(args.end(), {"--records", what.file});
        else
            args.insert(args.end(), {"--image", what.file, "--name", "SOLVAR HD"});
        return args;
    }

    // One read by a reader picked from the first `readers`, over TCP or the
    // lane's pty, through random faults; about one in three continues a
    // session stopped on purpose. Counts its outcome.
    void ReadOnce(std::mt19937& rng, int readers, const SerialLine& laneLine, const TempDir& parts) {
        const int which = static_cast<int>(rng() % static_cast<unsigned>(readers));
        const Reader& r = kReaders[which];
        const SerialLine* line = rng() % 2 == 0 ? &laneLine : nullptr;
        const bool cash = which == 2;
        const bool continued = rng() % 3 == 0;
        const bool growsMeanwhile = continued && rng() % 2 == 0;
        const int stopAt = 5 + static_cast<int>(rng() % 90);
        const Served& before = cash ? originalCash : original;
        const Served& now = growsMeanwhile ? (cash ? grownCash : grown) : before;
        const uint32_t keys = cash ? static_cast<uint32_t>(before.records.size())
                                   : static_cast<uint32_t>(before.memory.size() / 256);
        const std::vector<std::string> faults = Faults(rng, r, keys);
        auto emu = std::make_unique<ServedDevice>(EmulatorArgs(r, faults, before), line);
        ASSERT_TRUE(emu->Ready());
        auto descriptor = [&](const ServedDevice& e) {
            DeviceDescriptor d = e.Descriptor(r.className, r.protocol);
            if (r.protocol == PROTO_SOLVAR) {
                d.expectedName = L"SOLVAR HD";
                if (!line) d.connectionParams = wxString::FromUTF8("127.0.0.1:" + e.Port() + ",115200,8,N,1,N");
            }
            return d;
        };
        std::string what = std::string(r.className) + (line ? " pty" : " tcp");
        for (const std::string& a : faults) what += " " + a;
        if (continued)
            what += " (stopped at " + std::to_string(stopAt) + " %, then continued" +
                    (growsMeanwhile ? " after the device wrote more)" : " on the running device)");
        SCOPED_TRACE(what);

        if (continued) {
            // A partial of an earlier pair in this lane would be another story.
            for (const auto& entry : std::filesystem::directory_iterator(parts.Path()))
                std::filesystem::remove(entry.path());
            const DeviceDescriptor d = descriptor(*emu);
            std::unique_ptr<BaseDevice> first = MakeReader(d, which, 0);
            first->SetResume(wxString::FromUTF8(parts.Path()), BaseDevice::ResumeMode::Ask);
            WatchdogMonitor monitor;
            monitor.stopAt = stopAt;
            first->ReadDevice(monitor, d);
            if (growsMeanwhile) {
                emu.reset();
                emu = std::make_unique<ServedDevice>(EmulatorArgs(r, faults, now), line);
                ASSERT_TRUE(emu->Ready());
            }
        }

        const DeviceDescriptor d = descriptor(*emu);
        std::unique_ptr<BaseDevice> reader = MakeReader(d, which, 0);
        if (continued) reader->SetResume(wxString::FromUTF8(parts.Path()), BaseDevice::ResumeMode::Ask);
        WatchdogMonitor monitor;
        const int code = reader->ReadDevice(monitor, d);
        ++done;
        ++perReader[which];
        if (line) ++serialReads;
        if (continued) ++continuedReads;
        if (monitor.resumed) ++resumedReads;
        if (monitor.hung) {
            ++hangs;
            ADD_FAILURE() << "the read outlived its watchdog at " << monitor.progressAtEnd << "%";
            return;
        }
        if (code != 0) {
            ++failed;
            EXPECT_FALSE(reader->GetErrorText().empty()) << code;
            return;
        }
        // Read, saved and loaded back: the device's data each time.
        TempDir saved;
        ASSERT_EQ(reader->SaveData(wxString::FromUTF8(saved.Path()), 0), 0) << reader->GetErrorText();
        reader->DropPartial();
        const std::string file = saved.File(cash ? wxString(kSampleCashUnique).utf8_string() : kSampleUnique) + ".fm";
        std::unique_ptr<BaseDevice> loaded = MakeReader(d, which, 1);
        const bool loadedWell = loaded->LoadData(wxString::FromUTF8(file)) == 0;
        const bool same = cash ? SameRecords(static_cast<DevKapra&>(*reader).Records(), now.records) && loadedWell &&
                                     SameRecords(static_cast<DevKapra&>(*loaded).Records(), now.records)
                               : ImageBytes(static_cast<PrinterDevice&>(*reader)) == now.memory && loadedWell &&
                                     ImageBytes(static_cast<PrinterDevice&>(*loaded)) == now.memory;
        if (same) {
            ++good;
        } else {
            ++wrong;
            ADD_FAILURE() << "a read that ended 0 holds other data than the device";
        }
    }

    static std::unique_ptr<BaseDevice> MakeReader(const DeviceDescriptor& d, int which, int fromFile) {
        switch (which) {
            case 0: return std::make_unique<DevZentoEV>(d, fromFile);
            case 1: return std::make_unique<DevVixEJ>(d, fromFile);
            case 2: return std::make_unique<DevKapra>(d, fromFile);
            default: return std::make_unique<DevSolvarO>(d, fromFile);
        }
    }

    TempDir dir, grownDir;
    Served original, originalCash, grown, grownCash;
    std::atomic<int> done{0}, good{0}, failed{0}, hangs{0}, wrong{0}, serialReads{0};
    std::atomic<int> continuedReads{0}, resumedReads{0};
    std::atomic<int> perReader[4] = {};
};

}  // namespace

TEST_F(Soak, EveryReadEndsWithTheDevicesDataOrAMessage) {
    ASSERT_TRUE(PtyPair::SocatAvailable()) << "socat is needed for the serial reads";
    const char* given = std::getenv("KELVORRO_SOAK_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device()();
    std::cout << "soak seed: " << seed << " (KELVORRO_SOAK_SEED=" << seed << " repeats this run)" << std::endl;
    RecordProperty("seed", std::to_string(seed));

    // Lanes read side by side, each with its own pty and port name, mapped
    // before any read starts; the service library serves one port per
    // process, so only lane 0 uses it.
    std::vector<std::unique_ptr<TempDir>> ptyDirs;  // a pair's names are fixed within its folder
    std::vector<std::unique_ptr<TempDir>> partDirs;  // each lane's interrupted reads
    std::vector<std::unique_ptr<SerialLine>> lines;
    const char* const comNames[kLanes] = {"COM6", "COM7", "COM8"};
    for (int lane = 0; lane < kLanes; ++lane) {
        ptyDirs.push_back(std::make_unique<TempDir>());
        partDirs.push_back(std::make_unique<TempDir>());
        lines.push_back(std::make_unique<SerialLine>(*ptyDirs.back(), comNames[lane]));
        ASSERT_TRUE(lines.back()->Ready());
    }
    std::atomic<int> started{0};
    const auto start = Clock::now();
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < kLanes; ++lane) {
        lanes.emplace_back([&, lane] {
            std::mt19937 rng(seed + static_cast<unsigned>(lane));
            while (started.fetch_add(1) < kReads && Clock::now() - start < kBudget)
                ReadOnce(rng, lane == 0 ? 4 : 3, *lines[static_cast<size_t>(lane)],
                         *partDirs[static_cast<size_t>(lane)]);
        });
    }
    for (std::thread& t : lanes) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "soak: " << done << " reads in " << seconds << " s (zentoev " << perReader[0] << ", vixej "
              << perReader[1] << ", Kapra " << perReader[2] << ", solvaro " << perReader[3] << "; "
              << serialReads << " over a pty, " << continuedReads << " continued, " << resumedReads
              << " of them from a partial): " << good << " with the device's data, " << failed
              << " ended with a message, " << hangs << " hangs, " << wrong << " with wrong data" << std::endl;
    EXPECT_GE(done.load(), kReads) << "the budget ran out";
    EXPECT_EQ(hangs.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}
