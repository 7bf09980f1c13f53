// At least 100 reads, each by one of the four readers over TCP or a pty,
// each through a random mix of damaged and lost frames, garbage, busy
// answers, dropped links, device resets and a noisy line. Every read must end
// 0 with exactly the device's data (read, saved and loaded back) or non-zero
// with a message; a watchdog bounds each read. The seed is printed;
// KELVORRO_SOAK_SEED repeats a run.
#include "read_fixture.h"

#include "devices/dev_kapra.h"
#include "devices/record_file.h"

#include "support/record_list_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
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

// Cancels a read that stalls or runs past the watchdog and notes it as a hang.
class WatchdogMonitor : public ReadMonitor {
public:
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
            if (!hung && (Clock::now() - moved > kStall || Clock::now() - start > kWatchdog)) {
                hung = true;
                progressAtEnd = progress;
                watch.RequestCancel();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool Confirm(const wxString&) override { return false; }
};

bool SameRecords(const FiscalRecordList& a, const FiscalRecordList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameRecord);
}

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

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        UseBuiltLibraries();
        memory = SampleMemory();
        WriteFile(dir.File("memory.bin"), std::string(memory.begin(), memory.end()));
        records = SampleCashRecords();
        ASSERT_EQ(SaveRecordFile(wxString::FromUTF8(dir.Path()), kSampleCashUnique, 0, records,
                                 wxString::FromUTF8(kSampleCashHeader), L"Kapra"),
                  0);
        recordFile = dir.File(wxString(kSampleCashUnique).utf8_string() + ".fm");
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

    // One read by a reader picked from the first `readers`, over TCP or the
    // lane's pty, through random faults; counts its outcome.
    void ReadOnce(std::mt19937& rng, int readers, const PtyPair& pty, const char* com) {
        const int which = static_cast<int>(rng() % static_cast<unsigned>(readers));
        const Reader& r = kReaders[which];
        const bool serial = rng() % 2 == 0;
        const bool cash = which == 2;
        const uint32_t keys = cash ? static_cast<uint32_t>(records.size()) : static_cast<uint32_t>(memory.size() / 256);
        std::vector<std::string> args = r.options;
        const std::vector<std::string> faults = Faults(rng, r, keys);
        args.insert(args.end(), faults.begin(), faults.end());
        if (cash)
            args.insert(args.end(), {"--records", recordFile});
        else
            args.insert(args.end(), {"--image", dir.File("memory.bin"), "--name", "SOLVAR HD"});
        if (serial)
            args.insert(args.end(), {"--serial", pty.Device(), "--speed", "115200"});
        else
            args.insert(args.end(), {"--listen", "127.0.0.1:0"});
        EmulatorProcess emu(args);
        ASSERT_TRUE(emu.Ready());
        const std::string params = std::string(com) + ",115200,8,N,1,N,";
        DeviceDescriptor d = serial ? SerialDevice(r.className, r.protocol, params.c_str())
                                    : TcpDevice(r.className, r.protocol, emu.Port());
        if (r.protocol == PROTO_SOLVAR) {
            d.expectedName = L"SOLVAR HD";
            if (!serial) d.connectionParams = wxString::FromUTF8("127.0.0.1:" + emu.Port() + ",115200,8,N,1,N");
        }
        std::string what = std::string(r.className) + (serial ? " pty" : " tcp");
        for (const std::string& a : faults) what += " " + a;
        SCOPED_TRACE(what);

        std::unique_ptr<BaseDevice> reader = MakeReader(d, which, 0);
        WatchdogMonitor monitor;
        const int code = reader->ReadDevice(monitor, d);
        ++done;
        ++perReader[which];
        if (serial) ++serialReads;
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
        const std::string file = saved.File(cash ? wxString(kSampleCashUnique).utf8_string() : kSampleUnique) + ".fm";
        std::unique_ptr<BaseDevice> loaded = MakeReader(d, which, 1);
        const bool loadedWell = loaded->LoadData(wxString::FromUTF8(file)) == 0;
        const bool same = cash ? SameRecords(static_cast<DevKapra&>(*reader).Records(), records) && loadedWell &&
                                     SameRecords(static_cast<DevKapra&>(*loaded).Records(), records)
                               : ImageBytes(static_cast<PrinterDevice&>(*reader)) == memory && loadedWell &&
                                     ImageBytes(static_cast<PrinterDevice&>(*loaded)) == memory;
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

    TempDir dir;
    std::vector<uint8_t> memory;
    FiscalRecordList records;
    std::string recordFile;
    std::atomic<int> done{0}, good{0}, failed{0}, hangs{0}, wrong{0}, serialReads{0};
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
    std::vector<std::unique_ptr<PtyPair>> ptys;
    std::vector<std::unique_ptr<ComMapping>> coms;
    const char* const comNames[kLanes] = {"COM6", "COM7", "COM8"};
    for (int lane = 0; lane < kLanes; ++lane) {
        ptyDirs.push_back(std::make_unique<TempDir>());
        ptys.push_back(std::make_unique<PtyPair>(*ptyDirs.back()));
        ASSERT_TRUE(ptys.back()->Ready());
        coms.push_back(std::make_unique<ComMapping>(comNames[lane], ptys.back()->Host()));
    }
    std::atomic<int> started{0};
    const auto start = Clock::now();
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < kLanes; ++lane) {
        lanes.emplace_back([&, lane] {
            std::mt19937 rng(seed + static_cast<unsigned>(lane));
            while (started.fetch_add(1) < kReads && Clock::now() - start < kBudget)
                ReadOnce(rng, lane == 0 ? 4 : 3, *ptys[static_cast<size_t>(lane)], comNames[lane]);
        });
    }
    for (std::thread& t : lanes) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "soak: " << done << " reads in " << seconds << " s (zentoev " << perReader[0] << ", vixej "
              << perReader[1] << ", Kapra " << perReader[2] << ", solvaro " << perReader[3] << "; " << serialReads
              << " over a pty): " << good << " with the device's data, " << failed << " ended with a message, "
              << hangs << " hangs, " << wrong << " with wrong data" << std::endl;
    EXPECT_GE(done.load(), kReads) << "the budget ran out";
    EXPECT_EQ(hangs.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}
