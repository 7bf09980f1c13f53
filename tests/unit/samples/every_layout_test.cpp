// Every device of the catalog, with a memory such a device writes and every
// table of its layout filled, passes the plausibility check: a finding here
// is a false alarm the check would raise on a real device's data. Loaded for
// any device of other flags or another reader, the same memory is refused.
#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/filename.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "catalog/signed_catalog.h"
#include "devices/dev_kapra.h"
#include "devices/device_factory.h"
#include "devices/device_kind.h"
#include "devices/integrity_record.h"
#include "devices/printer_devices.h"
#include "devices/saved_class.h"
#include "support/blob_bytes.h"
#include "support/temp_dir.h"
#include "fiscal/cash_plausibility.h"
#include "fiscal/fm_solvar_ev.h"
#include "fiscal/printer_plausibility.h"
#include "support/device_samples.h"
#include "support/record_list_builder.h"

namespace {

const char kCashType[] = "kapra";

std::string Findings(const PlausibilityFindings& f) {
    return std::to_string(f.count()) + " finding(s):\n" +
           FindingsText(f, PlausibilityFindings::kKept).utf8_string();
}

// Fifteen months of a shop: a rate change, marked and plain RAM resets, a
// change of currency, an electronic journal's medium closed where there is
// a journal, the work mode where the device keeps one, the read-only state.
std::vector<uint8_t> FullPrinterMemory(const DeviceDescriptor& d) {
    PrinterSample s{d.devName.utf8_string(), "TST 00000001", "", 77};
    s.readOnly = s.currencyChange = s.ejClosure = true;
    if (d.flags & FLAG_BILET_2015) s.workMode = WORKMODE_BILET;
    return BuildSampleImage(s, d.flags);
}

// Half a year of a cash register, with the same kinds of events.
FiscalRecordList FullCashRecords() {
    RecordListBuilder b;
    b.At(2024, 1, 2, 8, 0)
        .Fiscalisation(L"NIP 525-000-11-22")
        .VatRates({0x2300, 0x0800, 0x0500, 0x0000, 0xEEEE})
        .Currency(L"PLN");
    const wxDateTime last(29, wxDateTime::Jun, 2024);
    int n = 0;
    for (wxDateTime day(2, wxDateTime::Jan, 2024); day <= last; day += wxDateSpan::Day()) {
        const int y = day.GetYear(), m = day.GetMonth() + 1, dd = day.GetDay();
        if (m == 4 && dd == 1)
            b.At(y, m, dd, 0, 5).VatRates({0x2300, 0x0800, 0x0800, 0x0000, 0xEEEE});
        if (m == 3 && dd == 12) b.At(y, m, dd, 7, 10).RamReset(0x800, 0).Kind8();
        if (m == 5 && dd == 6) b.At(y, m, dd, 7, 10).RamReset(0, 0).RamReset(0xFFFF, 0).Kind8();
        if (m == 6 && dd == 1) b.At(y, m, dd, 0, 5).Currency(L"EUR");
        if (day.GetWeekDay() == wxDateTime::Sun) continue;
        ++n;
        const std::string a = std::to_string(80000 + 1237 * (n % 50)),
                          bb = std::to_string(900 * (n % 7)), g = std::to_string(150 * (n % 3));
        CashDaily d;
        d.sales = {{a.c_str(), bb.c_str(), "0", "2500", "0", "0", g.c_str()}};
        d.receipts = 40 + n % 30;
        if (n % 9 == 0) {
            d.cancelled = 1;
            d.cancelledAmount = "1250";
        }
        d.goodsDbChanges = n % 11 == 0 ? 3 : 0;
        b.At(y, m, dd, 21, 0).Daily(d);
    }
    b.At(2024, 7, 1, 10, 0).ReadOnly();
    return b.Build();
}

class EveryLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LoadSignedCatalog(catalog, wxString::FromUTF8(BUILT_DIR)), CatalogLoad::Loaded);
    }

    // Each device once, whatever its connections.
    template <typename Each>
    void ForEachDevice(bool cash, Each each) {
        std::set<wxString> seen;
        for (const auto& [type, entries] : catalog.catalog) {
            if ((type == kCashType) != cash) continue;
            for (const DeviceDescriptor& d : entries)
                if (seen.insert(d.devName).second) each(d);
        }
        EXPECT_FALSE(seen.empty());
    }

    DeviceCatalog catalog;
};

enum class Outcome { Clean, RefusedBySave, RefusedByData, LoadFailed, Warned };

const char* Name(Outcome o) {
    switch (o) {
        case Outcome::Clean: return "clean";
        case Outcome::RefusedBySave: return "refused by the saved device, class or form";
        case Outcome::RefusedByData: return "refused by the data";
        case Outcome::LoadFailed: return "load failed";
        case Outcome::Warned: return "warned";
    }
    return "";
}

// The steps both front ends take before a report.
Outcome Try(const CatalogMap& catalog, const wxString& path, const DeviceDescriptor& chosen) {
    if (!SavedKindRefusal(catalog, chosen, InspectSavedData(path)).empty()) return Outcome::RefusedBySave;
    auto reader = CreateDevice(catalog, chosen, 1);
    if (!reader || reader->LoadData(path) != 0 || reader->GetUniqueNumber().empty())
        return Outcome::LoadFailed;
    if (!DataKindRefusal(catalog, chosen, *reader).empty()) return Outcome::RefusedByData;
    return reader->CheckData(chosen.flags).empty() ? Outcome::Clean : Outcome::Warned;
}

TEST_F(EveryLayout, PrinterMemoryWithEveryTablePassesTheCheck) {
    ForEachDevice(false, [](const DeviceDescriptor& d) {
        SCOPED_TRACE(d.devName.utf8_string());
        const std::vector<uint8_t> image = FullPrinterMemory(d);

        // The memory holds what the check is to see: a table left blank
        // would let a false alarm about it pass unseen.
        const FM_SolvarEV fm(image.data(), image.size(), d.flags);
        ASSERT_TRUE(fm.IsValid());
        const bool ej = !(d.flags & FLAG_NO_EJ);
        int reports = 0, dailyMarks = 0, resetMarks = 0, companions = 0;
        FMIndexEntry e;
        for (int i = 0; fm.ReadIndexEntry(i, e); ++i) {
            if (e.kind == KIND_RAM_RESET) resetMarks += fm.ResetMarked(e.number);
            companions += e.kind == KIND_RAM_RESET_COMPANION;
            if (e.kind != KIND_DAILY_REPORT) continue;
            ++reports;
            dailyMarks += fm.DailyMarked(e.number);
            EXPECT_EQ(ej, !fm.DailyDigestText(e.number - 1).empty()) << "digest of " << e.number;
            if (ej) {
                EXPECT_EQ(0, fm.DailyMediumByte(e.number - 1) & 0xF0) << "medium of " << e.number;
            }
        }
        EXPECT_GT(reports, 300);
        EXPECT_EQ(1, dailyMarks);
        EXPECT_EQ(1, resetMarks);
        // The layouts without sale times mark a reset by a companion record.
        const bool companion = !(d.flags & (FLAG_DATA_STARTSTOP | FLAG_ID_SET2));
        EXPECT_EQ(companion ? 2 : 0, companions);
        EjClosure closure;
        EXPECT_EQ(ej, fm.ReadEjClosure(0, closure));
        EXPECT_EQ((d.flags & FLAG_MULTIMODE) != 0, fm.WorkModePairCount() > 0);

        const PlausibilityFindings found = CheckPrinterMemory(image.data(), image.size(), d.flags);
        EXPECT_TRUE(found.empty()) << Findings(found);
    });
}

TEST_F(EveryLayout, CashRecordsOfEveryKindPassTheCheck) {
    const FiscalRecordList records = FullCashRecords();
    ForEachDevice(true, [&records](const DeviceDescriptor& d) {
        SCOPED_TRACE(d.devName.utf8_string());
        const PlausibilityFindings found = CheckCashRecords(records, d.flags);
        EXPECT_TRUE(found.empty()) << Findings(found);
    });
}

// Each device's memory saved as after its read, against every device of the
// catalog: clean for its own kind (same reader, same flags), refused for
// every other. The same files without their integrity record are judged by
// the class they keep and by their data; that tally is printed.
TEST_F(EveryLayout, EachMemoryAgainstEveryDevice) {
    std::vector<DeviceDescriptor> devices;
    ForEachDevice(false, [&](const DeviceDescriptor& d) { devices.push_back(d); });
    ForEachDevice(true, [&](const DeviceDescriptor& d) { devices.push_back(d); });
    auto typeOf = [this](const DeviceDescriptor& d) {
        for (const auto& [type, entries] : catalog.catalog)
            for (const DeviceDescriptor& e : entries)
                if (e.className == d.className) return type;
        return std::string();
    };
    const FiscalRecordList cashRecords = FullCashRecords();
    TempDir temp;
    std::map<Outcome, int> saved, plain;
    int pairs = 0, foreign = 0;
    for (const DeviceDescriptor& source : devices) {
        const std::string folder = temp.File(source.className.utf8_string() + "-" + std::to_string(pairs));
        wxFileName::Mkdir(wxString::FromUTF8(folder));
        auto writer = CreateDevice(catalog.catalog, source, 1);
        ASSERT_TRUE(writer);
        if (typeOf(source) == kCashType)
            static_cast<DevKapra&>(*writer).SetRecords(cashRecords, L"TST 00000001");
        else
            static_cast<PrinterDevice&>(*writer).SetImage(Blob(FullPrinterMemory(source)));
        writer->SetHeaderText(L"SKLEP");
        ASSERT_EQ(0, writer->SaveData(wxString::FromUTF8(folder), 1));
        const wxString path = wxString::FromUTF8(folder + "/TST 00000001.fm");
        for (const DeviceDescriptor& chosen : devices) {
            ++pairs;
            const bool own = typeOf(chosen) == typeOf(source) && chosen.flags == source.flags;
            const Outcome got = Try(catalog.catalog, path, chosen);
            EXPECT_EQ(own ? Outcome::Clean : Outcome::RefusedBySave, got)
                << source.devName.utf8_string() << " for " << chosen.devName.utf8_string() << ": "
                << Name(got);
            if (!own) {
                ++saved[got];
                ++foreign;
            }
        }
        // Without the record, in its own folder so that no copy is found.
        const std::string bare = folder + "/bare";
        wxFileName::Mkdir(wxString::FromUTF8(bare));
        WriteBytes(bare + "/copy.fm", ReadBytes(folder + "/TST 00000001.fm"));
        for (const DeviceDescriptor& chosen : devices) {
            const bool own = typeOf(chosen) == typeOf(source) && chosen.flags == source.flags;
            const Outcome got = Try(catalog.catalog, wxString::FromUTF8(bare + "/copy.fm"), chosen);
            if (own)
                EXPECT_EQ(Outcome::Clean, got) << source.devName.utf8_string();
            else
                ++plain[got];
            if (!own && got == Outcome::Clean)
                std::printf("clean without the record: %s for %s\n", source.devName.utf8_string().c_str(),
                            chosen.devName.utf8_string().c_str());
        }
    }
    std::printf("%d devices, %d pairs, %d of them foreign (another reader or other flags)\n"
                "saved by the program:\n",
                static_cast<int>(devices.size()), pairs, foreign);
    for (const auto& [outcome, n] : saved) std::printf("  %s: %d\n", Name(outcome), n);
    std::printf("without the integrity record:\n");
    for (const auto& [outcome, n] : plain) std::printf("  %s: %d\n", Name(outcome), n);
}

}  // namespace
