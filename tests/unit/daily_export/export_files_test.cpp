// The CSV and JSON forms of an export: the exact CSV a spreadsheet opens, a
// real CSV reader (Python's csv module) over it, and the JSON checked against
// the schema in docs/.
#include <gtest/gtest.h>

#include "catalog/device_descriptor.h"
#include "fiscal/daily_figures.h"
#include "output/export_csv.h"
#include "output/export_file.h"
#include "output/export_json.h"
#include "output/report_file_kind.h"
#include "support/export_memories.h"
#include "support/temp_dir.h"

#include <rapidjson/document.h>
#include <rapidjson/schema.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Uses EXPECT and not ASSERT because a fatal assertion cannot be used in a function that returns a
// value. After a failure the caller still gets e, possibly without days. The memory is gone once
// this returns, so callers work on the collected figures alone.
DailyExport PrinterExport(uint32_t flags = 0, int from = 1, int to = 5) {
    const FmImageBuilder b = ExportPrinterMemory(flags);
    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
    ReportParams p;
    p.numberFrom = from;
    p.numberTo = to;
    DailyExport e;
    EXPECT_EQ(wxString(), CollectDailyFigures(fm, p, e));
    return e;
}

// The cash register counterpart, covering the same five report numbers.
DailyExport CashExport() {
    const FiscalRecordList records = ExportCashRecords();
    const FM_Kapra fm(records, 0, L"ABC 12345678");
    ReportParams p;
    p.numberFrom = 1;
    p.numberTo = 5;
    DailyExport e;
    EXPECT_EQ(wxString(), CollectDailyFigures(fm, p, e));
    return e;
}

// Splits at CR LF only, so a bare LF stays inside its line where the caller can detect it.
std::vector<std::string> CsvLines(const std::string& csv) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(csv.substr(start, end - start));
    // start stands just past the last CR LF. For "a\r\nb\r\n" it ends at 6, the size of the text;
    // any unterminated remainder would leave it short.
    EXPECT_EQ(csv.size(), start) << "the file ends without CR LF";
    return lines;
}

TEST(ExportCsv, BomHeaderRowsAndLineEnds) {
    const std::string csv = DailyExportCsv(PrinterExport(), L"KLV 00012345");
    ASSERT_EQ("\xEF\xBB\xBF", csv.substr(0, 3));
    const std::vector<std::string> lines = CsvLines(csv.substr(3));
    // The header and five days. This is fatal because the lines are indexed below.
    ASSERT_EQ(6u, lines.size());
    for (const std::string& l : lines) EXPECT_EQ(std::string::npos, l.find('\n')) << "bare LF";
    // Builds the column order that spreadsheets depend on: 6 leading fields, 7 for each of the 7
    // slots, 6 day totals, 14 fee fields and 3 ticket fields, 78 in all.
    std::string header = "unikatowy;nip;numer;data;godzina;waluta";
    for (char x = 'A'; x <= 'G'; ++x)
        for (const char* n :
             {"stawka_", "brutto_", "netto_", "ptu_", "brutto_fv_", "netto_fv_", "ptu_fv_"})
            header += std::string(";") + n + x;
    header += ";brutto_razem;ptu_razem;paragony;paragony_anulowane;kwota_anulowanych;faktury";
    for (char x = 'A'; x <= 'G'; ++x) header += std::string(";oplata_") + x + ";oplata_ptu_" + x;
    header += ";bilety;bilety_zagraniczne;kwity_anulowane";
    EXPECT_EQ(header, lines[0]);
    // No fees and no tickets on this device: those fields stay empty.
    EXPECT_EQ(
        "KLV 00012345;5260250274;1;2024-03-02;21:00;PLN;"
        "23,00;123,00;100,00;23,00;24,60;20,00;4,60;"
        "8,00;10,80;10,00;0,80;0,00;0,00;0,00;"
        "5,00;0,00;0,00;0,00;0,00;0,00;0,00;"
        "0,00;0,00;0,00;0,00;0,00;0,00;0,00;"
        ";0,00;0,00;0,00;0,00;0,00;0,00;"
        ";0,00;0,00;0,00;0,00;0,00;0,00;"
        "zw;5,00;5,00;0,00;2,00;2,00;0,00;"
        "165,40;28,40;10;1;3,50;1" + std::string(17, ';'),
        lines[1]);
    // Report 4 is the first in EUR. Slot A has 12,30 at 22 %, so the tax is 12,30 * 22 / 122 =
    // 2,218, rounded to 2,22. Only the start of the line is compared.
    const std::string day4 = "KLV 00012345;5260250274;4;2024-03-05;21:00;EUR;22,00;12,30;10,08;2,22;0,00;0,00;0,00;zw;";
    EXPECT_EQ(day4, lines[4].substr(0, day4.size()));
}

TEST(ExportCsv, WithoutInvoiceSalesTheInvoiceFieldsStayEmpty) {
    const std::vector<std::string> lines =
        CsvLines(DailyExportCsv(PrinterExport(FLAG_NO_FV_PRN), L"U").substr(3));
    ASSERT_EQ(6u, lines.size());
    // Four separators in a row enclose three empty fields, the invoice gross, net and tax of slot
    // A. They are empty and not 0,00, which tells a device without invoice sales from a day
    // without invoices.
    const std::string head = "U;5260250274;1;2024-03-02;21:00;PLN;23,00;123,00;100,00;23,00;;;;8,00;";
    // The totals drop the invoice share: 165,40 - 26,60 = 138,80 gross and 28,40 - 4,60 = 23,80
    // tax. The invoice count is empty too, followed by the 17 empty fee and ticket fields.
    const std::string tail = ";138,80;23,80;10;1;3,50;" + std::string(17, ';');
    EXPECT_EQ(head, lines[1].substr(0, head.size()));
    EXPECT_EQ(tail, lines[1].substr(lines[1].size() - tail.size()));
}

TEST(ExportCsv, QuotesOnlyTextsThatNeedIt) {
    // The separator, a quote and a line feed each force quoting, and a quote inside is doubled.
    // Letters outside ASCII do not.
    const struct {
        const char* currency;
        const char* field;
    } cases[] = {
        {"PLN", "PLN"},       {"P;N", "\"P;N\""}, {"P\"N", "\"P\"\"N\""},
        {"P\nN", "\"P\nN\""}, {"ZŁ", "ZŁ"},
    };
    for (const auto& c : cases) {
        DailyExport e;
        e.days.emplace_back();
        e.days[0].number = 7;
        // Month 0 is January, as the expected 2024-01-31 shows.
        e.days[0].date = FMDateTime(2024, 0, 31, 23, 59, 0);
        e.days[0].currency = wxString::FromUTF8(c.currency);
        for (VatRateCode& r : e.days[0].rates) r = kVatUnused;
        const std::string csv = DailyExportCsv(e, L"U");
        // Searches for the record with its preceding CR LF instead of splitting into lines, which
        // ties the match to the start of a record. The empty field after the currency is the rate
        // of the unused slot A.
        EXPECT_NE(std::string::npos,
                  csv.find(std::string("\r\nU;;7;2024-01-31;23:59;") + c.field + ";;0,00;"))
            << c.currency << "\n"
            << csv;
    }
}

// Python's csv module reads the file as a spreadsheet would: ";" and the BOM.
TEST(ExportCsv, ReadByPythonsCsvModule) {
    TempDir dir;
    ASSERT_EQ(SaveResult::Saved, SaveExportFile(dir.WxFile("dni.csv"),
                                                DailyExportBytes(PrinterExport(), ExportFormat::Csv,
                                                                 L"KLV 00012345", L"ZENTO 1.0")));
    // A separator and a quote in the same field, which a reader can restore only if quoting and
    // doubling are both right.
    DailyExport quoted;
    quoted.days.emplace_back();
    quoted.days[0].number = 1;
    quoted.days[0].currency = wxString::FromUTF8("a;\"b");
    for (VatRateCode& r : quoted.days[0].rates) r = kVatUnused;
    ASSERT_EQ(SaveResult::Saved, SaveExportFile(dir.WxFile("q.csv"), DailyExportCsv(quoted, L"U")));
    // The paths are in single quotes so that the shell keeps spaces in them. The 2>&1 brings the
    // script's error output into the text shown on failure.
    const std::string command = std::string("'" PYTHON3 "' '" CSV_CHECK "' '") +
                                dir.File("dni.csv") + "' '" + dir.File("q.csv") + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, p);
    std::string output;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    // pclose returns a wait status and not the exit code, so it has to be decoded. The test passes
    // only if the command exited normally with code 0.
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
}

// A schema file that cannot be opened gives an empty text, which fails to parse and is reported
// with the file's path.
rapidjson::SchemaDocument LoadSchema() {
    std::ifstream in(SCHEMA_FILE);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document d;
    d.Parse(text.str().c_str());
    EXPECT_FALSE(d.HasParseError()) << SCHEMA_FILE;
    return rapidjson::SchemaDocument(d);
}

// Returns an empty string for a valid document, otherwise the violated schema keyword and the
// place in the document, in a form such as "#/raporty/0/brutto_A". The validator keeps state, so
// each call makes its own.
std::string Invalid(const rapidjson::SchemaDocument& schema, const rapidjson::Document& doc) {
    rapidjson::SchemaValidator validator(schema);
    if (doc.Accept(validator)) return std::string();
    rapidjson::StringBuffer where;
    validator.GetInvalidDocumentPointer().StringifyUriFragment(where);
    return std::string(validator.GetInvalidSchemaKeyword()) + " at " + where.GetString();
}

TEST(ExportJson, ValidAgainstTheSchema) {
    const rapidjson::SchemaDocument schema = LoadSchema();
    const struct {
        const char* name;
        DailyExport data;
    } cases[] = {{"printer", PrinterExport()},
                 {"printer without invoices", PrinterExport(FLAG_NO_FV_PRN)},
                 {"cash register", CashExport()}};
    for (const auto& c : cases) {
        rapidjson::Document doc;
        doc.Parse(
            DailyExportJson(c.data, L"KLV 00012345", wxString::FromUTF8("ZENTO ŁÓDŹ")).c_str());
        // Fatal, because validating or indexing a document that failed to parse would say nothing
        // about the export.
        ASSERT_FALSE(doc.HasParseError()) << c.name;
        EXPECT_EQ("", Invalid(schema, doc)) << c.name;
    }
    // Two data files at once: one document each under "urzadzenia".
    rapidjson::Document two;
    two.Parse(DailyExportJson(DeviceExports{{L"KLV 00012345", L"ZENTO", PrinterExport()},
                                            {L"ABC 12345678", L"KAPRA", CashExport()}})
                  .c_str());
    ASSERT_FALSE(two.HasParseError());
    EXPECT_EQ("", Invalid(schema, two));
    ASSERT_EQ(2u, two["urzadzenia"].Size());
    // Index 1 is the cash register, so the devices keep the order in which they were given. The
    // schema accepts a text without digits in this field.
    EXPECT_STREQ("KASA TESTOWA", two["urzadzenia"][1]["nip"].GetString());
}

TEST(ExportJson, AmountsAreStringsWithAPointAndTotalsPerCurrency) {
    rapidjson::Document doc;
    doc.Parse(DailyExportJson(PrinterExport(), L"KLV 00012345", wxString::FromUTF8("ZENTO ŁÓDŹ"))
                  .c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ("KLV 00012345", doc["unikatowy"].GetString());
    EXPECT_STREQ("ZENTO ŁÓDŹ", doc["urzadzenie"].GetString());
    // The request was made by numbers, so these dates come from the selected reports: 1 was made
    // on 2 March and 5 on 6 March.
    EXPECT_STREQ("2024-03-02", doc["od"].GetString());
    EXPECT_STREQ("2024-03-06", doc["do"].GetString());
    const rapidjson::Value& days = doc["raporty"];
    ASSERT_EQ(5u, days.Size());
    EXPECT_EQ(1, days[0]["numer"].GetInt());
    EXPECT_STREQ("123.00", days[0]["brutto_A"].GetString());
    EXPECT_STREQ("0.19", days[1]["ptu_A"].GetString());
    EXPECT_STREQ("22.00", days[2]["stawka_A"].GetString());
    EXPECT_STREQ("zw", days[2]["stawka_B"].GetString());
    // An unused slot has a null rate here, where the CSV has an empty field.
    EXPECT_TRUE(days[2]["stawka_E"].IsNull());
    EXPECT_STREQ("EUR", days[3]["waluta"].GetString());
    // The range spans a currency change: each currency's totals apart.
    const rapidjson::Value& totals = doc["razem"]["odcinki"];
    ASSERT_EQ(2u, totals.Size());
    EXPECT_STREQ("PLN", totals[0]["waluta"].GetString());
    EXPECT_EQ(3, totals[0]["do_raportu"].GetInt());
    EXPECT_STREQ("246.00", totals[0]["brutto_A"].GetString());
    EXPECT_STREQ("9.00", totals[0]["brutto_zw"].GetString());
    EXPECT_TRUE(totals[0]["brutto_E"].IsNull());
    EXPECT_STREQ("EUR", totals[1]["waluta"].GetString());

    // The schema is no formality: an amount as a number, or with a comma, fails.
    const rapidjson::SchemaDocument schema = LoadSchema();
    // A deep copy with its own allocator, so that doc stays as exported while one amount is
    // altered.
    rapidjson::Document broken;
    broken.CopyFrom(doc, broken.GetAllocator());
    broken["raporty"][0]["brutto_A"].SetDouble(123.0);
    EXPECT_NE("", Invalid(schema, broken));
    // Puts a string back in place of the number, so this second rejection is due to the comma
    // alone.
    broken["raporty"][0]["brutto_A"].SetString("123,00");
    EXPECT_NE("", Invalid(schema, broken));
}

}  // namespace

namespace {

TEST(ReportFileKind, ByExtensionAndByFilter) {
    // filter is the index of the file type chosen in the save dialog. It supplies an extension
    // when the name has none; an extension already typed decides the format. For "/d/a.csv.bak"
    // the last extension is not a known one, so the path is kept and the kind is Text.
    const struct {
        const char* chosen;
        int filter;
        const char* path;
        ReportFileKind kind;
    } cases[] = {
        {"/d/a", 0, "/d/a.txt", ReportFileKind::Text},
        {"/d/a", 1, "/d/a.pdf", ReportFileKind::Pdf},
        {"/d/a", 2, "/d/a.csv", ReportFileKind::Csv},
        {"/d/a", 3, "/d/a.json", ReportFileKind::Json},
        {"/d.x/a", 3, "/d.x/a.json", ReportFileKind::Json},  // a dot in the folder is no extension
        {"/d/a.PDF", 2, "/d/a.PDF", ReportFileKind::Pdf},    // a typed extension wins
        {"/d/a.Csv", 0, "/d/a.Csv", ReportFileKind::Csv},
        {"/d/a.txt", 3, "/d/a.txt", ReportFileKind::Text},
        {"/d/a.csv.bak", 2, "/d/a.csv.bak", ReportFileKind::Text},
        {"/d/a", -1, "/d/a", ReportFileKind::Text},  // no filter chosen
        // "Rozliczenie miesięczne": figures by rate for a CSV or JSON name only.
        {"/d/a", 4, "/d/a.csv", ReportFileKind::ByRateCsv},
        {"/d/a", 5, "/d/a.json", ReportFileKind::ByRateJson},
        {"/d/a.json", 4, "/d/a.json", ReportFileKind::ByRateJson},
        {"/d/a.pdf", 5, "/d/a.pdf", ReportFileKind::Pdf},
    };
    for (const auto& c : cases) {
        const wxString path = WithFilterExtension(wxString::FromUTF8(c.chosen), c.filter);
        EXPECT_EQ(wxString::FromUTF8(c.path), path) << c.chosen << " " << c.filter;
        // The kind is taken from the completed path together with the filter, because ".csv" alone
        // can mean Csv or ByRateCsv. With filter 4 and a typed ".json" the filter selects figures
        // by rate and the extension selects JSON.
        EXPECT_EQ(c.kind, SavedFileKind(path, c.filter)) << c.chosen << " " << c.filter;
    }
    // The extension alone never means figures by rate.
    EXPECT_EQ(ReportFileKind::Csv, ReportFileKindOf(L"/d/a.csv"));
}

}  // namespace
