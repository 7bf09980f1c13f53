// Layout checks of the printer interpreter over builder images: size classes,
// the index, record codes, side tables, and damaged images.
#include "fiscal/fm_solvar_ev.h"

#include "catalog/device_descriptor.h"
#include "support/fm_image_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The flags are given apart from the builder's own, so a test can read one image as two different
// devices, as the read-only check in the second code set does.
FM_SolvarEV Interpret(const FmImageBuilder& b, uint32_t flags) {
    return FM_SolvarEV(b.bytes().data(), b.bytes().size(), flags);
}

// Writes the two test patterns that mark a memory's size. Both run inwards from 255 down to 0:
// v[0] and v[end - 1] hold 255, v[255] and v[end - 256] hold 0. The caller must pass an end of at
// least 256 that lies within the buffer.
void Pattern(std::vector<uint8_t>& v, size_t end) {
    for (int k = 0; k < 256; ++k) {
        v[k] = static_cast<uint8_t>(255 - k);
        v[end - 1 - k] = static_cast<uint8_t>(255 - k);
    }
}
}  // namespace

// The size comes from where the end pattern sits, not from the buffer length: in the 1M buffer
// holding a 512K pattern the last bytes are zero, so the 1M class fails and the 512K one is taken.
// An end at 0x60000 belongs to no class and gives -1.
TEST(FmSolvarEvSize, TestPatternSelectsTheLargestMatchingClass) {
    struct Case {
        const char* name;
        size_t bufferSize;
        size_t patternEnd;  // 0: no pattern
        int32_t expected;
    };
    const Case cases[] = {
        {"512K exact", 0x80000, 0x80000, 0x80000},
        {"512K pattern in a 1M buffer", 0x100000, 0x80000, 0x80000},
        {"1M", 0x100000, 0x100000, 0x100000},
        {"256K", 0x40000, 0x40000, 0x40000},
        {"4M", 0x400000, 0x400000, 0x400000},
        {"pattern end not at a class", 0x80000, 0x60000, -1},
        {"no pattern", 0x80000, 0, -1},
        {"shorter than any class", 0x3FFFF, 0, -1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> v(c.bufferSize, 0x00);
        if (c.patternEnd) Pattern(v, c.patternEnd);
        // Validity also depends on the data area, so it is put inside even the smallest class,
        // 0x40000, leaving the pattern to decide the result.
        v[0x202] = 0xB0;  // data area 0xB000
        const FM_SolvarEV fm(v.data(), v.size(), 0);
        EXPECT_EQ(fm.MemorySize(), c.expected) << c.name;
        EXPECT_EQ(fm.IsValid(), c.expected > 0) << c.name;
    }
    // With no buffer at all the queries must fall back to their defaults instead of reading
    // memory.
    const FM_SolvarEV empty(nullptr, 0, 0);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.UniqueNumberText(-1), wxString());
    EXPECT_EQ(empty.DailyReportCount(), 0);
}

TEST(FmSolvarEvSize, OneBrokenPatternByteAtEitherEndRejectsTheClass) {
    // One offset lies in the first 256 bytes and one in the last 256. By the rule in Pattern they
    // hold 238 and 56, so writing zero really changes them.
    for (const size_t at : {size_t{17}, size_t{0x80000 - 200}}) {
        FmImageBuilder b(0x80000);
        b.Poke(static_cast<uint32_t>(at), {0x00});
        EXPECT_FALSE(Interpret(b, 0).IsValid()) << at;
    }
}

// DataArea takes the offset that the interpreter should report, StoredDataArea the raw stored
// value. That is why 0x400 passes with the first and is refused with the second under the same
// flag.
TEST(FmSolvarEvDataArea, OffsetIsCheckedAgainstTheMemory) {
    FmImageBuilder start1m(0x100000, FLAG_FM_START_1MEG);
    start1m.DataArea(0x400);
    const FM_SolvarEV a = Interpret(start1m, FLAG_FM_START_1MEG);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.DataAreaOffset(), 0x400);

    FmImageBuilder below(0x100000);
    below.StoredDataArea(0x400);  // below 1 MiB although the device starts there
    EXPECT_FALSE(Interpret(below, FLAG_FM_START_1MEG).IsValid());

    FmImageBuilder past(0x80000);
    // One byte beyond the 512K memory.
    past.StoredDataArea(0x80001);
    const FM_SolvarEV p = Interpret(past, 0);
    EXPECT_FALSE(p.IsValid());
    FMIndexEntry e;
    // The patterns are intact here, but a bad data area makes the whole image invalid, and the
    // index and the texts must then refuse as well.
    EXPECT_FALSE(p.ReadIndexEntry(0, e));
    EXPECT_EQ(p.UniqueNumberText(-1), wxString());
}

// Entry takes date, number, block and code. Two entries count: the free one ends the list, so the
// entry dated 400 behind it is not reached although it is filled in.
TEST(FmSolvarEvIndex, EntriesEndAtTheFirstFreeOneAndAtTheIndexLimit) {
    FmImageBuilder b(0x80000);
    b.Entry(100, 1, 0xFFFF, 6);
    b.Entry(200, 2, 0x0010, 3);
    // The date of all ones alone marks the entry as free; its code is set to show that the other
    // fields do not matter.
    b.Entry(0xFFFFFFFF, 0, 0, 1);  // free: the list ends here
    b.Entry(400, 4, 0, 1);
    const FM_SolvarEV fm = Interpret(b, 0);
    EXPECT_EQ(fm.IndexEntryCount(), 2);
    FMIndexEntry e;
    ASSERT_TRUE(fm.ReadIndexEntry(1, e));
    EXPECT_EQ(e.dateSeconds, 200u);
    EXPECT_EQ(e.number, 2);
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(e.kind, KIND_RAM_RESET);
    // 0x10 blocks of 4 bytes are 64 bytes past the start of the data area.
    EXPECT_EQ(e.dataOffset, 0x10 * 4 + FmImageBuilder::kDefaultDataArea);
    ASSERT_TRUE(fm.ReadIndexEntry(0, e));
    // Block 0xFFFF means that the entry has no data, reported as -1 and not as a far offset.
    EXPECT_EQ(e.dataOffset, -1);
    EXPECT_FALSE(fm.ReadIndexEntry(2, e));
    EXPECT_FALSE(fm.ReadIndexEntry(-1, e));
    EXPECT_FALSE(fm.ReadIndexEntry(0xFFFF, e));
    int32_t offset = 0;
    EXPECT_FALSE(fm.DataOffsetOf(2, offset));

    // A completely filled index: 4276 entries, nothing read past 0xA9FF.
    FmImageBuilder full(0x80000);
    // The date 10 keeps each entry in use, so no free one ends the list and the limit itself has
    // to.
    for (int i = 0; i < FM_SolvarEV::kMaxIndexEntries; ++i) full.Entry(10, 0, 0xFFFF, 0);
    // Entries take 10 bytes from 0x300 on, so this is the place right behind the last one. Its
    // date is not the free mark: a reader without the limit would count it.
    full.Poke(0x300 + 10 * 4276, {0, 0, 0, 1});  // would be entry 4276
    const FM_SolvarEV f = Interpret(full, 0);
    EXPECT_EQ(f.IndexEntryCount(), 4276);
    EXPECT_FALSE(f.ReadIndexEntry(4276, e));
}

// The unit follows the flags and not the memory size, which is 1M in all three rounds: block 0x100
// lies 0x400 bytes into the data area without flags and 0x800 bytes with either of them.
TEST(FmSolvarEvIndex, BlockUnitFollowsTheSizeClass) {
    for (const uint32_t flags : {0u, unsigned{FLAG_FM_1MEG}, unsigned{FLAG_FM_512K_2015}}) {
        FmImageBuilder b(0x100000, flags);
        b.Entry(1, 0, 0x0100, 0);
        const int unit = flags ? 8 : 4;
        int32_t offset = 0;
        ASSERT_TRUE(Interpret(b, flags).DataOffsetOf(0, offset));
        EXPECT_EQ(offset, 0x100 * unit + FmImageBuilder::kDefaultDataArea) << flags;
    }
}

// The second set has no code for kinds 4 and 7, which moves the later ones: code 5 is kind 5 in
// the first set but kind 6 in the second. Reading an image with the wrong set therefore gives
// wrong kinds, not an error.
TEST(FmSolvarEvCodes, KindsMapToTheCodesOfEachSet) {
    FmImageBuilder b(0x80000);
    const FM_SolvarEV set1 = Interpret(b, 0);
    const FM_SolvarEV set2 = Interpret(b, FLAG_ID_SET2);
    const int set1Codes[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const int set2Codes[9] = {0, 1, 2, 3, -1, 4, 5, -1, 7};
    for (int kind = 0; kind <= 8; ++kind) {
        EXPECT_EQ(set1.CodeOf(kind), set1Codes[kind]) << kind;
        EXPECT_EQ(set2.CodeOf(kind), set2Codes[kind]) << kind;
        // Kinds without a code have nothing to map back.
        if (set2Codes[kind] >= 0) {
            EXPECT_EQ(set2.KindOf(set2Codes[kind]), kind);
        }
    }
    EXPECT_EQ(set1.CodeOf(9), -1);
    EXPECT_EQ(set1.CodeOf(-1), -1);
    // Codes 6 and 8 are free in the second set and must not fall through to the meaning they have
    // in the first.
    EXPECT_EQ(set2.KindOf(8), -1);
    EXPECT_EQ(set2.KindOf(6), -1);
}

TEST(FmSolvarEvCodes, IdSet2RecordsAreFoundUnderTheirCodes) {
    FmImageBuilder b(0x80000, FLAG_ID_SET2);
    b.VatRatesRecord(10, {0x2300, 0x0800, 0x0500, 0x0000, kVatExempt, kVatUnused, kVatUnused});
    b.Currency(20, "eur");
    // An unknown code must not end the list: the read-only record behind it still has to be found.
    b.Entry(30, 0, 0xFFFF, 8);  // code 8: not interpreted in this set
    b.ReadOnly(40);
    const FM_SolvarEV fm = Interpret(b, FLAG_ID_SET2);
    FMIndexEntry e;
    ASSERT_TRUE(fm.ReadIndexEntry(0, e));
    EXPECT_EQ(e.code, 4);
    EXPECT_EQ(e.kind, KIND_VAT_RATES);
    VatRateCode rates[7];
    ASSERT_TRUE(fm.DecodeVatRates(e.dataOffset, rates));
    EXPECT_EQ(rates[0], 0x2300);
    EXPECT_EQ(rates[4], kVatExempt);
    EXPECT_EQ(rates[6], kVatUnused);
    ASSERT_TRUE(fm.ReadIndexEntry(1, e));
    EXPECT_EQ(e.code, 7);
    EXPECT_EQ(e.kind, KIND_CURRENCY);
    // Written in small letters, read back in capitals.
    EXPECT_EQ(fm.CurrencyText(e.dataOffset), wxString(L"EUR"));
    ASSERT_TRUE(fm.ReadIndexEntry(2, e));
    EXPECT_EQ(e.kind, -1);
    EXPECT_TRUE(fm.IsReadOnly());
    EXPECT_FALSE(Interpret(b, 0).IsReadOnly());  // code 5 is a read-only record only in set 2
}

// The first code decides first: 0x0800 and 0x0801 give P whatever the second code is, as the pair
// 0x0801 and 7 shows. Otherwise a non-zero value in either code gives W, and two zeros give Z.
TEST(FmSolvarEvRecords, RamResetLettersAndCheckByte) {
    struct Case {
        uint16_t a, b;
        char letter;
    };
    const Case cases[] = {
        {0x0800, 0, 'P'}, {0x0801, 7, 'P'}, {0xFFFF, 0, 'W'}, {0x0001, 0, 'W'},
        {0, 0x0002, 'W'}, {0, 0, 'Z'},
    };
    for (const Case& c : cases) {
        FmImageBuilder b(0x80000);
        b.RamReset(10, 1, c.a, c.b, 0x33);
        // The same record with a wrong check byte. It must be refused, and the letter stays 0, so
        // damaged data cannot pass for a reset of some kind.
        b.RamReset(10, 2, c.a, c.b, 0x33, false);
        const FM_SolvarEV fm = Interpret(b, 0);
        int32_t offset = 0;
        ASSERT_TRUE(fm.DataOffsetOf(0, offset));
        RamResetRecord r;
        ASSERT_TRUE(fm.DecodeRamReset(offset, r));
        EXPECT_EQ(r.letter, c.letter) << std::hex << c.a << " " << c.b;
        EXPECT_EQ(r.codeA, c.a);
        EXPECT_EQ(r.codeB, c.b);
        ASSERT_TRUE(fm.DataOffsetOf(1, offset));
        RamResetRecord bad;
        EXPECT_FALSE(fm.DecodeRamReset(offset, bad));
        EXPECT_EQ(bad.letter, 0);
    }
}

// Three limits end a text, whichever comes first: a NUL, the length the caller allows, and the end
// of the memory.
TEST(FmSolvarEvRecords, TextsStopAtNulLengthAndMemoryEnd) {
    FmImageBuilder b(0x80000);
    b.Fiscalisation(FmSeconds(2015, 3, 1), "5260001234");
    // Longer than the 31 characters asked for below, so the length limit has to cut it.
    const std::string thirtyFive(35, '7');
    b.Fiscalisation(FmSeconds(2015, 3, 2), thirtyFive);
    // The end pattern takes the last 256 bytes, so three bytes are free from this offset.
    b.Poke(0x80000 - 259, {'a', 'b'});  // then one erased byte before the end pattern
    const FM_SolvarEV fm = Interpret(b, 0);
    FMIndexEntry e;
    ASSERT_TRUE(fm.FindFirst(KIND_FISCALISATION, e));
    EXPECT_EQ(fm.ReadText(e.dataOffset, 31), wxString(L"5260001234"));
    EXPECT_EQ(fm.FiscalisationDate().seconds, FmSeconds(2015, 3, 1));
    ASSERT_TRUE(fm.ReadIndexEntry(1, e));
    EXPECT_EQ(fm.ReadText(e.dataOffset, 31), wxString::FromAscii(std::string(31, '7').c_str()));
    EXPECT_EQ(fm.ReadText(0x80000 - 259, 3), wxString(L"ab\u02D9"));  // 0xFF in windows-1250
    // One byte is left before the end. It is 0xFF, which counts as a character and does not end a
    // text.
    EXPECT_EQ(fm.ReadText(0x80000 - 1, 31).length(), 1u);
    EXPECT_EQ(fm.ReadText(0x80000, 31), wxString());
    EXPECT_EQ(fm.ReadText(-5, 31), wxString());
}

// With -1 the slots are joined in order: a slot marked 0 is skipped, one marked 0xFF ends the
// search, and the first two characters of the result are dropped. Here that leaves "1234" from
// slot 0, since slot 3 lies behind the end mark. A slot number reads that slot alone, even behind
// the mark.
TEST(FmSolvarEvRecords, UniqueNumberSlots) {
    FmImageBuilder b(0x80000);
    b.UniqueSlot(0, "AB1234").UniqueSlotMarker(1, 0).UniqueSlotMarker(2, 0xFF);
    b.UniqueSlot(3, "XY99");
    FM_SolvarEV fm = Interpret(b, 0);
    EXPECT_EQ(fm.UniqueNumberText(-1), wxString(L"1234"));
    EXPECT_EQ(fm.UniqueNumberText(0), wxString(L"1234"));
    EXPECT_EQ(fm.UniqueNumberText(3), wxString(L"99"));

    FmImageBuilder joined(0x80000);
    joined.UniqueSlot(0, "NU").UniqueSlotMarker(1, 0).UniqueSlot(2, "ABC").UniqueSlot(3, "12");
    joined.UniqueSlotMarker(4, 0xFF);
    const FM_SolvarEV j = Interpret(joined, 0);
    // Joined, the slots give "NUABC12", and without its first two characters "ABC12". The prefix
    // is cut once from the whole, not from each slot.
    EXPECT_EQ(j.UniqueNumberText(-1), wxString(L"ABC12"));
    // Cutting the prefix would leave nothing here, so a text this short is returned whole.
    EXPECT_EQ(j.UniqueNumberText(0), wxString(L"NU"));  // two characters stay
}

// The pairs form a history in which the last good one before the first damaged one counts. Pair 2
// is damaged, so the mode is 3 from pair 1, and the good pair 3 behind it is ignored.
TEST(FmSolvarEvRecords, WorkModeAndTheFlagsItAdjusts) {
    FmImageBuilder b(0x80000);
    b.WorkModePair(0, 1).WorkModePair(1, 3).WorkModePair(2, 2, false).WorkModePair(3, 1);
    EXPECT_EQ(Interpret(b, 0).CurrentWorkMode(), 3);

    FmImageBuilder none(0x80000);
    none.WorkModePair(0, 4, false);
    // With the first pair damaged there is no mode, reported as 0.
    EXPECT_EQ(Interpret(none, 0).CurrentWorkMode(), 0);

    // On a multimode device the mode corrects the catalogue flags: mode 1 keeps both pharmacy
    // flags and adds FLAG_NO_FV_PRN, mode 2 removes them and adds it, mode 3 just removes them.
    const uint32_t pharmacy = FLAG_MULTIMODE | FLAG_APTEKA | FLAG_APTEKA_EXT;
    FmImageBuilder m1(0x80000);
    m1.WorkModePair(0, 1);
    EXPECT_EQ(Interpret(m1, pharmacy).Flags(), pharmacy | FLAG_NO_FV_PRN);
    FmImageBuilder m3(0x80000);
    m3.WorkModePair(0, 3);
    EXPECT_EQ(Interpret(m3, pharmacy).Flags(), unsigned{FLAG_MULTIMODE});
    FmImageBuilder m2(0x80000);
    m2.WorkModePair(0, 2);
    EXPECT_EQ(Interpret(m2, pharmacy).Flags(), FLAG_MULTIMODE | FLAG_NO_FV_PRN);
    EXPECT_EQ(Interpret(m2, FLAG_APTEKA).Flags(), unsigned{FLAG_APTEKA});  // only with MULTIMODE
}

// The tables are indexed from 0 to 1830, and 1831 must be refused. The two rounds repeat the same
// checks with and without the 1M flag.
TEST(FmSolvarEvTables, DigestMediumAndEjClosureEntries) {
    for (const uint32_t flags : {0u, unsigned{FLAG_FM_1MEG}}) {
        FmImageBuilder b(0x100000, flags);
        Digest20 digest{};
        // Bytes 0xA0 to 0xB3, each different, so a wrong order or length shows in the hexadecimal
        // text.
        for (int i = 0; i < 20; ++i) digest[i] = static_cast<uint8_t>(0xA0 + i);
        b.Digest(0, digest).Digest(1830, digest).Digest(5, digest, false);
        b.Medium(2, 0x0F).Medium(1830, 0x3C);
        // The last number decides whether a closure counts as correct: 15 does, 7 does not. Entry
        // 2 has a wrong check and must not be returned at all.
        b.EjClosure(0, 12, 11, FmSeconds(2016, 1, 2), digest, 15);
        b.EjClosure(1, 20, 19, FmSeconds(2016, 2, 2), digest, 7);
        b.EjClosure(2, 30, 29, FmSeconds(2016, 3, 2), digest, 12, false);
        const FM_SolvarEV fm = Interpret(b, flags);
        EXPECT_EQ(fm.DailyDigestText(0), wxString(L"A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3"));
        EXPECT_EQ(fm.DailyDigestText(1830), fm.DailyDigestText(0));
        EXPECT_EQ(fm.DailyDigestText(5), wxString());
        EXPECT_EQ(fm.DailyDigestText(1), wxString());  // erased entry fails its check
        EXPECT_EQ(fm.DailyDigestText(1831), wxString());
        EXPECT_EQ(fm.DailyMediumByte(2), 0x0F);
        EXPECT_EQ(fm.DailyMediumByte(1830), 0x3C);
        // Medium bytes have no check, so an erased one comes back as 0xFF, while an index outside
        // the table gives 0.
        EXPECT_EQ(fm.DailyMediumByte(3), 0xFF);
        EXPECT_EQ(fm.DailyMediumByte(1831), 0);
        EjClosure c;
        ASSERT_TRUE(fm.ReadEjClosure(0, c));
        EXPECT_EQ(c.lastReport, 12);
        EXPECT_EQ(c.closedAfter, 11);
        EXPECT_EQ(c.date.seconds, FmSeconds(2016, 1, 2));
        EXPECT_TRUE(c.ClosedCorrectly());
        EXPECT_EQ(c.digestText, fm.DailyDigestText(0));
        ASSERT_TRUE(fm.ReadEjClosure(1, c));
        EXPECT_FALSE(c.ClosedCorrectly());
        EXPECT_FALSE(fm.ReadEjClosure(2, c));
        EXPECT_FALSE(fm.ReadEjClosure(1831, c));
    }
    // A 256 KiB memory has no room for the tables: everything reads as absent.
    FmImageBuilder small(0x40000, FLAG_FM_256K);
    const FM_SolvarEV s = Interpret(small, FLAG_FM_256K);
    EjClosure c;
    EXPECT_FALSE(s.ReadEjClosure(0, c));
    EXPECT_EQ(s.DailyDigestText(0), wxString());
    EXPECT_EQ(s.DailyMediumByte(0), 0);
}

// Marks are numbered from 1. The same checks run for each layout, so a table looked up at another
// class's place would show.
TEST(FmSolvarEvTables, MarksInEverySizeClass) {
    struct Case {
        uint32_t size, flags;
    };
    const Case cases[] = {{0x100000, FLAG_FM_1MEG},
                          {0x80000, FLAG_FM_512K_2015},
                          {0x40000, FLAG_FM_256K},
                          {0x80000, 0}};
    for (const Case& c : cases) {
        FmImageBuilder b(c.size, c.flags);
        b.ResetMark(1).ResetMark(200).DailyMark(7).DailyMark(1830);
        const FM_SolvarEV fm = Interpret(b, c.flags);
        EXPECT_TRUE(fm.ResetMarked(1)) << c.flags;
        EXPECT_TRUE(fm.ResetMarked(200)) << c.flags;
        EXPECT_FALSE(fm.ResetMarked(2)) << c.flags;
        // A number past the table reads as marked, here and for daily report 1831 below, whereas
        // report 0 reads as not marked. Callers cannot take a mark as proof that the number
        // exists.
        EXPECT_TRUE(fm.ResetMarked(201)) << c.flags;
        EXPECT_TRUE(fm.DailyMarked(7)) << c.flags;
        EXPECT_TRUE(fm.DailyMarked(1830)) << c.flags;
        EXPECT_FALSE(fm.DailyMarked(8)) << c.flags;
        EXPECT_TRUE(fm.DailyMarked(1831)) << c.flags;
        EXPECT_FALSE(fm.DailyMarked(0)) << c.flags;
    }
}

// Five entries, two of them daily reports, so the count must go by kind. The fiscalisation date
// comes from the first such record, although a second one with a later date follows.
TEST(FmSolvarEvQueries, CountsDatesAndDefaultsOfAnInvalidImage) {
    FmImageBuilder b(0x80000);
    DailyReportRecord r;
    b.VatRatesRecord(FmSeconds(2015, 1, 1), {0x2300, kVatUnused, kVatUnused, kVatUnused,
                                             kVatUnused, kVatUnused, kVatUnused});
    // The time of day is given to show that the date text leaves it out.
    b.Fiscalisation(FmSeconds(2015, 1, 2, 9, 30), "1111111111");
    b.Daily(FmSeconds(2015, 1, 2), 1, r);
    b.Fiscalisation(FmSeconds(2016, 1, 1), "2222222222");
    b.Daily(FmSeconds(2015, 1, 3), 2, r);
    const FM_SolvarEV fm = Interpret(b, 0);
    EXPECT_EQ(fm.DailyReportCount(), 2);
    EXPECT_EQ(fm.FiscalisationDate().FormatDate(), wxString(L"2015-01-02"));
    EXPECT_FALSE(fm.IsReadOnly());

    std::vector<uint8_t> broken = b.bytes();
    // One missing byte rules out the 512K class, and no end pattern sits at 256K to take its
    // place. The index is still complete in the bytes, yet the queries must not use it.
    broken.resize(0x80000 - 1);  // the end pattern is gone
    const FM_SolvarEV bad(broken.data(), broken.size(), 0);
    EXPECT_FALSE(bad.IsValid());
    EXPECT_EQ(bad.DailyReportCount(), 0);
    EXPECT_FALSE(bad.FiscalisationDate().IsSet());
    EXPECT_FALSE(bad.IsReadOnly());
}
