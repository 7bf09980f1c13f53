/*
 * Checks the text form of a report from encoded bytes up to the choice of format by file name.
 * EncodeReportText is compared byte for byte, and the SaveReportText tests then look at the result
 * code, the file contents and the folder listing together, so a stray temporary file or a damaged
 * old report is noticed. The last tests cover the error messages and SaveReportFile, which picks
 * PDF or text from the extension.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "core/ui_text.h"
#include "output/report_file.h"
#include "output/text_report.h"
#include "support/temp_dir.h"

namespace {

wxArrayString Lines(std::initializer_list<wxString> lines) {
    wxArrayString out;
    for (const auto& l : lines) out.Add(l);
    return out;
}

TEST(TextReport, BytesAreWindows1250WithCrLfAndTheMarkerEscapesDropped) {
    const wxArrayString lines = Lines({PL("Łódź ZAŻÓŁĆ €"), PL("A\x1b\x1bxyB"), wxString(),
                                       PL("x\x1b\x1b"), PL("  SUMA PTU A        23,00")});
    // The letter d is written as \x64 because a plain d after \xF3 would be read as a further hex
    // digit. Only the two ESC characters are dropped: the "xy" after them stays, unlike in the
    // PDF, where the symbol replaces it.
    EXPECT_EQ(EncodeReportText(lines),
              "\xA3\xF3\x64\x9F ZA\xAF\xD3\xA3\xC6 \x80\r\n"
              "AxyB\r\n"
              "\r\n"
              "x\r\n"
              "  SUMA PTU A        23,00\r\n");
}

TEST(TextReport, CharacterOutsideTheCodePageBecomesQuestionMarkAndTheLineStays) {
    const wxArrayString lines = Lines({PL("Żółw ж 1,00")});
    // The Cyrillic letter has no place in Windows-1250. One character becomes one byte, so the
    // columns of the line do not shift.
    EXPECT_EQ(EncodeReportText(lines), "\xAF\xF3\xB3w ? 1,00\r\n");
}

TEST(TextReport, EmptyReportGivesEmptyFile) {
    TempDir dir;
    // No lines give zero bytes, not a lone line end.
    ASSERT_EQ(SaveReportText(dir.WxFile("r.txt"), wxArrayString()), SaveResult::Saved);
    EXPECT_EQ(ReadText(dir.File("r.txt")), "");
}

TEST(TextReport, ReplacesAnExistingFileUnderAPolishNameAndLeavesNoTemporaryFile) {
    TempDir dir;
    // The old text is longer than the new one, so any tail left by writing over it in place would
    // show up.
    WriteText(dir.File("Łódź.txt"), "old contents that are longer than the new ones\r\n");
    ASSERT_EQ(SaveReportText(dir.WxFile("Łódź.txt"), Lines({PL("NOWY")})), SaveResult::Saved);
    EXPECT_EQ(ReadText(dir.File("Łódź.txt")), "NOWY\r\n");
    EXPECT_EQ(dir.Listing(), "Łódź.txt;");
}

TEST(TextReport, ReadOnlyFileOrFolderInTheWayIsNoAccessAndKeepsTheFile) {
    TempDir dir;
    WriteText(dir.File("ro.txt"), "keep");
    // Replacing a file by rename needs write permission on the folder only, so this checks that
    // the mode of the file itself is respected.
    chmod(dir.File("ro.txt").c_str(), 0444);
    EXPECT_EQ(SaveReportText(dir.WxFile("ro.txt"), Lines({PL("X")})), SaveResult::NoAccess);
    EXPECT_EQ(ReadText(dir.File("ro.txt")), "keep");

    // A folder already bearing the wanted name gives the same result as a read-only file and must
    // stay in place.
    mkdir(dir.File("folder.txt").c_str(), 0755);
    EXPECT_EQ(SaveReportText(dir.WxFile("folder.txt"), Lines({PL("X")})), SaveResult::NoAccess);
    EXPECT_EQ(dir.Listing(), "folder.txt;ro.txt;");
}

TEST(TextReport, MissingFolderCannotBeCreated) {
    TempDir dir;
    EXPECT_EQ(SaveReportText(dir.WxFile("no/such/r.txt"), Lines({PL("X")})),
              SaveResult::CannotCreate);
    EXPECT_EQ(dir.Listing(), "");
}

// A write that fails half-way (here: the file-size limit, as a full disk
// would) must leave the old report whole and no temporary file behind.
TEST(TextReport, InterruptedSaveLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string old = "the report saved before\r\n";
    WriteText(dir.File("r.txt"), old);
    wxArrayString big;
    // Tens of kilobytes, far above the limit of 4096 bytes set below, so the write is bound to
    // fail part-way.
    for (int i = 0; i < 2000; ++i) big.Add(PL("ŁĄCZNA NALEŻNOŚĆ                  123,45"));

    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // back afterwards.
    small.rlim_cur = 4096;
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // return an error that the save can handle.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const SaveResult result = SaveReportText(dir.WxFile("r.txt"), big);
    // The limit holds for the whole process, so it is lifted before the checks and later tests
    // run.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_EQ(result, SaveResult::CannotCreate);
    EXPECT_EQ(ReadText(dir.File("r.txt")), old);
    EXPECT_EQ(dir.Listing(), "r.txt;");
}

TEST(SaveMessages, TextsOfTheUserNameThePath) {
    const wxString path = PL("/ro/raport.pdf");
    EXPECT_EQ(SaveErrorText(SaveResult::Saved, path), wxString());
    EXPECT_EQ(SaveErrorText(SaveResult::NoAccess, path),
              PL("Nie można zapisać pliku - brak dostępu: /ro/raport.pdf"));
    EXPECT_EQ(SaveErrorText(SaveResult::CannotCreate, path),
              PL("Nie można zapisać pliku - nie można utworzyć pliku: /ro/raport.pdf"));
}

TEST(ReportFile, PdfOnlyForThePdfExtensionInAnyCase) {
    // Only the last extension of the last path part counts: "x.pdf.txt" is text, a dot in a folder
    // name has no effect, and "pdf" without a dot is no extension.
    const struct {
        const char* name;
        bool pdf;
    } cases[] = {{"r.pdf", true},     {"R.PDF", true},   {"/a.b/r.Pdf", true},
                 {"r.txt", false},    {"r", false},      {"x.pdf.txt", false},
                 {"pdf", false},      {"r.pdfx", false}, {"/a.pdf/r", false}};
    for (const auto& c : cases) EXPECT_EQ(IsPdfFileName(wxString::FromUTF8(c.name)), c.pdf) << c.name;
}

TEST(ReportFile, SavesByExtension) {
    TempDir dir;
    const wxArrayString lines = Lines({PL("RAPORT OKRESOWY")});
    for (const char* name : {"a.PDF", "b.pdf"}) {
        ASSERT_EQ(SaveReportFile(dir.WxFile(name), lines, wxString(), PL(KELVORRO_FONT_DIR)),
                  SaveResult::Saved);
        // PDF files start with this signature, so the contents are checked and not just the name.
        EXPECT_EQ(ReadText(dir.File(name)).substr(0, 5), "%PDF-") << name;
    }
    // Any other ending, or none at all, gives plain text.
    for (const char* name : {"c.pdf.txt", "d"}) {
        ASSERT_EQ(SaveReportFile(dir.WxFile(name), lines, wxString(), PL(KELVORRO_FONT_DIR)),
                  SaveResult::Saved);
        EXPECT_EQ(ReadText(dir.File(name)), "RAPORT OKRESOWY\r\n") << name;
    }
}

}  // namespace
