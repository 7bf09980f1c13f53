// The figures per month and rate: hand-worked months (a rate change mid-month,
// an exempt slot, a currency change, a range that cuts a month, two devices),
// a whole memory pivoted independently by a CSV reader, and the JSON against
// its schema.
#include <gtest/gtest.h>

#include "core/vat_return.h"
#include "fiscal/monthly_by_rate.h"
#include "output/export_csv.h"
#include "output/export_fields.h"
#include "output/export_file.h"
#include "output/export_json.h"
#include "support/export_memories.h"
#include "support/temp_dir.h"

#include <rapidjson/document.h>
#include <rapidjson/schema.h>
#include <rapidjson/stringbuffer.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>

namespace {

// An empty string from CollectDailyFigures means success. The check is EXPECT because the ASSERT
// macros return without a value and cannot be used in a function that returns one.
DailyExport Collect(const FmImageBuilder& b, ReportParams p) {
    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
    DailyExport e;
    EXPECT_EQ(wxString(), CollectDailyFigures(fm, p, e));
    return e;
}

// Sets only the bounds: rangeKind starts as kByNumbers in a new record, so the range is read as
// report numbers, both ends included.
ReportParams Numbers(int from, int to) {
    ReportParams p;
    p.numberFrom = from;
    p.numberTo = to;
    return p;
}

// The default range, 1 to 61, takes in all of March and April 2024, one report a day. The tax
// number is passed on as written, so a test can try other spellings of it.
DeviceExport Monthly(const char* unique, const char* nip, ReportParams p = Numbers(1, 61)) {
    return {wxString::FromUTF8(unique), L"ZENTO 1.0",
            Collect(MonthlyPrinterMemory(unique, nip), p)};
}

std::string Amount(const uint8_t* a) {
    return AmountText(a, ',');
}

// One row of a month, amounts as text with a decimal comma. Of the invoice figures only the gross
// is compared.
struct Expected {
    const char* rate;  // as the export writes it
    const char* gross;
    const char* net;
    const char* tax;
    const char* invoiceGross;
};

std::string RateText(VatRateCode r) {
    if (r == kVatExempt) return "zw";
    uint8_t six[6], twelve[12];
    bcd_rate_to_amount(six, r);
    bcd_widen(twelve, six);
    return Amount(twelve);
}

// Rows are compared by position, so their order is checked too: falling rates with the exempt row
// last. The ASSERT on the size leaves this helper before p.rates could be indexed past its end,
// but the calling test goes on.
void ExpectRows(const RatePeriod& p, std::initializer_list<Expected> rows) {
    ASSERT_EQ(rows.size(), p.rates.size()) << p.MonthText() << " " << p.currency;
    size_t i = 0;
    for (const Expected& e : rows) {
        const RateRow& r = p.rates[i++];
        const std::string where = p.MonthText().utf8_string() + " " + e.rate;
        EXPECT_EQ(e.rate, RateText(r.rate)) << where;
        EXPECT_EQ(e.gross, Amount(r.receipts.gross)) << where;
        EXPECT_EQ(e.net, Amount(r.receipts.net)) << where;
        EXPECT_EQ(e.tax, Amount(r.receipts.tax)) << where;
        EXPECT_EQ(e.invoiceGross, Amount(r.invoices.gross)) << where;
    }
}

TEST(ByRate, RateChangeMidMonthMergesSlotsAndACurrencyChangeSplitsTheMonth) {
    const std::vector<RatePeriod> months =
        MonthsByRate(Monthly("KLV 00000001", "5260250274").data.days);
    // Two calendar months give three periods, because a period holds one currency and April has
    // two. Taxes are sums of the daily, already rounded taxes: for March at 8 % that is 24,80 +
    // 13,26 = 38,06, whereas taking tax from the summed gross of 513,30 would give 38,02.
    ASSERT_EQ(3u, months.size());
    EXPECT_EQ(L"2024-03", months[0].MonthText());
    EXPECT_EQ(L"PLN", months[0].currency);
    EXPECT_EQ(1, months[0].numberFrom);
    // Report numbers match the days here: 31 for March, then 15 in PLN and 15 in EUR for April.
    EXPECT_EQ(31, months[0].numberTo);
    // 8 %: B all month (31 x 10,80, tax 0,80) and C from the 15th on
    // (17 x 10,50, tax 0,78 each); 5 %: C up to the 14th.
    ExpectRows(months[0], {{"23,00", "3813,00", "3100,00", "713,00", "762,60"},
                           {"8,00", "513,30", "475,24", "38,06", "0,00"},
                           {"5,00", "147,00", "140,00", "7,00", "0,00"},
                           {"0,00", "217,00", "217,00", "0,00", "0,00"},
                           {"zw", "155,00", "155,00", "0,00", "0,00"}});
    // April: C is 8 % all along, no 5 % row; PLN up to the 15th, EUR after.
    EXPECT_EQ(L"2024-04", months[1].MonthText());
    EXPECT_EQ(L"PLN", months[1].currency);
    EXPECT_EQ(32, months[1].numberFrom);
    EXPECT_EQ(46, months[1].numberTo);
    ExpectRows(months[1], {{"23,00", "1845,00", "1500,00", "345,00", "369,00"},
                           {"8,00", "319,50", "295,80", "23,70", "0,00"},
                           {"0,00", "105,00", "105,00", "0,00", "0,00"},
                           {"zw", "75,00", "75,00", "0,00", "0,00"}});
    EXPECT_EQ(L"2024-04", months[2].MonthText());
    EXPECT_EQ(L"EUR", months[2].currency);
    EXPECT_EQ(47, months[2].numberFrom);
    EXPECT_EQ(61, months[2].numberTo);
}

TEST(ByRate, ARangeThatCutsAMonthSumsOnlyItsDays) {
    ReportParams p;
    p.rangeKind = ReportParams::kByDates;
    // Months are zero-based, so the range runs from 10 March to 5 April, both days included.
    p.dateFrom = FMDateTime(2024, 2, 10, 0, 0, 0);
    p.dateTo = FMDateTime(2024, 3, 5, 0, 0, 0);
    const std::vector<RatePeriod> months =
        MonthsByRate(Monthly("KLV 00000001", "5260250274", p).data.days);
    ASSERT_EQ(2u, months.size());
    EXPECT_EQ(10, months[0].numberFrom);
    EXPECT_EQ(31, months[0].numberTo);
    EXPECT_EQ("2706,00", Amount(months[0].rates[0].receipts.gross));  // 22 days at 23 %
    EXPECT_EQ(32, months[1].numberFrom);
    EXPECT_EQ(36, months[1].numberTo);
    // Five days of April at 123,00 each, reports 32 to 36.
    EXPECT_EQ("615,00", Amount(months[1].rates[0].receipts.gross));

    // The CSV row says where the cut month starts.
    const std::string csv = ByRateCsv({Monthly("KLV 00000001", "5260250274", p)}, false);
    // The line breaks at both ends make this a match of a whole row: net, tax and gross of
    // receipts, then of invoices (22 x 24,60 = 541,20), the first and last report number, and the
    // return fields.
    EXPECT_NE(std::string::npos,
              csv.find("\r\n2024-03;KLV 00000001;5260250274;PLN;23,00;2200,00;506,00;2706,00;"
                       "440,00;101,20;541,20;10;31;K_19/K_20\r\n"))
        << csv;
}

TEST(ByRate, DevicesOfOneTaxpayerAddUpAndOfTwoAreRefused) {
    // One taxpayer's number written two ways is still one taxpayer.
    const DeviceExports one = {Monthly("KLV 00000001", "5260250274"),
                               Monthly("KLV 00000002", "NIP 526-025-02-74")};
    // An empty text means that the devices may be added up.
    EXPECT_EQ(wxString(), SumRefusal(one));
    const std::vector<RatePeriod> sum =
        SumDevices({MonthsByRate(one[0].data.days), MonthsByRate(one[1].data.days)});
    ASSERT_EQ(3u, sum.size());
    // Twice the single device's 3813,00, and below it twice 513,30: rows are matched by rate
    // across devices.
    EXPECT_EQ("7626,00", Amount(sum[0].rates[0].receipts.gross));
    EXPECT_EQ("1026,60", Amount(sum[0].rates[1].receipts.gross));
    // Report numbers belong to one device, so a sum over several has none and holds -1.
    EXPECT_EQ(-1, sum[0].numberFrom);
    const std::string csv = ByRateCsv(one, true);
    // The device column is empty in a summed row, while the tax number is written as bare digits.
    EXPECT_NE(std::string::npos,
              csv.find("\r\n2024-03;;5260250274;PLN;23,00;6200,00;1426,00;7626,00;"))
        << csv;
    EXPECT_NE(std::string::npos, csv.find(";;K_10\r\n"));  // no report numbers in a sum

    const DeviceExports two = {one[0], Monthly("KLV 00000003", "7010000000")};
    const wxString refused = SumRefusal(two);
    // The refusal has to name a device and the number that differs, so that the reader can tell
    // which memories do not belong together.
    EXPECT_NE(wxNOT_FOUND, refused.Find(L"KLV 00000001")) << refused;
    EXPECT_NE(wxNOT_FOUND, refused.Find(L"7010000000")) << refused;
    // A memory without a fiscalisation record names no taxpayer at all.
    DeviceExports unnamed = one;
    // An empty number must not pass as equal or be skipped, or the sum could mix in an unknown
    // taxpayer's figures.
    unnamed[1].data.taxNumber.clear();
    EXPECT_NE(wxString(), SumRefusal(unnamed));
}

TEST(ByRate, ReturnFieldsAndRatesWithoutOne) {
    // Rate codes are BCD percentages, 0x0800 being 8,00 %. Rates sharing a return field, such as
    // 23 and 22, still keep rows of their own. A rate with no field yields an empty string, not a
    // null pointer, and so does the unused code.
    const struct {
        VatRateCode rate;
        const char* fields;
    } cases[] = {{0x2300, "K_19/K_20"}, {0x2200, "K_19/K_20"}, {0x0800, "K_17/K_18"},
                 {0x0700, "K_17/K_18"}, {0x0500, "K_15/K_16"}, {0x0000, "K_13"},
                 {kVatExempt, "K_10"},  {0x0300, ""},          {kVatUnused, ""}};
    for (const auto& c : cases) EXPECT_STREQ(c.fields, ReturnFieldsOf(c.rate)) << c.rate;

    DeviceExport d = Monthly("KLV 00000001", "5260250274", Numbers(1, 2));
    EXPECT_TRUE(RatesWithoutReturnField({d}).empty());
    // Puts 3 %, a rate without a return field, into the fifth slot on the second day only.
    d.data.days[1].rates[4] = 0x0300;
    EXPECT_EQ(std::vector<VatRateCode>{0x0300}, RatesWithoutReturnField({d}));
    // A rate in force gets its row even with no turnover: six zero amounts, the report numbers of
    // the whole period (1 to 2, not just day 2) and an empty last column.
    EXPECT_NE(std::string::npos,
              ByRateCsv({d}, false).find(";3,00;0,00;0,00;0,00;0,00;0,00;0,00;1;2;\r\n"));
}

// Gives an empty string when the script exits with status 0, otherwise what it printed, so that
// comparing with "" shows the script's own message on failure. Standard error is merged into the
// pipe to keep tracebacks in that message.
std::string RunPython(const std::string& script, const std::vector<std::string>& args) {
    std::string command = std::string("'" PYTHON3 "' '") + script + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return "popen failed";
    std::string output;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    // The pipe is read to its end first, so the script cannot stall on a full pipe. pclose returns
    // a wait status, which has to be taken apart before the exit code can be compared.
    const int status = pclose(p);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : output;
}

// Every month row of a whole memory equals its days as the daily export gives
// them, pivoted by a real CSV reader; net + tax = gross on every row.
TEST(ByRate, EveryMonthIsTheSumOfItsDailyRowsOverAWholeMemory) {
    const FmImageBuilder b = FullExportMemory("KLV 00012345", "5260250274");
    // Both CSV files are made from this one collected export, so a mismatch found by the script
    // lies in the pivoting or the writing and not in reading the memory.
    const DeviceExports device = {{L"KLV 00012345", L"ZENTO 1.0", Collect(b, Numbers(1, 1830))}};
    ASSERT_EQ(1830u, device[0].data.days.size());
    TempDir dir;
    ASSERT_EQ(SaveResult::Saved,
              SaveExportFile(dir.WxFile("dni.csv"), DailyExportBytes(device, ExportFormat::Csv)));
    ASSERT_EQ(SaveResult::Saved, SaveExportFile(dir.WxFile("stawki.csv"),
                                                ByRateExportBytes(device, ExportFormat::Csv, false)));
    EXPECT_EQ("", RunPython(BY_RATE_CHECK, {dir.File("dni.csv"), dir.File("stawki.csv")}));
}

// A file that cannot be opened leaves an empty text, which fails to parse and is reported with its
// path. The SchemaDocument holds its own compiled form, so the parsed document may go out of
// scope.
rapidjson::SchemaDocument LoadSchema(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document d;
    d.Parse(text.str().c_str());
    EXPECT_FALSE(d.HasParseError()) << path;
    return rapidjson::SchemaDocument(d);
}

// An empty result means that the text fits the schema. Otherwise it names the broken schema
// keyword and the place in the document, or says that the text is not JSON at all.
std::string Invalid(const rapidjson::SchemaDocument& schema, const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    if (doc.HasParseError()) return "not JSON";
    rapidjson::SchemaValidator validator(schema);
    if (doc.Accept(validator)) return std::string();
    rapidjson::StringBuffer where;
    validator.GetInvalidDocumentPointer().StringifyUriFragment(where);
    return std::string(validator.GetInvalidSchemaKeyword()) + " at " + where.GetString();
}

TEST(ByRateJson, ShapeAndSchema) {
    const rapidjson::SchemaDocument schema = LoadSchema(BY_RATE_SCHEMA);
    const DeviceExports one = {Monthly("KLV 00000001", "5260250274"),
                               Monthly("KLV 00000002", "5260250274")};
    const std::string single = ByRateJson({one[0]}, false);
    EXPECT_EQ("", Invalid(schema, single));
    EXPECT_EQ("", Invalid(schema, ByRateJson(one, true)));
    EXPECT_EQ("", Invalid(schema, ByRateJson(one, false)));
    DeviceExport noInvoices = one[0];
    // Without invoices the export must still satisfy the same schema.
    noInvoices.data.invoices = false;
    EXPECT_EQ("", Invalid(schema, ByRateJson({noInvoices}, false)));

    rapidjson::Document doc;
    doc.Parse(single.c_str());
    EXPECT_STREQ("5260250274", doc["nip"].GetString());
    EXPECT_STREQ("2024-03-01", doc["od"].GetString());
    const rapidjson::Value& march = doc["miesiace"][0];
    EXPECT_STREQ("2024-03", march["miesiac"].GetString());
    EXPECT_EQ(31, march["do_raportu"].GetInt());
    // JSON amounts are strings with a decimal point, whereas the CSV has a comma. Index 1 is the 8
    // % row, after 23 %.
    EXPECT_STREQ("8.00", march["stawki"][1]["stawka"].GetString());
    EXPECT_STREQ("38.06", march["stawki"][1]["ptu"].GetString());
    EXPECT_STREQ("K_17/K_18", march["stawki"][1]["pole_jpk"].GetString());
    EXPECT_STREQ("zw", march["stawki"][4]["stawka"].GetString());
    // March, April in PLN and April in EUR.
    EXPECT_EQ(3u, doc["miesiace"].Size());

    rapidjson::Document sum;
    sum.Parse(ByRateJson(one, true).c_str());
    EXPECT_STREQ("7626.00", sum["suma"]["miesiace"][0]["stawki"][0]["brutto"].GetString());
    // The key stays in a summed month with a null value, where the CSV leaves an empty column.
    EXPECT_TRUE(sum["suma"]["miesiace"][0]["od_raportu"].IsNull());

    // The schema is no formality: an amount as a number fails.
    std::string broken = single;
    // Seven characters are the amount with its two quotes; replacing them leaves the same digits
    // as a JSON number.
    broken.replace(broken.find("\"38.06\""), 7, "38.06");
    EXPECT_NE("", Invalid(schema, broken));
}

// The daily export's totals per rate: a slot whose rate changed is marked
// and counted under each of its rates.
TEST(ExportJson, TotalsPerRateBesideTheSlots) {
    const FmImageBuilder b = ExportPrinterMemory();
    rapidjson::Document doc;
    doc.Parse(DailyExportJson(Collect(b, Numbers(1, 3)), L"KLV 00012345", L"ZENTO").c_str());
    ASSERT_FALSE(doc.HasParseError());
    const rapidjson::Value& totals = doc["razem"];
    // The mark is needed because stawka_A shows just one rate, 22.00, although days 1 and 2 were
    // at 23 %; the split by rate is in stawki. An unchanged slot has null here.
    EXPECT_STREQ("+", totals["zmiana_stawki_A"].GetString());
    EXPECT_STREQ("22.00", totals["stawka_A"].GetString());
    EXPECT_TRUE(totals["zmiana_stawki_C"].IsNull());
    const rapidjson::Value& rates = totals["stawki"];
    ASSERT_EQ(6u, rates.Size());  // 23, 22, 8, 5, 0, zw
    EXPECT_STREQ("23.00", rates[0]["stawka"].GetString());
    EXPECT_STREQ("124.00", rates[0]["brutto"].GetString());  // A on days 1 and 2
    EXPECT_STREQ("22.00", rates[1]["stawka"].GetString());
    EXPECT_STREQ("zw", rates[5]["stawka"].GetString());
    EXPECT_STREQ("9.00", rates[5]["brutto"].GetString());  // G 5,00 and B 4,00 of day 3
    EXPECT_STREQ("5260250274", doc["raporty"][0]["nip"].GetString());
}

}  // namespace
