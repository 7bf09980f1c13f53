// Link limits from the connection string, device names and checks, and the
// text and byte conversions of device answers.
#include "devices/kapra_read.h"
#include "devices/mazovia.h"
#include "devices/image_blocks.h"
#include "devices/printer_devices.h"
#include "devices/read_limits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

TEST(ReadLimits, SpeedSetsRequestsInFlightAndTimeout) {
    struct Case {
        const char* params;
        long speed;
        int inFlight;
        int timeoutMs;
    };
    // Fields may be separated by commas or semicolons. In these rows 19200 and above allow 10
    // requests in flight and the slower speeds 3, while the timeout grows from 5 to 20 seconds as
    // the speed falls from 9600 to 1200. A speed that cannot be used falls back to 9600 along with
    // its limits.
    const Case cases[] = {
        {"COM3,115200,8,N,1,H,", 115200, 10, 5000},
        {"COM3,19200,8,N,1,H,", 19200, 10, 5000},
        {"COM3,9600,8,N,1,H,", 9600, 3, 5000},
        {"COM3;4800;8;N;1;H;", 4800, 3, 10000},
        {"COM3,2400,8,N,1,H,", 2400, 3, 15000},
        {"COM3,1200,8,N,1,H,", 1200, 3, 20000},
        {"COM3,fast,8,N,1,H,", 9600, 3, 5000},  // unreadable
        {"COM3,-5,8,N,1,H,", 9600, 3, 5000},    // not positive
        {"127.0.0.1:4000", 9600, 3, 5000},      // no second field
    };
    for (const Case& c : cases) {
        const wxString params = wxString::FromUTF8(c.params);
        EXPECT_EQ(SerialSpeed(params), c.speed) << c.params;
        const LinkLimits limits = LimitsForSpeed(SerialSpeed(params));
        EXPECT_EQ(limits.maxInFlight, c.inFlight) << c.params;
        EXPECT_EQ(limits.timeoutMs, c.timeoutMs) << c.params;
    }
}

TEST(ReadLimits, RtsCtsOnlyAndTcpAddress) {
    DeviceDescriptor d;
    d.connectionParams = L"COM2,9600,8,N,1,H,";
    EXPECT_EQ(SerialParamsFor(d), L"COM2,9600,8,N,1,H,");
    // The flag changes the sixth field, the H above, into R and leaves the rest of the string
    // alone.
    d.flags = FLAG_RTSCTS_ONLY;
    EXPECT_EQ(SerialParamsFor(d), L"COM2,9600,8,N,1,R,");
    wxString host, port;
    SplitHostPort(L"192.168.1.5:1000", host, port);
    EXPECT_EQ(host, L"192.168.1.5");
    EXPECT_EQ(port, L"1000");
}

TEST(ReadLimits, SolvarPortFlags) {
    // The speed is kept as a plain number in the low bits and each option adds a single high bit.
    // The settings 8,N,1,N add none, which leaves the bare 19200 two rows down.
    EXPECT_EQ(SolvarPortFlags(L"COM3,9600,7,E,1,H,"), 9600u | 0x80000000u | 0x20000000u | 0x10000000u);
    EXPECT_EQ(SolvarPortFlags(L"COM3,115200,8,O,2,S,"), 115200u | 0x40000000u | 0x8000000u);
    EXPECT_EQ(SolvarPortFlags(L"COM3,19200,8,N,1,N,"), 19200u);
    // No speed in the result: unlike SerialSpeed, this conversion does not fall back to 9600.
    EXPECT_EQ(SolvarPortFlags(L"COM3"), 0x20000000u);  // missing fields count as empty
}

TEST(DeviceAnswers, ModelNamesAndPrinterStatusTexts) {
    EXPECT_EQ(ModelName(1), L"ZENTO");
    EXPECT_EQ(ModelName(5), L"KAPRA 3.02");
    EXPECT_EQ(ModelName(12), L"PELTA 1.04");
    // Model numbers run from 1 to 12; one step outside at either end gives an empty name, which
    // IdentityMismatch below treats as an unknown model.
    EXPECT_EQ(ModelName(0), wxString());
    EXPECT_EQ(ModelName(13), wxString());
    EXPECT_EQ(PrinterStatusText(1), L"drukarka w menu");
    EXPECT_EQ(PrinterStatusText(3), wxString::FromUTF8("oczekiwanie na reakcję użytkownika"));
    EXPECT_EQ(PrinterStatusText(-1), L"brak komunikacji");
    EXPECT_EQ(PrinterStatusText(7), wxString());
}

TEST(DeviceAnswers, IdentityChecks) {
    // A descriptor that expects no name and lists no versions accepts any device, so both checks
    // return an empty text, their sign for a match.
    DeviceDescriptor any;
    EXPECT_EQ(IdentityMismatch(any, wxString()), wxString());  // unknown model, nothing expected
    EXPECT_EQ(VersionMismatch(any, L"9.99"), wxString());

    DeviceDescriptor d;
    d.expectedName = L"VIX EJ 1.01";
    // Names are compared without regard to case.
    EXPECT_EQ(IdentityMismatch(d, L"vix ej 1.01"), wxString());
    EXPECT_EQ(IdentityMismatch(d, L"ZENTO"),
              wxString::FromUTF8("Błędny wybór urządzenia. Odczytano nazwę: 'ZENTO' oczekiwano: 'VIX EJ 1.01'"));
    // From here on a version must be in the list; the message quotes the expected name as well as
    // the version read.
    d.acceptedVersions.Add(L"1.00");
    EXPECT_EQ(VersionMismatch(d, L"1.00"), wxString());
    EXPECT_EQ(VersionMismatch(d, L"2.00"),
              wxString::FromUTF8("Błędny wybór urządzenia. Nieobsługiwana wersja '2.00' urządzenia 'VIX EJ 1.01'"));
}

TEST(DeviceAnswers, HexPairsLeaveBadPairsAlone) {
    // The starting values show which bytes were written: the third keeps its 3. A bad pair neither
    // stops the conversion nor shifts it, so 7E still lands in the fourth byte.
    uint8_t out[4] = {1, 2, 3, 4};
    StoreHexPairs("0aFFzz7E", out, 4);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(out[2], 3);  // "zz" is no number
    EXPECT_EQ(out[3], 0x7E);
}

TEST(DeviceAnswers, MazoviaHeaderLetters) {
    // A hex escape takes in every hex digit that follows, and A, b and c are such digits; the
    // space before Abc is what ends \xA7.
    const char header[] = "\x9C\x86\x8D \xA5\xA7 Abc\n\x90\x91\x92\x95\x98\x9E\xA0\xA1\xA2\xA3\xA4\xA6\x8F";
    EXPECT_EQ(MazoviaToText(header, std::strlen(header)),
              wxString::FromUTF8("Łąć Ńż Abc\nĘęłĆŚśŹŻóÓńźĄ"));
    // A null pointer is fine as long as the length is 0.
    EXPECT_EQ(MazoviaToText(nullptr, 0), wxString());
}

TEST(DeviceAnswers, DeviceTextsAreBoundedWindows1250) {
    // The d of the word is written as \x64 because a plain d would be read as part of the escape
    // \xF3. The bound of 16 exceeds the text, so here the terminating zero ends it.
    EXPECT_EQ(DeviceText("\xA3\xF3\x64\x9F", 16), wxString::FromUTF8("Łódź"));
    const char unterminated[4] = {'A', 'B', 'C', 'D'};
    // The array has no terminating zero, so the bound alone has to stop the reading.
    EXPECT_EQ(DeviceText(unterminated, 2), L"AB");
}

TEST(DeviceAnswers, CashRegisterProgressOverAllPositions) {
    // The argument is the number of positions still to read, out of 1841. With 920 left, 921 × 100
    // / 1841 = 50,03 gives 50; with 921 left, 49,97 gives 49. So 100 appears when nothing is left
    // and not before.
    EXPECT_EQ(KapraProgress(1841), 0);
    EXPECT_EQ(KapraProgress(920), 50);
    EXPECT_EQ(KapraProgress(921), 49);  // truncated, not rounded
    EXPECT_EQ(KapraProgress(1), 99);
    EXPECT_EQ(KapraProgress(0), 100);
}

// Whether an earlier read's body may be trusted, given the head and index
// area read again now: every block up to the one that ends the first free
// index entry (as the device has it now) was held, and every block held there
// reads the same. A held block after a gap proves nothing.
TEST(IndexUnchanged, NeedsTheWholeIndexUpToItsFirstFreeEntryHeldAndAlike) {
    constexpr size_t kSize = 0x10000, kBlock = 256, kBlocks = kSize / kBlock;
    // Index entries take 10 bytes each from 0x300, and one full of 0xFF is free. With 32 in use
    // the first free one starts at 0x300 + 320 = 0x440, in block 4. With 25 it starts at 0x3FA and
    // reaches over 0x400, so it touches two blocks.
    auto memory = [](int entries) {
        std::vector<uint8_t> m(kSize, 0xFF);
        for (int i = 0; i < entries; ++i) std::memset(&m[0x300 + 10 * i], 0x12, 10);
        return m;
    };
    struct Case {
        const char* name;
        int entriesBefore, entriesNow;  // entry 32 lies in block 4, after block 3
        size_t gapAt;                   // an image offset whose block was not held; 0: all held
        bool trusted;
    };
    const Case cases[] = {
        {"unchanged, all held", 32, 32, 0, true},
        {"unchanged, a gap in the index past its first free entry", 32, 32, 0x800, true},
        {"unchanged, a gap in the data area", 32, 32, 0xC000, true},
        {"unchanged, a gap before the block of the first free entry", 32, 32, 0x300, false},
        {"unchanged, a gap at the block of the first free entry", 32, 32, 0x400, false},
        {"grown, all held", 32, 36, 0, false},
        {"grown, a gap before the held block of the old first free entry", 32, 36, 0x300, false},
        {"grown into a block that was not held", 25, 27, 0x400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> before = memory(c.entriesBefore), now = memory(c.entriesNow);
        FMBlob blob;
        ASSERT_TRUE(blob.Allocate(kSize));
        HeldImage held(blob);
        held.Start(kBlock);
        // The head and index as read again now.
        for (size_t offset = 0; offset < kSize; offset += kBlock) {
            // Keep takes the block as hex text, two digits a byte, so 512 characters for 256
            // bytes.
            std::string hex;
            char two[3];
            for (size_t k = 0; k < kBlock; ++k) {
                std::snprintf(two, sizeof two, "%02X", now[offset + k]);
                hex += two;
            }
            ASSERT_TRUE(held.Keep(offset, hex.data(), hex.size()));
        }
        // An earlier read's body is one flag byte for each block, 1 if it was held, followed by
        // the image itself.
        std::string body(kBlocks, '\1');
        body.append(before.begin(), before.end());
        // An offset becomes a block number: 0x800 / 256 is block 8. Clearing the flag leaves the
        // image bytes as they were, so in the unchanged cases the verdict rests on the flag and
        // not on a difference in content.
        if (c.gapAt) body[c.gapAt / kBlock] = 0;
        EXPECT_EQ(IndexUnchanged(held, body, IndexAreaEnd(kSize, kBlock)), c.trusted);
    }
}
