// Readers made by the factory: which class each catalog type gives, driver
// libraries only for device reads, and the queries answered from loaded files.
#include "support/blob_bytes.h"
#include "support/image_key_folder.h"

#include "devices/dev_kapra.h"
#include "devices/device_factory.h"
#include "devices/driver_library.h"
#include "devices/image_file.h"
#include "devices/printer_devices.h"

#include "support/fm_image_builder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cstring>

namespace {
DeviceDescriptor Descriptor(const char* cls, int32_t protocol, uint32_t flags = 0) {
    DeviceDescriptor d;
    d.className = wxString::FromAscii(cls);
    d.protocol = protocol;
    d.flags = flags;
    return d;
}

CatalogMap Catalog() {
    CatalogMap c;
    c["vix"] = {Descriptor("vixej", PROTO_CASH), Descriptor("shared", PROTO_CASH)};
    c["df"] = {Descriptor("zentoev", PROTO_KELVOR)};
    c["solvar"] = {Descriptor("solvaro", PROTO_SOLVAR)};
    c["kapra"] = {Descriptor("kapra", PROTO_CASH), Descriptor("shared", PROTO_CASH)};
    return c;
}

// A fiscal memory with two daily reports, in work mode 3, read-only at the end.
std::vector<uint8_t> Sample(uint32_t size, uint32_t flags) {
    FmImageBuilder b(size, flags);
    b.UniqueSlot(0, "NUZEN00012345");
    b.WorkModePair(0, 0).WorkModePair(1, 3);
    b.VatRatesRecord(FmSeconds(2016, 1, 1), {0x2300, 0x0800, kVatUnused, kVatUnused, kVatUnused,
                                             kVatUnused, kVatExempt});
    b.Fiscalisation(FmSeconds(2016, 1, 2, 10), "5260001234");
    b.Daily(FmSeconds(2016, 1, 3), 1, DailyReportRecord());
    b.Daily(FmSeconds(2016, 1, 4), 2, DailyReportRecord());
    b.ReadOnly(FmSeconds(2016, 2, 1));
    // A device with an electronic journal keeps each day's digest.
    if (!(flags & FLAG_NO_EJ) && b.DigestBase() + 2 * 26 <= size)
        b.Digest(0, Digest20{1}).Digest(1, Digest20{2});
    return b.bytes();
}

int g_loads = 0;
bool CountingLoader(DriverLibrary) {
    ++g_loads;
    return true;
}
}  // namespace

TEST(CreateDevice, CatalogTypeAndProtocolChooseTheReader) {
    const CatalogMap catalog = Catalog();
    struct Case {
        const char* cls;
        int32_t protocol;
        int expectedProtocolType;  // -1: no reader
    };
    const Case cases[] = {
        {"vixej", PROTO_CASH, PROTO_CASH},
        {"zentoev", PROTO_KELVOR, PROTO_KELVOR},
        {"solvaro", PROTO_SOLVAR, PROTO_SOLVAR},
        {"shared", PROTO_CASH, PROTO_CASH},   // "vix" is tried before "kapra"
        {"zentoev", PROTO_SOLVAR, -1},        // protocol does not match the type
        {"ZENTOEV", PROTO_KELVOR, -1},        // class names are case-sensitive
        {"unknown", PROTO_KELVOR, -1},
        {"kapra", PROTO_CASH, PROTO_CASH},
    };
    for (const Case& c : cases) {
        const auto reader = CreateDevice(catalog, Descriptor(c.cls, c.protocol), 1);
        EXPECT_EQ(reader ? reader->GetProtocolType() : -1, c.expectedProtocolType) << c.cls;
    }
    EXPECT_NE(dynamic_cast<DevVixEJ*>(CreateDevice(catalog, Descriptor("shared", PROTO_CASH), 1).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<DevKapra*>(CreateDevice(catalog, Descriptor("kapra", PROTO_CASH), 1).get()),
              nullptr);
    EXPECT_EQ(CreateDevice(CatalogMap(), Descriptor("vixej", PROTO_CASH), 1), nullptr);
}

TEST(CreateDevice, DriverLibrariesOnlyForDeviceReadsAndOncePerProcess) {
    const CatalogMap catalog = Catalog();
    SetDriverLibraryLoader(&CountingLoader);
    const auto fromFile = CreateDevice(catalog, Descriptor("vixej", PROTO_CASH), 1);
    EXPECT_EQ(g_loads, 0);
    EXPECT_FALSE(DriverLibraryLoaded(DriverLibrary::Kelvor));
    const auto first = CreateDevice(catalog, Descriptor("vixej", PROTO_CASH), 0);
    const auto second = CreateDevice(catalog, Descriptor("vixej", PROTO_CASH), 0);
    EXPECT_EQ(g_loads, 1);
    EXPECT_TRUE(DriverLibraryLoaded(DriverLibrary::Kelvor));
    EXPECT_FALSE(DriverLibraryLoaded(DriverLibrary::Kelvcs));
    SetDriverLibraryLoader(nullptr);
}

// A missing library is named by the file this system loads.
TEST(DriverLibraryFailure, NamesTheSharedObject) {
    const struct {
        DriverLibrary library;
        const char* file;
    } cases[] = {{DriverLibrary::Kelvcs, "libkelvcs.so"},
                 {DriverLibrary::Kelvor, "libkelvor.so"},
                 {DriverLibrary::SolvarService, "libSolvarServiceLibrary.so"}};
    for (const auto& c : cases) {
        const wxString text = DriverLibraryFailureText(c.library);
        EXPECT_EQ(text, wxString::FromUTF8("Błąd krytyczny ładowania biblioteki ") +
                            wxString::FromUTF8(c.file) +
                            wxString::FromUTF8(", aplikacja nie może kontynuować pracy"));
        EXPECT_FALSE(text.Contains(wxString::FromAscii(".dll")));
    }
}

TEST(PrinterReaders, QueriesFromALoadedFileForEachCatalogType) {
    ImageKeyFolder dir;
    const CatalogMap catalog = Catalog();
    struct Case {
        const char* cls;
        int32_t protocol;
        int workMode;
        bool settlement;
    };
    const Case cases[] = {
        {"zentoev", PROTO_KELVOR, 3, true},
        {"vixej", PROTO_CASH, -1, false},
        {"solvaro", PROTO_SOLVAR, 3, false},
    };
    for (const Case& c : cases) {
        const DeviceDescriptor d = Descriptor(c.cls, c.protocol);
        auto writer = CreateDevice(catalog, d, 1);
        ASSERT_TRUE(writer);
        static_cast<PrinterDevice&>(*writer).SetImage(Blob(Sample(0x80000, 0)));
        writer->SetHeaderText(L"FIRMA\nADRES");
        ASSERT_EQ(writer->SaveData(dir.WxPath(), 1), 0) << c.cls;

        auto reader = CreateDevice(catalog, d, 1);
        EXPECT_EQ(reader->GetUniqueNumber(), wxString()) << c.cls;  // nothing held yet
        EXPECT_EQ(reader->GetLastReportNumber(), 0);
        ASSERT_EQ(reader->LoadData(dir.WxFile("ZEN00012345.fm")), 0) << c.cls;
        EXPECT_EQ(reader->GetUniqueNumber(), L"ZEN00012345") << c.cls;
        EXPECT_EQ(reader->GetLastReportNumber(), 2) << c.cls;
        EXPECT_EQ(reader->GetFiscalisationDate().FormatDate(), L"2016-01-02") << c.cls;
        EXPECT_EQ(reader->GetWorkMode(), c.workMode) << c.cls;
        EXPECT_EQ(reader->HasSettlementReport(), c.settlement) << c.cls;
        EXPECT_EQ(reader->HeaderText(), L"FIRMA\nADRES") << c.cls;
    }
}

TEST(PrinterReaders, PlainFilesAreConvertedAndSavedEnciphered) {
    ImageKeyFolder dir;
    const uint32_t flags = FLAG_FM_1MEG | FLAG_FM_START_1MEG;
    const DeviceDescriptor d = Descriptor("zentoev", PROTO_KELVOR, flags);
    // A raw 2 MiB image from device address 0: the reader keeps the upper 1 MiB.
    FmImageBuilder upper(0x100000, flags);
    upper.UniqueSlot(0, "NUUPPER1");
    upper.Daily(FmSeconds(2016, 1, 3), 1, DailyReportRecord());
    upper.Digest(0, Digest20{1});
    std::vector<uint8_t> raw(0x200000, 0x5A);
    std::copy(upper.bytes().begin(), upper.bytes().end(), raw.begin() + 0x100000);
    WriteBytes(dir.File("raw.bin"), raw);
    DevZentoEV zento(d, 1);
    ASSERT_EQ(zento.LoadData(dir.WxFile("raw.bin")), 0);
    EXPECT_EQ(Bytes(zento.Image()), upper.bytes());
    EXPECT_EQ(zento.GetLastReportNumber(), 1);
    // The enciphered copy named by the unique number loads to the same image.
    DevZentoEV again(d, 1);
    ASSERT_EQ(again.LoadData(dir.WxFile("UPPER1.fm")), 0);
    EXPECT_EQ(Bytes(again.Image()), upper.bytes());

    // A 512 KiB memory inside a longer raw file is cut to its size...
    std::vector<uint8_t> longer = Sample(0x80000, 0);
    // Without work-mode pairs, as a single-mode device writes it: a plain
    // file is copied only when it fits the device.
    std::fill(longer.begin() + 0x2F6, longer.begin() + 0x300, 0xFF);
    longer.resize(0x90000, 0x00);
    WriteBytes(dir.File("long.bin"), longer);
    DevZentoEV cut(Descriptor("zentoev", PROTO_KELVOR), 1);
    ASSERT_EQ(cut.LoadData(dir.WxFile("long.bin")), 0);
    EXPECT_EQ(cut.Image().size(), 0x80000u);
    // ... and an existing file of the unique number's name is not replaced.
    const std::vector<uint8_t> before = ReadBytes(dir.File("ZEN00012345.fm"));
    DevVixEJ vix(Descriptor("vixej", PROTO_CASH), 1);
    WriteBytes(dir.File("ZEN00012345.fm"), Sample(0x80000, 0));
    const std::vector<uint8_t> plainCopy = ReadBytes(dir.File("ZEN00012345.fm"));
    ASSERT_EQ(vix.LoadData(dir.WxFile("ZEN00012345.fm")), 0);
    EXPECT_EQ(ReadBytes(dir.File("ZEN00012345.fm")), plainCopy);
    EXPECT_FALSE(before.empty());

    // A raw image with structures the device never writes (work-mode pairs
    // on a single-mode device) loads, but is not saved under its class.
    ImageKeyFolder other;
    WriteBytes(other.File("raw.bin"), Sample(0x80000, 0));
    DevZentoEV foreign(Descriptor("zentoev", PROTO_KELVOR), 1);
    ASSERT_EQ(foreign.LoadData(other.WxFile("raw.bin")), 0);
    EXPECT_FALSE(wxFileExists(other.WxFile("ZEN00012345.fm")));
}

TEST(PrinterReaders, DamagedFilesFailAndKeepTheDataHeld) {
    ImageKeyFolder dir;
    const DeviceDescriptor d = Descriptor("solvaro", PROTO_SOLVAR);
    DevSolvarO writer(d, 1);
    writer.SetImage(Blob(Sample(0x80000, 0)));
    ASSERT_EQ(writer.SaveData(dir.WxPath(), 0), 0);
    const std::vector<uint8_t> good = ReadBytes(dir.File("ZEN00012345.fm"));

    std::vector<uint8_t> tampered = good;
    tampered[200] ^= 0x40;  // the test pattern no longer deciphers
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1000);
    std::vector<uint8_t> garbage(0x80000, 0xA5);
    for (const auto& [name, bytes] :
         {std::pair<const char*, std::vector<uint8_t>>{"tampered.fm", tampered},
          {"truncated.fm", truncated},
          {"garbage.fm", garbage},
          {"empty.fm", {}}}) {
        WriteBytes(dir.File(name), bytes);
        DevSolvarO reader(d, 1);
        reader.SetImage(Blob(Sample(0x80000, 0)));
        reader.SetHeaderText(L"H");
        EXPECT_EQ(reader.LoadData(dir.WxFile(name)), LOAD_IMAGE_OPEN_FAILED) << name;
        EXPECT_EQ(reader.GetErrorCode(), LOAD_IMAGE_OPEN_FAILED) << name;
        EXPECT_EQ(reader.GetUniqueNumber(), L"ZEN00012345") << name;
        EXPECT_EQ(reader.HeaderText(), L"H") << name;
    }
    EXPECT_EQ(ReadBytes(dir.File("ZEN00012345.fm")), good);
}
