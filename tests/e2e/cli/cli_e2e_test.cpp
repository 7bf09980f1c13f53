// kelvorro-cli as a process: a saved printer memory, the signed catalog beside
// the program (never the working directory), and the exit codes and texts a
// batch job relies on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/device_descriptor.h"
#include "support/emulator_harness.h"
#include "devices/printer_devices.h"
#include "devices/report_request.h"

#include <wx/datetime.h>
#include "support/blob_bytes.h"
#include "support/device_samples.h"
#include "support/fm_image_builder.h"
#include "support/zento_data_file.h"

namespace fs = std::filesystem;

namespace {

// code stays -1 when the program did not exit by itself, for example after a signal, so it matches
// none of the exit codes the tests expect.
struct Result {
    int code = -1;
    std::string out, err;
};

// Each test gets its own temporary folder with one saved sample in it. The program runs through a
// shell started in that folder, so relative names such as r.txt or missing.fm are looked for
// there. Cli and Shell hand back the exit code and both output streams, and the tests compare
// those with what the sample must give.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        sample_ = SaveSample("ZEJ 00004242", "5260250274");
    }

    // A start/stop printer with an electronic journal ("ZENTO EJ 1.01"):
    // daily reports 1 to 3 on 2024-03-02 .. 03-04. The path of its data file.
    std::string SaveSample(const std::string& unique, const std::string& nip,
                           VatRateCode rateE = kVatUnused) {
        FmImageBuilder b(0x100000, FLAG_FM_1MEG | FLAG_DATA_STARTSTOP | FLAG_HOMOL_2015);
        // The slot holds two characters more than the number itself: the file name and the output
        // of info show it without the leading "XX".
        b.UniqueSlot(0, "XX" + unique);
        b.Fiscalisation(FmSeconds(2024, 3, 1, 8), nip);
        b.Currency(FmSeconds(2024, 3, 1, 8, 30), "PLN");
        // A rate is written with its decimal digits as hex digits: 0x2300 is 23,00 %, and the
        // 0x0300 that one test passes as rateE is 3,00 %.
        b.VatRatesRecord(FmSeconds(2024, 3, 1, 9),
                         {0x2300, 0x0800, 0x0500, 0x0000, rateE, kVatUnused, kVatExempt});
        for (int n = 1; n <= 3; ++n) {
            DailyReportRecord d;
            // Amounts are in hundredths: report n sells n times 123,00. The grand total runs along
            // as 123,00, 369,00 and 738,00, because n * (n + 1) / 2 is 1, 3 and 6.
            Cents12(d.sales[0], 12300 * n);
            Cents12(d.grandTotal, 12300 * n * (n + 1) / 2);
            d.receiptCount = static_cast<uint32_t>(n);
            // Report n falls on the n-th day after fiscalisation, at 21:00. The tests by date and
            // the expected report headings rest on this.
            b.Daily(FmSeconds(2024, 3, 1 + n, 21), static_cast<uint16_t>(n), d);
        }
        b.SideTables();
        const std::string path =
            SaveZentoEjDataFile(b.bytes(), wxString::FromUTF8(dir_.string()),
                                wxString::FromUTF8("&cSKLEP TESTOWY\nul. Polna 2\n"))
                .utf8_string();
        // The data file is named after the unique number. Tests that spell the name out, such as
        // the one for the integrity record, depend on it.
        EXPECT_EQ((dir_ / (unique + ".fm")).string(), path);
        EXPECT_TRUE(fs::exists(path));
        return path;
    }

    // The arguments reach the shell as they are, so a caller must quote names with spaces itself,
    // as Sample() does. LANG is removed, so the expected Polish texts cannot rest on that
    // variable.
    Result Cli(const std::string& args, const std::string& program = CLI_PROGRAM) {
        return Shell("env -u LANG '" + program + "' " + args);
    }

    // A shell command in the test's folder.
    Result Shell(const std::string& line) {
        // Each call overwrites these two files, so their content is read into the Result before
        // the next command can run.
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        const std::string command =
            "cd '" + dir_.string() + "' && " + line + " >'" + out.string() + "' 2>'" + err.string() + "'";
        Result r;
        const int status = std::system(command.c_str());
        // A process ended by a signal has no exit code of its own; it is told apart here instead
        // of being read as some number.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Read(out);
        r.err = Read(err);
        return r;
    }

    // Binary mode keeps CR LF and the byte order mark as they are in the file. A file that cannot
    // be opened gives an empty string, so the test fails at its comparison and not here.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string Sample() const { return "'" + sample_ + "'"; }

    // A copy of the program with the catalog files beside it, but `without`.
    std::string ProgramCopy(const std::string& without) {
        const fs::path folder = dir_ / "program";
        fs::create_directory(folder);
        // copy_file fails when the target exists, so a test that needs a second copy must remove
        // the program folder first.
        fs::copy_file(CLI_PROGRAM, folder / "kelvorro-cli");
        for (const char* name : {"devices.jz", "devices.sign", "caps.jz", "caps.sign"})
            if (name != without) fs::copy_file(fs::path(CATALOG_DIR) / name, folder / name);
        return (folder / "kelvorro-cli").string();
    }

    // Must stay declared before dir_, which is initialised from it. The folder has to exist before
    // SetUp saves the sample there.
    TempDir temp_;
    const fs::path dir_ = temp_.Path();
    std::string sample_;
};

// The whole output is compared, so an added, missing or reordered line fails too. last-report is 3
// because the sample holds three daily reports.
TEST_F(CliTest, Info) {
    const Result r = Cli("info --device 'ZENTO EJ 1.01' " + Sample());
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_EQ(
        "unique: ZEJ 00004242\nlast-report: 3\nfiscalisation-date: 2024-03-01\nwork-mode: 0\n"
        "read-only: 0\n",
        r.out);
}

TEST_F(CliTest, ReportToStandardOutputAndFiles) {
    // "2-" leaves the end open: the heading must then say 2 to 3, where 3 is the last report in
    // the sample, and report 1 must not appear.
    const Result r = Cli("report --device 'ZENTO EJ 1.01' --numbers 2- --detailed " + Sample());
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("Od raportu 2                Do raportu 3\n"));
    EXPECT_NE(std::string::npos, r.out.find("RAPORT DOBOWY 2024-03-04 21:00         3\n"));
    EXPECT_EQ(std::string::npos, r.out.find("RAPORT DOBOWY 2024-03-02"));
    EXPECT_NE(std::string::npos, r.out.find("SKLEP TESTOWY"));

    const Result byDates = Cli("report --device 'ZENTO EJ 1.01' --dates 2024-03-03..2024-03-03 " +
                               Sample());
    ASSERT_EQ(0, byDates.code) << byDates.err;
    EXPECT_NE(std::string::npos, byDates.out.find("ŁĄCZNY RAPORT OKRESOWY"));

    // The same kind of report differs by where it goes: UTF-8 on standard output above,
    // windows-1250 with CR LF in the text file here.
    ASSERT_EQ(0, Cli("report --device 'ZENTO EJ 1.01' --numbers 1-3 --out r.txt " + Sample()).code);
    const std::string text = Read(dir_ / "r.txt");
    EXPECT_NE(std::string::npos, text.find("\r\n"));
    EXPECT_NE(std::string::npos, text.find("\xA3\xA5"));  // "ŁĄ" in windows-1250

    // The extension alone asks for a PDF. Only the signature at the start is checked, not the
    // pages.
    ASSERT_EQ(0, Cli("report --device 'ZENTO EJ 1.01' --numbers 1-3 --out r.pdf " + Sample()).code);
    EXPECT_EQ("%PDF", Read(dir_ / "r.pdf").substr(0, 4));
}

TEST_F(CliTest, RefusalsAndUsage) {
    // Code 1 stands for a well-formed request that the data, the device or the disk refuses, code
    // 2 for a command line that makes no sense. "--numbers 2-9" gives 1 because the sample ends at
    // 3; "--numbers 5" gives 2 because it is not a range. A message only has to occur somewhere in
    // standard error.
    const struct {
        std::string args;
        int code;
        std::string message;
    } cases[] = {
        {"report --device 'ZENTO EJ 1.01' --numbers 2-9 " + Sample(), 1,
         "Przekroczony numer końcowy raportu - maksymalny to 3"},
        {"report --device 'ZENTO EJ 1.01' --numbers 0-2 " + Sample(), 1,
         "Niepoprawny numer początkowy raportu - musi być większy lub równy 1"},
        {"report --device 'ZENTO EJ 1.01' --numbers 3-2 " + Sample(), 1,
         "Numer końcowy raportu niższy niż numer początkowy"},
        {"report --device 'ZENTO EJ 1.01' --dates 2024-02-01..2024-02-10 " + Sample(), 1,
         "Data końcowa raportu wcześniejsza niż data fiskalizacji"},
        {"report --device 'ZENTO EJ 1.01' --dates 2025-01-01..2025-01-31 " + Sample(), 1,
         "Błąd wykonania raportu: Brak danych w podanym okresie."},
        {"report --device 'ZENTO EJ 1.01' --settlement " + Sample(), 1, "Raport rozliczeniowy"},
        {"info --device 'ZENTO EJ' " + Sample(), 1,
         "Błąd wyboru urządzenia! (1)\nNieznana nazwa urządzenia \"ZENTO EJ\". Podobne: \"ZENTO EJ "
         "1.01\", \"ZENTO\". Lista urządzeń: kelvorro-cli devices"},
        {"info --class zentoej " + Sample(), 1, "Nieznana klasa urządzenia \"zentoej\". Podobne: \"ZentoEJ\""},
        {"info --device 'NO SUCH DEVICE' " + Sample(), 1,
         "Nieznana nazwa urządzenia \"NO SUCH DEVICE\". Lista urządzeń: kelvorro-cli devices"},
        {"read --device 'ZENTO 1.03' --tcp 127.0.0.1:9", 1,
         "Błąd wyboru urządzenia! (1)\n\"ZENTO 1.03\" nie ma połączenia TCP/IP; dostępne połączenia: "
         "RS232."},
        {"info --device 'ZENTO EJ 1.01' missing.fm", 1, "Nie znaleziono pliku danych: missing.fm"},
        {"report --device 'ZENTO EJ 1.01' " + Sample(), 2, "podaj dokładnie jedną z opcji: --numbers, --dates, --month, --settlement"},
        {"devices --wide", 2, "nieznana opcja: --wide"},
        {"frobnicate", 2, "nieznane polecenie: frobnicate"},
        {"report --device 'ZENTO EJ 1.01' --numbers 5 " + Sample(), 2, "--numbers: oczekiwano FROM-TO, podano: 5"},
        {"info --class", 2, "opcja --class wymaga wartości NAME"},
        {"read --device 'ZENTO EJ 1.01'", 2, "podaj dokładnie jedną z opcji: --tcp, --serial"},
        {"report --device 'ZENTO EJ 1.01' --dates 2024-13-01..2024-03-01 " + Sample(), 2,
         "--dates: oczekiwano YYYY-MM-DD..YYYY-MM-DD, podano: 2024-13-01..2024-03-01"},
        {"report --device 'ZENTO EJ 1.01' --numbers 1-2 --dates 2024-03-01..2024-03-02 " + Sample(),
         2, "podaj dokładnie jedną z opcji: --numbers, --dates, --month, --settlement"},
        // A bad date is a usage error before the data file is looked at.
        {"report --device 'ZENTO EJ 1.01' --dates 2024-02-30..2024-03-02 missing.fm", 2,
         "--dates: oczekiwano YYYY-MM-DD..YYYY-MM-DD, podano: 2024-02-30..2024-03-02"},
        {"export --device 'ZENTO EJ 1.01' --format csv --dates 2024-03-01..03-02 missing.fm", 2,
         "--dates: oczekiwano"},
        {"export --device 'ZENTO EJ 1.01' --numbers 2-9 --format csv " + Sample(), 1,
         "Przekroczony numer końcowy raportu - maksymalny to 3"},
        {"export --device 'ZENTO EJ 1.01' --dates 2025-01-01..2025-01-31 --format json " + Sample(),
         1, "Błąd wykonania raportu: Brak danych w podanym okresie."},
        {"export --device 'ZENTO EJ 1.01' --numbers 1-3 --format csv --out /nonexistent/d.csv " +
             Sample(),
         1, "Nie można zapisać pliku - nie można utworzyć pliku: /nonexistent/d.csv"},
        // Every kind of output fails alike, naming the file.
        {"report --device 'ZENTO EJ 1.01' --numbers 1-3 --out /nonexistent/r.pdf " + Sample(), 1,
         "Nie można zapisać pliku - nie można utworzyć pliku: /nonexistent/r.pdf"},
        {"export --device 'ZENTO EJ 1.01' --numbers 1-3 " + Sample(), 2, "opcja --format wymaga wartości csv|json"},
        {"export --device 'ZENTO EJ 1.01' --numbers 1-3 --format xml " + Sample(), 2,
         "opcja --format wymaga wartości csv|json"},
        {"export --device 'ZENTO EJ 1.01' --settlement --format csv " + Sample(), 2,
         "nieznana opcja: --settlement"},
    };
    for (const auto& c : cases) {
        // Each row starts the program anew. The arguments are printed with a failure, since all
        // rows share these two checks.
        const Result r = Cli(c.args);
        EXPECT_EQ(c.code, r.code) << c.args << "\n" << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << c.args << "\n" << r.err;
    }
}

// The integrity record written with the data: sha256sum -c accepts it; a file
// changed since (one byte, at the offset a user found) is refused unless
// --force; a file saved for another kind of device is refused by its name.
TEST_F(CliTest, IntegrityRecordAndDeviceKind) {
    // A foreign tool reads the record, so its format is tested along with the digest: --strict
    // also fails on a badly formed line.
    EXPECT_EQ(0, Shell("sha256sum --strict -c 'ZEJ 00004242.sha256'").code);
    EXPECT_EQ(0, Cli("info --device 'ZENTO EJ 1.01' " + Sample()).code);
    const Result other = Cli("report --device 'ZENTO 1.02' --numbers 1-3 " + Sample());
    // The file itself is intact here; only the chosen device is wrong. The complete error text is
    // compared, and nothing may have been printed before the refusal.
    EXPECT_EQ(1, other.code);
    EXPECT_EQ("Błędny wybór urządzenia. Plik zapisano dla urządzenia: ZENTO EJ 1.01.\n", other.err);
    EXPECT_EQ("", other.out);

    std::string bytes = Read(sample_);
    // XOR with 0x10 flips one bit, so the byte differs from the saved one whatever it held, while
    // the length stays the same.
    bytes[0xB1A3] = static_cast<char>(bytes[0xB1A3] ^ 0x10);
    // The temporary stream is closed at the end of this statement, so the changed file is complete
    // before the next command reads it.
    std::ofstream(sample_, std::ios::binary) << bytes;
    EXPECT_NE(0, Shell("sha256sum --strict -c 'ZEJ 00004242.sha256'").code);
    // Each command that reads a data file has to refuse it; a check made by only one of them would
    // fail here.
    for (const char* command : {"info", "report --numbers 1-3", "export --numbers 1-3 --format csv"}) {
        const Result r = Cli(std::string(command) + " --device 'ZENTO EJ 1.01' " + Sample());
        EXPECT_EQ(1, r.code) << command;
        // Position 0 means that the warning opens standard error; a message further down, or none
        // at all, fails.
        EXPECT_EQ(0u, r.err.find("Plik danych różni się od zapisanego ")) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(" (uszkodzony albo zmieniony). Czy mimo to wczytać?"));
        EXPECT_EQ("", r.out) << command;
    }
    // Data the user was warned about: the report, and the exit code says so.
    const Result forced = Cli("report --force --device 'ZENTO EJ 1.01' --numbers 1-3 " + Sample());
    EXPECT_EQ(4, forced.code) << forced.err;
    EXPECT_NE(std::string::npos, forced.out.find("RAPORT OKRESOWY")) << forced.err;
    EXPECT_NE(std::string::npos, forced.err.find("Wczytano mimo to (--force).")) << forced.err;
}

// Two devices of one class whose flags differ read the same bytes as other
// figures: "VIX 1.01" prints no invoices. A file saved for "VIX 1.02" names
// that one device, for every other choice; --force makes the report and
// exits 4. Without its integrity record the invoices give the data away.
TEST_F(CliTest, SavedForOneDeviceOfItsClass) {
    DeviceDescriptor vix102;
    vix102.devName = L"VIX 1.02";
    vix102.className = L"Vix";
    vix102.flags = FLAG_NO_EJ | FLAG_FM_256K | FLAG_ALWAYS_8_BIT;
    // 0x40000 bytes are 256 KiB, in step with the size flag in the descriptor. The same flags
    // describe the image and the device that writes it.
    FmImageBuilder b(0x40000, vix102.flags);
    b.UniqueSlot(0, "XXVIX 00000102");
    b.Fiscalisation(FmSeconds(2024, 3, 1, 8), "5260250274");
    b.VatRatesRecord(FmSeconds(2024, 3, 1, 9), {0x2300, 0x0800, 0x0500, 0x0000, kVatUnused, kVatUnused, kVatExempt});
    for (int n = 1; n <= 3; ++n) {
        DailyReportRecord d;
        Cents12(d.sales[0], 10000 * n);
        // Only the second report holds an invoice, one of 600,00. That single entry is what the
        // warnings at the end of this test must point to, by report number and date.
        if (n == 2) {
            Cents12(d.invoiceSales[0], 60000);
            d.invoiceCount = 1;
        }
        b.Daily(FmSeconds(2024, 3, 1 + n, 21), static_cast<uint16_t>(n), d);
    }
    // The file is written by the device class itself and not by a test helper, so it gets the
    // integrity record and the device name of a real save.
    DevVixEJ writer(vix102, 1);
    writer.SetImage(Blob(b.bytes()));
    writer.SetHeaderText(L"SKLEP");
    ASSERT_EQ(0, writer.SaveData(wxString::FromUTF8(dir_.string()), 0));
    const std::string file = "'VIX 00000102.fm'";

    // The ground for the refusals below: the right device accepts the file without a complaint and
    // prints the invoice count.
    const Result own = Cli("report --device 'VIX 1.02' --numbers 1-3 " + file);
    EXPECT_EQ(0, own.code) << own.err;
    EXPECT_NE(std::string::npos, own.out.find("ILOŚĆ FAKTUR")) << own.out;
    // Whichever other device is chosen, the answer is word for word the same and names the device
    // the file was saved for, not the one asked for.
    for (const char* other : {"VIX 1.01", "VIX 1.03", "ZENTO 1.02", "KAPRA 3.02"}) {
        const Result r = Cli(std::string("report --device '") + other + "' --numbers 1-3 " + file);
        EXPECT_EQ(1, r.code) << other;
        EXPECT_EQ("Błędny wybór urządzenia. Plik zapisano dla urządzenia: VIX 1.02.\n", r.err) << other;
        EXPECT_EQ("", r.out);
    }
    const Result forced = Cli("report --force --device 'VIX 1.01' --numbers 1-3 " + file);
    EXPECT_EQ(4, forced.code) << forced.err;
    EXPECT_NE(std::string::npos, forced.err.find("Wczytano mimo to (--force).")) << forced.err;
    EXPECT_NE(std::string::npos, forced.out.find("RAPORT OKRESOWY"));

    // A copy without its record (and an empty header file, as good as none).
    fs::remove(dir_ / "VIX 00000102.sha256");
    std::ofstream(dir_ / "VIX 00000102.hdr", std::ios::trunc);
    // Now the device name is gone with the record, so the refusal has to come from the data. The
    // first line of the expected text answers the emptied header file, the second the invoices.
    const Result copy = Cli("report --device 'VIX 1.01' --numbers 1-3 " + file);
    EXPECT_EQ(1, copy.code) << copy.err;
    EXPECT_EQ("Brak odpowiedniego pliku nagłówka dla wybranego modułu - nagłówek zostanie pusty.\n"
              "Błędny wybór urządzenia. Dane wyglądają na pamięć urządzenia innego rodzaju, np. "
              "VIX 1.02.\n",
              copy.err);
    // --force turns the refusal into a report, but the finding is still listed: report 2, the one
    // that was given an invoice above.
    const Result warned = Cli("report --force --device 'VIX 1.01' --numbers 1-3 " + file);
    EXPECT_EQ(4, warned.code) << warned.err;
    EXPECT_NE(std::string::npos,
              warned.err.find("raport dobowy nr 2 z 2024-03-03: sprzedaż na fakturach, których "
                              "urządzenie nie wystawia"))
        << warned.err;
}

// Data that fail the plausibility check still give the report the window
// would give, byte for byte; the findings go to standard error and the exit
// code is 4.
TEST_F(CliTest, ImplausibleDataReportWithExitCode4) {
    const FmImageBuilder b = SmallZentoEjMemory(  // report 3 is missing
        {1, 2, 4}, [](int n, DailyReportRecord& d) { Cents12(d.sales[0], 10000 * n); },
        "XXZEJ 00000777");
    const wxString saved = SaveZentoEjDataFile(b.bytes(), wxString::FromUTF8(dir_.string()));
    // The expected text is made in this process from the same file, by the same steps a form goes
    // through: load, build the request, make the report. LoadData must give 0 although a report is
    // missing.
    DevZentoEV reader(ZentoEjDescriptor(), 1);
    ASSERT_EQ(0, reader.LoadData(saved));

    ReportRequestForm form;
    form.numberFromText = L"1";
    form.numberToText = L"3";
    ReportParams params;
    // An empty answer means the form was accepted; params is then filled for MakeReport.
    ASSERT_TRUE(BuildReportRequest(form, reader, params).empty());
    wxArrayString lines;
    ASSERT_EQ(0, reader.MakeReport(lines, params));
    std::string expected;
    // The program ends each line with a bare line feed on standard output, so the lines are joined
    // in the same way.
    for (const wxString& line : lines) expected += line.utf8_string() + "\n";

    const std::string file = "'" + saved.utf8_string() + "'";
    const Result r = Cli("report --device 'ZENTO EJ 1.01' --numbers 1-3 " + file);
    EXPECT_EQ(4, r.code) << r.err;
    // Report 4 follows report 2 in the data, and this must be the first finding. Anything printed
    // after it is left open.
    EXPECT_EQ(0u, r.err.find("Dane nie pasują do wybranego urządzenia albo są uszkodzone:\n"
                             "- raport dobowy nr 4 z 2024-03-05: numer nie następuje po 2\n"))
        << r.err;
    // Only the lines with the time of printing may differ (a minute passed).
    const std::string today = wxDateTime::Now().Format(L"%Y-%m-%d").utf8_string();
    // Two kinds of line count: one holding today's date, and one made of leading spaces and
    // exactly five characters with a colon in the middle. In "   14:30" the text starts at 3, the
    // length is 8 and the colon stands at 5.
    auto clockLine = [&](const std::string& line) {
        const size_t text = line.find_first_not_of(' ');
        return line.find(today) != std::string::npos ||
               (text != std::string::npos && line.size() - text == 5 && line[text + 2] == ':');
    };
    std::istringstream got(r.out), want(expected);
    std::string a, c;
    // Both texts are read in step. Running out of program output early fails inside the loop, and
    // a surplus line fails right after it.
    while (std::getline(want, c)) {
        ASSERT_TRUE(static_cast<bool>(std::getline(got, a)));
        // The expected line decides whether to skip, so a clock-like line in the wrong place of
        // the program's output is still compared and fails.
        if (!clockLine(c)) {
            EXPECT_EQ(c, a);
        }
    }
    EXPECT_FALSE(static_cast<bool>(std::getline(got, a)));
    // The exit code belongs to the data, not to the report: the other two commands that read the
    // file must return 4 as well.
    EXPECT_EQ(4, Cli("export --device 'ZENTO EJ 1.01' --numbers 1-3 --format json " + file).code);
    EXPECT_EQ(4, Cli("info --device 'ZENTO EJ 1.01' " + file).code);
}

// Each command's own usage, also after other options; the whole usage names them all.
TEST_F(CliTest, HelpPerCommand) {
    // No row names a data file, and one puts --help after another option; each must still end with
    // 0 and not with a usage error.
    const struct {
        std::string args, synopsis;
    } cases[] = {
        {"info --help", "  kelvorro-cli info   (--class"},
        {"report --device X --help", "  kelvorro-cli report (--class"},
        {"read -h", "  kelvorro-cli read   (--class"},
        {"devices --help", "  kelvorro-cli devices [--json]"},
    };
    const Result all = Cli("--help");
    EXPECT_EQ(0, all.code);
    for (const auto& c : cases) {
        const Result r = Cli(c.args);
        EXPECT_EQ(0, r.code) << c.args;
        // The usage goes to standard output and must start there with the synopsis of the command
        // asked for.
        EXPECT_EQ(0u, r.out.find("usage:\n" + c.synopsis)) << c.args << "\n" << r.out;
        // Only that command's synopsis.
        for (const char* other : {"info   (", "report (", "read   (", "devices ["})
            if (c.synopsis.find(other) == std::string::npos) {
                // The search texts include the opening bracket, so they match a synopsis line and
                // not a mere mention of the command. The condition above leaves out the command's
                // own entry.
                EXPECT_EQ(std::string::npos, r.out.find(other)) << c.args;
            }
        // The same synopsis has to stand in the whole usage, so the two texts cannot drift apart.
        EXPECT_NE(std::string::npos, all.out.find(c.synopsis)) << c.synopsis;
    }
}

// One aligned line per device and connection; --json gives the same as data.
TEST_F(CliTest, DevicesTableAndJson) {
    const Result table = Cli("devices");
    ASSERT_EQ(0, table.code) << table.err;
    std::istringstream lines(table.out);
    std::string header, line, zento;
    // The heading is taken off first, so that the count below covers only device rows.
    std::getline(lines, header);
    EXPECT_EQ(0u, header.find("URZĄDZENIE        KLASA        TYP     POŁĄCZENIE  PARAMETRY"));
    int rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        // A device has one row for each of its connections; the match includes TCP/IP so that the
        // right one is kept for the full comparison.
        if (line.find("ZENTO EJ 1.01     ZentoEJ      df      TCP/IP") == 0) zento = line;
    }
    // This number and the one for JSON below follow the catalog: a device or connection added
    // there changes both.
    EXPECT_EQ(20, rows);
    EXPECT_EQ("ZENTO EJ 1.01     ZentoEJ      df      TCP/IP      192.168.0.100:6001    -     "
              "FLAG_DATA_STARTSTOP FLAG_FM_1MEG FLAG_HOMOL_2015 FLAG_ENABLE_STOP_BITS",
              zento);

    const Result json = Cli("devices --json");
    ASSERT_EQ(0, json.code) << json.err;
    EXPECT_EQ('[', json.out.front());
    EXPECT_NE(std::string::npos,
              json.out.find("{\"name\":\"PELTA 1.04 BILET\",\"class\":\"PeltaMulti\",\"type\":\"vix\","
                            "\"protocol\":\"PROTO_CASH\",\"connection\":\"TCP/IP\",\"defParams\":"
                            "\"192.168.0.100:6001\",\"reqMode\":null,\"flags\":["));
    // Each entry is one flat object without nested braces, so counting the opening ones counts the
    // entries, which must equal the rows of the table.
    EXPECT_EQ(20, std::count(json.out.begin(), json.out.end(), '{'));
}

TEST_F(CliTest, ExportToStandardOutputAndFiles) {
    const Result csv = Cli("export --device 'ZENTO EJ 1.01' --numbers 2- --format csv " + Sample());
    ASSERT_EQ(0, csv.code) << csv.err;
    // The three bytes in front are the UTF-8 byte order mark. Nothing may come before it, so the
    // position must be 0.
    ASSERT_EQ(0u, csv.out.find("\xEF\xBB\xBFunikatowy;nip;numer;data;godzina;waluta;stawka_A;"));
    // Report 2 sold 2 times 123,00 = 246,00 gross; at 23 % that is 200,00 net and 46,00 tax.
    EXPECT_NE(std::string::npos, csv.out.find("\r\nZEJ 00004242;5260250274;2;2024-03-03;21:00;PLN;"
                                              "23,00;246,00;200,00;46,00;"));
    EXPECT_NE(std::string::npos, csv.out.find("\r\nZEJ 00004242;5260250274;3;2024-03-04;21:00;PLN;"));
    // Report 1 lies before the start of the open range, so no row may carry its number.
    EXPECT_EQ(std::string::npos, csv.out.find(";5260250274;1;"));

    // The two days hold reports 1 and 2, so the list must begin with number 1. The dates asked for
    // are repeated in the head of the JSON.
    ASSERT_EQ(0, Cli("export --device 'ZENTO EJ 1.01' --dates 2024-03-02..2024-03-03 --format json "
                     "--out d.json " + Sample())
                     .code);
    const std::string json = Read(dir_ / "d.json");
    EXPECT_EQ(0u, json.find("{\"unikatowy\":\"ZEJ 00004242\",\"nip\":\"5260250274\","
                            "\"urzadzenie\":\"ZENTO EJ 1.01\","
                            "\"od\":\"2024-03-02\",\"do\":\"2024-03-03\","
                            "\"raporty\":[{\"unikatowy\":\"ZEJ 00004242\",\"nip\":\"5260250274\","
                            "\"numer\":1,"))
        << json.substr(0, 200);
    // Amounts in JSON use a decimal point, 246.00, where the CSV above has a comma.
    EXPECT_NE(std::string::npos, json.find("\"brutto_A\":\"246.00\""));
}

// Month-end: a month by --month, figures per rate of two registers of one
// taxpayer summed, a third taxpayer's register refused, an open date range.
TEST_F(CliTest, MonthEndByRate) {
    // The tax number has the same digits as that of the first sample but is written with dashes,
    // so the summing below only works when both spellings count as one taxpayer.
    const std::string second = "'" + SaveSample("ZEJ 00004243", "526-025-02-74") + "'";
    // Another tax number, for the case in which summing must be refused.
    const std::string other = "'" + SaveSample("ZEJ 00009999", "7010000000") + "'";
    const std::string device = "--device 'ZENTO EJ 1.01' ";
    const Result sum =
        Cli("export " + device + "--month 2024-03 --by-rate --sum --format csv " + Sample() + " " + second);
    ASSERT_EQ(0, sum.code) << sum.err;
    EXPECT_EQ(0u, sum.out.find("\xEF\xBB\xBFmiesiac;unikatowy;nip;waluta;stawka;netto;ptu;brutto;"
                               "netto_fv;ptu_fv;brutto_fv;od_raportu;do_raportu;pole_jpk\r\n"));
    // 123,00 + 246,00 + 369,00 at 23 % on each register, then both together.
    EXPECT_NE(std::string::npos, sum.out.find("\r\n2024-03;ZEJ 00004242;5260250274;PLN;23,00;600,00;"
                                              "138,00;738,00;0,00;0,00;0,00;1;3;K_19/K_20\r\n"));
    // The register's own row keeps the tax number as it was stored, dashes included.
    EXPECT_NE(std::string::npos, sum.out.find("\r\n2024-03;ZEJ 00004243;526-025-02-74;PLN;23,00;"));
    // The summed row leaves the unique number and the report range empty, since they belong to one
    // register. Its figures are twice those of the first: 2 * 600,00 = 1200,00 net, 276,00 tax and
    // 1476,00 gross.
    EXPECT_NE(std::string::npos, sum.out.find("\r\n2024-03;;5260250274;PLN;23,00;1200,00;276,00;"
                                              "1476,00;0,00;0,00;0,00;;;K_19/K_20\r\n"));
    // Registers of one taxpayer give no warning, not even for the two spellings of the number.
    EXPECT_EQ("", sum.err);

    const Result refused = Cli("export " + device + "--month 2024-03 --by-rate --sum --format json " +
                               Sample() + " " + other);
    // Even what could be shown for each device alone must not be printed, as the empty standard
    // output proves below.
    EXPECT_EQ(1, refused.code);
    EXPECT_NE(std::string::npos, refused.err.find("Nie można zsumować urządzeń różnych podatników"))
        << refused.err;
    EXPECT_EQ("", refused.out);
    // Without --sum the devices stay apart, whoever they belong to.
    const Result apart =
        Cli("export " + device + "--month 2024-03 --by-rate --format json " + Sample() + " " + other);
    ASSERT_EQ(0, apart.code) << apart.err;
    EXPECT_EQ(0u, apart.out.find("{\"urzadzenia\":[{\"unikatowy\":\"ZEJ 00004242\""));

    // An old 3 % has no field in the return: its row stays, the field empty, said on stderr.
    const std::string old = "'" + SaveSample("ZEJ 00000003", "5260250274", 0x0300) + "'";
    // The sample has no sales at this rate, so the amounts are zero, yet the row must be there
    // with its report range 1 to 3 and an empty last field.
    const Result three = Cli("export " + device + "--month 2024-03 --by-rate --format csv " + old);
    ASSERT_EQ(0, three.code) << three.err;
    EXPECT_NE(std::string::npos, three.out.find(";PLN;3,00;0,00;0,00;0,00;0,00;0,00;0,00;1;3;\r\n"))
        << three.out;
    // The complete text is compared, so the note comes once and alone, and the exit code stays 0:
    // it informs and does not refuse.
    EXPECT_EQ("Stawka 3,00 % nie ma pola w deklaracji VAT: pole_jpk zostaje puste.\n", three.err);

    // An open date range runs to the last daily report, as the report header says.
    const Result open = Cli("report " + device + "--dates 2024-03-03.. " + Sample());
    ASSERT_EQ(0, open.code) << open.err;
    // The last report of the sample is dated one day after the start of the range, so an open end
    // taken as a single day would miss it.
    EXPECT_NE(std::string::npos, open.out.find("2024-03-04")) << open.out;
    EXPECT_EQ(0, Cli("report " + device + "--month 2024-03 " + Sample()).code);

    // All but the last row are wrong command lines and give 2. The last is a proper month, but it
    // ends before the fiscalisation of the sample, so the data refuse it with 1.
    const struct {
        std::string args;
        int code;
        const char* err;
    } refusals[] = {
        {"export " + device + "--month 2024-13 --format csv " + Sample(), 2, "--month: oczekiwano YYYY-MM, podano: 2024-13"},
        {"export " + device + "--month 2024-03 --numbers 1-2 --format csv " + Sample(), 2,
         "podaj dokładnie jedną z opcji: --numbers, --dates, --month"},
        {"export " + device + "--month 2024-03 --sum --format csv " + Sample() + " " + second, 2,
         "opcja --sum działa tylko z --by-rate"},
        {"export " + device + "--month 2024-03 --by-rate --sum --format csv " + Sample(), 2,
         "opcja --sum wymaga więcej niż jednego pliku FILE.fm"},
        {"report " + device + "--month 2024-03 " + Sample() + " " + second, 2,
         "podano więcej niż jeden plik FILE.fm"},
        {"report " + device + "--month 2024-02 " + Sample(), 1, "Data końcowa raportu wcześniejsza"},
    };
    for (const auto& c : refusals) {
        const Result r = Cli(c.args);
        EXPECT_EQ(c.code, r.code) << c.args;
        // Only a part of the message is looked for, which lets a row leave out text that is tested
        // elsewhere.
        EXPECT_NE(std::string::npos, r.err.find(c.err)) << c.args << "\n" << r.err;
    }
}

// Standard output on a full disk: every command that writes there fails with
// the reason instead of ending as if its output had been saved.
TEST_F(CliTest, OutputThatCannotBeWrittenFails) {
    for (const std::string& args :
         {"report --device 'ZENTO EJ 1.01' --numbers 1- " + Sample(),
          "export --device 'ZENTO EJ 1.01' --numbers 1- --format csv " + Sample(),
          "export --device 'ZENTO EJ 1.01' --numbers 1- --format json " + Sample(),
          "info --device 'ZENTO EJ 1.01' " + Sample(), std::string("devices"), std::string("devices --json"),
          std::string("report --help")}) {
        // /dev/full refuses each write for lack of space. The braces are needed because Shell adds
        // its own redirection at the end of the line: without them that later one would win and
        // the program would write to an ordinary file. Standard error is still captured.
        const Result r = Shell("{ env -u LANG '" CLI_PROGRAM "' " + args + " >/dev/full; }");
        // The list includes the device table and a help text, so even output that needs no data
        // file must be checked for failed writes.
        EXPECT_EQ(1, r.code) << args << "\n" << r.err;
        EXPECT_NE(std::string::npos, r.err.find("Nie można zapisać wyniku: brak miejsca na nośniku\n"))
            << args << "\n" << r.err;
    }
}

// The sample record file of a cash register gives the reviewed golden report;
// only the printing date and time differ.
TEST_F(CliTest, CashRegisterRecordFile) {
    for (const char* ext : {".fm", ".hdr"})
        fs::copy_file(fs::path(SAMPLES_DIR) / (std::string("ABC 12345678") + ext),
                      dir_ / (std::string("ABC 12345678") + ext));
    // Data and header file were copied side by side, and Shell starts in that folder, so the bare
    // name is enough.
    const std::string file = "'ABC 12345678.fm'";
    const Result info = Cli("info --device 'KAPRA HS EJ 4.0x' " + file);
    ASSERT_EQ(0, info.code) << info.err;
    // A register recorded in this form reports work-mode -1, where the first sample gives 0.
    EXPECT_EQ("unique: ABC 12345678\nlast-report: 6\nfiscalisation-date: 2024-03-01\n"
              "work-mode: -1\nread-only: 0\n",
              info.out);

    const Result r = Cli("report --device 'KAPRA HS EJ 4.0x' --dates 2024-03-01..2024-05-31 "
                         "--detailed " + file);
    ASSERT_EQ(0, r.code) << r.err;
    std::istringstream golden(Read(fs::path(GOLDEN_DIR) / "cash_detailed.txt")), got(r.out);
    std::string want, line;
    int n = 0;
    while (std::getline(golden, want)) {
        // Counted from 1 for the failure messages, so a difference can be found in the golden file
        // at once.
        ++n;
        ASSERT_TRUE(static_cast<bool>(std::getline(got, line))) << "ends early at line " << n;
        // The golden line itself is tested, against its exact date and its exact time after 35
        // spaces. All other lines, dates of the daily reports included, have to match.
        const bool printedAt = want == "2026-12-15" || want == std::string(35, ' ') + "14:30";
        if (!printedAt) {
            EXPECT_EQ(want, line) << "line " << n;
        }
    }
    // The loop ends with the golden file, so this is what catches output that goes on too long.
    EXPECT_FALSE(static_cast<bool>(std::getline(got, line))) << "extra lines";

    ASSERT_EQ(0, Cli("report --device 'KAPRA HS EJ 4.0x' --numbers 1-6 --out k.pdf " + file).code);
    const Result csv = Cli("export --device 'KAPRA HS EJ 4.0x' --numbers 1-6 --format csv " + file);
    ASSERT_EQ(0, csv.code) << csv.err;
    size_t rows = 0;
    // Moving on by 2 steps over the pair just found; without it the search would find the same one
    // for ever.
    for (size_t at = 0; (at = csv.out.find("\r\n", at)) != std::string::npos; at += 2) ++rows;
    EXPECT_EQ(7u, rows) << csv.out;  // the header and daily reports 1 to 6
    EXPECT_EQ("%PDF", Read(dir_ / "k.pdf").substr(0, 4));
    // The refusal also works from this side: a file saved for the other device is not taken for a
    // register of this kind.
    const Result image = Cli("info --device 'KAPRA HS EJ 4.0x' " + Sample());
    EXPECT_EQ(1, image.code);
    EXPECT_NE(std::string::npos,
              image.err.find("Błędny wybór urządzenia. Plik zapisano dla urządzenia: ZENTO EJ 1.01."))
        << image.err;
}

// On a terminal the read shows its progress on one line, which ends at 100 %.
TEST_F(CliTest, ProgressLineEndsAt100) {
    fs::create_directory(dir_ / "out");
    // Port 0 lets the system pick a free port, so tests can run at the same time. The real address
    // is known only once the emulator is ready, and Where() supplies it for the command below.
    EmulatorProcess emu({"--listen", "127.0.0.1:0", "--image", sample_, "--delay", "2"});
    ASSERT_TRUE(emu.Ready());
    const std::string read = "env -u LANG '" CLI_PROGRAM "' read --device 'ZENTO EJ 1.01' --tcp " +
                             emu.Where() + " --out-dir '" + dir_.string() + "/out'";
    // script gives the program a terminal; timeout bounds a hung read.
    const Result r = Shell("timeout 120 script -qec \"" + read + "\" /dev/null");
    // With -e script returns the exit code of the program it ran, so 0 speaks for the read itself.
    // A read cut off by timeout gives another code.
    EXPECT_EQ(0, r.code) << r.out;
    const size_t last = r.out.rfind('%');
    ASSERT_NE(std::string::npos, last) << r.out;
    // Five characters ending at the last percent sign: a carriage return, three digits and the
    // sign. The carriage return shows that the value was drawn over the earlier one on the same
    // line.
    EXPECT_EQ("\r100%", r.out.substr(last - 4, 5)) << r.out;
    // The name of the saved file is still reported once the progress has reached its end.
    EXPECT_NE(std::string::npos, r.out.find("saved: ")) << r.out;
}

// The catalog is the one beside the program; a tampered or missing file ends
// with code 18, and a missing one is named.
TEST_F(CliTest, CatalogBesideTheProgram) {
    for (const char* name : {"devices.jz", "caps.sign"})
        fs::copy_file(fs::path(CATALOG_DIR) / name, dir_ / name);  // never read from here
    // Now the working folder holds a signature file that cannot be right. The success on the next
    // line shows that it was not looked at.
    std::ofstream(dir_ / "caps.sign", std::ios::binary | std::ios::app) << "x";
    EXPECT_EQ(0, Cli("info --device 'ZENTO EJ 1.01' " + Sample()).code);

    const std::string program = ProgramCopy("");
    // One byte more in the data leaves the signature file itself whole, so it is the check of the
    // content that must fail.
    std::ofstream(fs::path(program).parent_path() / "caps.jz", std::ios::binary | std::ios::app) << "x";
    const Result tampered = Cli("info --device 'ZENTO EJ 1.01' " + Sample(), program);
    EXPECT_EQ(18, tampered.code);
    EXPECT_NE(std::string::npos, tampered.err.find("niepoprawne podpisy cyfrowe"));
    // All four files are there, so the message must not send the user looking for a missing one.
    EXPECT_EQ(std::string::npos, tampered.err.find("Brak pliku"));

    fs::remove_all(dir_ / "program");
    const std::string missing = ProgramCopy("caps.sign");
    // The device list needs no data file but still depends on the catalog, so it ends with the
    // same code.
    const Result r = Cli("devices", missing);
    EXPECT_EQ(18, r.code);
    EXPECT_NE(std::string::npos, r.err.find("niepoprawne podpisy cyfrowe")) << r.err;
    // The full path is expected, which also proves that the folder of the copied program was
    // searched.
    EXPECT_NE(std::string::npos,
              r.err.find("Brak pliku katalogu urządzeń: " + (dir_ / "program" / "caps.sign").string()))
        << r.err;
}

// data/samples/README.md states what `info` says of each sample the build
// writes; a sample made anew with other figures fails here until the README
// follows.
TEST_F(CliTest, SamplesReadmeStatesEachSamplesFacts) {
    std::istringstream readme(Read(fs::path(SAMPLES_DIR) / "README.md"));
    std::set<std::string> told;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        // The heading must match up to its last bar. A changed column would leave the table
        // unfound and told empty, which the last comparison reports as long as a sample was built.
        if (line.rfind("| file | device | unique | fiscalised | last daily report | read-only |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0) continue;
        // The first line without a bar after the table ends the scan, so later tables in the file
        // are not read.
        if (line.rfind("|", 0) != 0) break;
        // | `FILE` | DEVICE | unique | fiscalisation-date | last-report | read-only |
        std::vector<std::string> cells;
        // The leading bar is dropped so that it does not produce an empty first cell. The closing
        // one adds none, because getline stops at the end of the text.
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) {
            // Strips spaces and backticks from the front here and from the back on the next line.
            // A cell of nothing else becomes empty: the search finds nothing, and npos removes
            // everything.
            cell.erase(0, cell.find_first_not_of(" `"));
            cell.erase(cell.find_last_not_of(" `") + 1);
            cells.push_back(cell);
        }
        // The cells are used by position from here on, so a row with a bar too many or too few
        // must stop the test first.
        ASSERT_EQ(6u, cells.size()) << line;
        told.insert(cells[0]);
        const Result r = Cli("info --device '" + cells[1] + "' '" + SAMPLES_BUILT + "/" + cells[0] + "'");
        ASSERT_EQ(0, r.code) << line << "\n" << r.err;
        // The table has the date before the last report number, while info prints them the other
        // way round; hence cell 4 comes before cell 3.
        EXPECT_NE(std::string::npos, r.out.find("unique: " + cells[2] + "\nlast-report: " + cells[4] +
                                                "\nfiscalisation-date: " + cells[3] + "\n"))
            << line << "\n" << r.out;
        // Only the word "yes" stands for 1; whatever else the cell says is taken as 0.
        EXPECT_NE(std::string::npos, r.out.find("read-only: " + std::string(cells[5] == "yes" ? "1" : "0")))
            << line << "\n" << r.out;
    }
    std::set<std::string> built;
    for (const auto& e : fs::directory_iterator(SAMPLES_BUILT))
        if (e.path().extension() == ".fm") built.insert(e.path().filename().string());
    // A sample that was built but not listed fails here. One that is listed but was not built has
    // already failed when info could not read it.
    EXPECT_EQ(built, told);
}

}  // namespace
