// The memory-image file: enciphered round trip, plain files, header files,
// the overwrite rule, crash-safe saves and unsafe names.
#include "support/blob_bytes.h"
#include "support/image_key_folder.h"

#include "devices/image_cipher.h"
#include "devices/image_file.h"
#include "devices/image_key.h"
#include "core/safe_file.h"

#include "support/fm_image_builder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>

namespace {
// Builds a memory image with one unique-number slot and one fiscalisation record. The default
// 0x80000 is 512 KiB; tests that must tell two images apart ask for another size.
std::vector<uint8_t> SampleImage(uint32_t size = 0x80000) {
    FmImageBuilder b(size);
    b.UniqueSlot(0, "NUABC12345678");
    b.Fiscalisation(FmSeconds(2015, 3, 1), "5260001234");
    return b.bytes();
}

// Counts each entry except "." and "..". Names that begin with a dot count too, so a hidden
// temporary file left by a save raises the number.
int FilesIn(const wxString& folder) {
    DIR* d = opendir(folder.utf8_str());
    int n = 0;
    while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.' || (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))) ++n;
    closedir(d);
    return n;
}

class ImageFile : public ::testing::Test {
protected:
    ImageKeyFolder dir;
    // Members are initialised in the order they are declared, and blob is built from image, so
    // image has to stand before it.
    const std::vector<uint8_t> image = SampleImage();
    const FMBlob blob = Blob(image);
    const wxString header = wxString::FromUTF8("ZAKŁAD \"ŁÓDŹ\"\nul. Długa 1");
};
}  // namespace

TEST_F(ImageFile, EncipheredRoundTripDrawsAFreshVectorEverySave) {
    ASSERT_EQ(SaveImage(dir.WxPath(), L"A1", 0, blob, header, L"zentoev"), SAVE_IMAGE_OK);
    ASSERT_EQ(SaveImage(dir.WxPath(), L"A2", 0, blob, header, L"zentoev"), SAVE_IMAGE_OK);
    const std::vector<uint8_t> f1 = ReadBytes(dir.File("A1.fm"));
    const std::vector<uint8_t> f2 = ReadBytes(dir.File("A2.fm"));
    // The file is 128 bytes longer than the image: the vector fills bytes 0 to 15, the class text
    // starts at 16 and the enciphered body at 128. For this image that makes 524288 + 128 =
    // 524416.
    ASSERT_EQ(f1.size(), image.size() + 128);
    EXPECT_NE(std::memcmp(f1.data(), f2.data(), 16), 0);  // vectors
    EXPECT_NE(f1, f2);
    // Eight bytes are compared, the seven letters and the zero that ends them.
    EXPECT_EQ(std::memcmp(f1.data() + 16, "zentoev\0", 8), 0);
    EXPECT_NE(std::memcmp(f1.data() + 128, image.data(), 256), 0);  // not stored in clear

    for (const char* name : {"A1.fm", "A2.fm"}) {
        FMBlob loaded;
        wxString text;
        // Starts at a value that is neither 0 nor 1, so the 0 checked below must have been set by
        // the load.
        int plain = -1;
        ASSERT_EQ(LoadImage(dir.WxFile(name), text, loaded, plain), LOAD_IMAGE_OK);
        EXPECT_EQ(plain, 0);
        EXPECT_EQ(Bytes(loaded), image);
        EXPECT_EQ(text, header);  // the header as it was saved
    }
    // The header goes to disk as UTF-8 with one CRLF added at the end. The line break inside the
    // text stays a bare LF.
    const std::string hdr = (header + L"\r\n").utf8_string();
    EXPECT_EQ(ReadBytes(dir.File("A1.hdr")), std::vector<uint8_t>(hdr.begin(), hdr.end()));
}

TEST_F(ImageFile, OpensslDecipheresTheFileWithTheKeyAndTheStoredVector) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl";
    ASSERT_EQ(SaveImage(dir.WxPath(), L"X", 0, blob, header, L"c"), SAVE_IMAGE_OK);
    const std::vector<uint8_t> file = ReadBytes(dir.File("X.fm"));
    WriteBytes(dir.File("body"), std::vector<uint8_t>(file.begin() + 128, file.end()));
    char iv[33];
    // Each call writes two digits and a zero, and the next call overwrites that zero. Sixteen
    // bytes give 32 digits, and the last zero fills the 33rd place.
    for (int i = 0; i < 16; ++i) std::snprintf(iv + 2 * i, 3, "%02x", file[i]);
    // The body holds whole 16-byte blocks with no padding added, so -nopad is needed: without it
    // openssl would take the last image bytes for padding. The -K option takes the raw key, with
    // no password derivation.
    const std::string cmd = "openssl enc -d -aes-128-cbc -nopad -K " +
                            std::string(kDefaultImageFileKeyHex) + " -iv " + iv + " -in '" +
                            dir.File("body") + "' -out '" +
                            dir.File("clear") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadBytes(dir.File("clear")), image);
}

TEST_F(ImageFile, ClassTextIsCutTo15BytesInTheCodePage) {
    struct Case {
        wxString cls;
        std::vector<uint8_t> stored;
    };
    // Each stored value includes its closing zero. The 19-letter class keeps A to O, 15 bytes, and
    // the zero lands on byte 31 of the file. The Polish name takes one byte a letter, four in all,
    // where UTF-8 would need seven.
    const Case cases[] = {
        {L"", {0}},
        {L"ABCDEFGHIJKLMNOPQRS", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 0}},
        {wxString::FromUTF8("Łódź"), {0xA3, 0xF3, 'd', 0x9F, 0}},
    };
    for (const Case& c : cases) {
        // The cases share one file name, so overwriting must be allowed; with 0 the second case
        // would get SAVE_IMAGE_EXISTS.
        ASSERT_EQ(SaveImage(dir.WxPath(), L"C", 1, blob, header, c.cls), SAVE_IMAGE_OK);
        const std::vector<uint8_t> f = ReadBytes(dir.File("C.fm"));
        EXPECT_EQ(std::vector<uint8_t>(f.begin() + 16, f.begin() + 16 + c.stored.size()), c.stored);
    }
}

TEST_F(ImageFile, OverwriteZeroNeverTouchesAnExistingFile) {
    ASSERT_EQ(SaveImage(dir.WxPath(), L"N", 0, blob, L"first", L"c"), SAVE_IMAGE_OK);
    const std::vector<uint8_t> before = ReadBytes(dir.File("N.fm"));
    // Half the usual size, so the length of a later load shows which of the two images the file
    // holds.
    const FMBlob other = Blob(SampleImage(0x40000));
    EXPECT_EQ(SaveImage(dir.WxPath(), L"N", 0, other, L"second", L"c"), SAVE_IMAGE_EXISTS);
    EXPECT_EQ(ReadBytes(dir.File("N.fm")), before);
    wxString text;
    FMBlob loaded;
    int plain = 0;
    ASSERT_EQ(LoadImage(dir.WxFile("N.fm"), text, loaded, plain), LOAD_IMAGE_OK);
    // The refused save must leave the header file alone as well, or the old image would be paired
    // with the new header.
    EXPECT_EQ(text, L"first");

    EXPECT_EQ(SaveImage(dir.WxPath(), L"N", 1, other, L"second", L"c"), SAVE_IMAGE_OK);
    ASSERT_EQ(LoadImage(dir.WxFile("N.fm"), text, loaded, plain), LOAD_IMAGE_OK);
    EXPECT_EQ(loaded.size(), 0x40000u);
    EXPECT_EQ(text, L"second");

    // The no-clobber rule also holds inside the writer, after its own check.
    const char data[] = "new";
    WriteBytes(dir.File("late"), {'o', 'l', 'd'});
    EXPECT_EQ(WriteFileAtomically(dir.WxFile("late"), data, 3, false), WriteResult::Exists);
    EXPECT_EQ(ReadBytes(dir.File("late")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(FilesIn(dir.WxPath()), 3);  // N.fm, N.hdr, late: no temporary file left
}

TEST_F(ImageFile, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    ASSERT_EQ(SaveImage(dir.WxPath(), L"K", 0, blob, header, L"c"), SAVE_IMAGE_OK);
    const std::vector<uint8_t> before = ReadBytes(dir.File("K.fm"));
    const FMBlob big = Blob(SampleImage(0x100000));
    // A file-size limit makes the write fail half-way, as a full disk would.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write over the
    // limit returns an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again. The 1 MiB image is twice
    // this limit.
    small.rlim_cur = 0x80000;
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked after the limit and the handler are restored. Both apply to
    // the whole process, and an assertion that returned early here would leave them set for later
    // tests.
    const int result = SaveImage(dir.WxPath(), L"K", 1, big, L"new", L"c");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, SAVE_IMAGE_WRITE_FAILED);
    EXPECT_EQ(ReadBytes(dir.File("K.fm")), before);
    EXPECT_EQ(FilesIn(dir.WxPath()), 2);  // K.fm and K.hdr only
}

// A unique number that is no safe file name is saved under its safe form,
// always inside the folder.
TEST_F(ImageFile, NamesFromTheDeviceAreNeverFollowedOutOfTheFolder) {
    struct Case {
        wxString name;
        wxString file;  // saved as file + ".fm"
    };
    // A leading dot, slashes, backslashes and control characters each become "_", while later dots
    // and Polish letters stay. In "../escape" the first dot and the slash change, which gives
    // "_._escape". Names are cut to 200 characters.
    const Case cases[] = {
        {L"../escape", L"_._escape"},
        {L"..", L"_."},
        {L"a/b", L"a_b"},
        {L"x\\y", L"x_y"},
        {L".hidden", L"_hidden"},
        {L"AB\n12", L"AB_12"},
        {L"AB\x7f", L"AB_"},
        {wxString(L'9', 250), wxString(L'9', 200)},
        {wxString::FromUTF8("ŻÓŁ 1234"), wxString::FromUTF8("ŻÓŁ 1234")},
        {L"AB..12", L"AB..12"},
    };
    EXPECT_EQ(SaveImage(dir.WxPath(), L"", 0, blob, header, L"c"), SAVE_IMAGE_NO_NAME);
    for (const Case& c : cases) {
        // Overwriting is off, so two names that led to the same file would fail here.
        EXPECT_EQ(SaveImage(dir.WxPath(), c.name, 0, blob, header, L"c"), SAVE_IMAGE_OK) << c.name;
        EXPECT_TRUE(wxFileExists(dir.WxPath() + L"/" + c.file + L".fm")) << c.name;
    }
    EXPECT_EQ(FilesIn(dir.WxPath()), 2 * 10);  // a .fm and a .hdr each
    EXPECT_FALSE(wxFileExists(dir.WxPath() + L"/../escape.fm"));
    EXPECT_EQ(SaveImage(dir.WxPath(), L"A", 0, FMBlob(), header, L"c"), SAVE_IMAGE_NO_IMAGE);
    // A size that would load back as a plain file is refused.
    std::vector<uint8_t> odd = image;
    // 524304 bytes still divide into 16-byte blocks, so the refusal comes from the size itself and
    // not from a broken block.
    odd.resize(odd.size() + 16);
    EXPECT_EQ(SaveImage(dir.WxPath(), L"B", 0, Blob(odd), header, L"c"), SAVE_IMAGE_BAD_SIZE);
}

TEST_F(ImageFile, FileLengthDecidesBetweenEncipheredAndPlain) {
    FMBlob loaded;
    // Old text in the variable shows that a load without a header file clears it.
    wxString text = L"kept";
    int plain = -1;
    WriteBytes(dir.File("raw.fm"), image);  // exactly 512 KiB
    ASSERT_EQ(LoadImage(dir.WxFile("raw.fm"), text, loaded, plain), LOAD_IMAGE_OK);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(Bytes(loaded), image);
    EXPECT_EQ(text, wxString());  // no header file: empty header

    // These bytes were never enciphered, yet the load succeeds: the length alone decides, and
    // 524416 - 128 leaves 524288 bytes.
    std::vector<uint8_t> odd(524416, 0x11);  // 512 KiB + 128: taken as enciphered
    WriteBytes(dir.File("odd.fm"), odd);
    ASSERT_EQ(LoadImage(dir.WxFile("odd.fm"), text, loaded, plain), LOAD_IMAGE_OK);
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(loaded.size(), 524288u);

    // A failed load must leave the caller's blob as it was; the three bytes are checked after both
    // failures below.
    FMBlob kept = Blob({1, 2, 3});
    EXPECT_EQ(LoadImage(dir.WxFile("missing.fm"), text, kept, plain), LOAD_IMAGE_OPEN_FAILED);
    EXPECT_EQ(kept.size(), 3u);
    WriteBytes(dir.File("huge.fm"), std::vector<uint8_t>(kMaxImageFileSize + 1));
    EXPECT_EQ(LoadImage(dir.WxFile("huge.fm"), text, kept, plain), LOAD_IMAGE_NO_MEMORY);
    EXPECT_EQ(kept.size(), 3u);
}

TEST_F(ImageFile, HeaderFileEncodings) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* text;  // UTF-8
    };
    // Without a byte order mark, valid UTF-8 is read as such and other bytes as windows-1250. C5
    // 81 is a valid pair, whereas A3 cannot begin a UTF-8 character. In the UTF-16LE case, 41 01
    // is read low byte first as 0141, the same letter.
    const Case cases[] = {
        // The line end closing the file is no part of the text.
        {"two lines, no final line end", {'A', '\r', '\n', 'B'}, "A\nB"},
        {"LF and an empty line", {'A', '\n', '\n', 'B', '\n'}, "A\n\nB"},
        {"an empty last line", {'A', '\r', '\n', '\r', '\n'}, "A\n"},
        {"UTF-8", {0xC5, 0x81, 'x'}, "Łx"},
        {"windows-1250", {0xA3, 'x', '\r', '\n'}, "Łx"},
        {"UTF-8 BOM", {0xEF, 0xBB, 0xBF, 'q'}, "q"},
        {"UTF-16LE BOM", {0xFF, 0xFE, 0x41, 0x01, 'a', 0}, "Ła"},
        {"one empty line", {'\r', '\n'}, ""},
        {"empty file", {}, ""},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.File("h.hdr"), c.bytes);
        wxString text = L"old";
        ReadHeaderFile(dir.WxFile("h.hdr"), text);
        EXPECT_EQ(text, wxString::FromUTF8(c.text)) << c.name;
    }
    EXPECT_EQ(HeaderPathOf(L"/x/y.fm"), L"/x/y.hdr");
    EXPECT_EQ(HeaderPathOf(L"/x/y"), L"/x/y.hdr");
}

TEST_F(ImageFile, KeyComesFromConfigIni) {
    ImageKey key;
    EXPECT_FALSE(ParseImageFileKey(L"00112233", key));
    // The length of 32 is right, but "gg" is no hexadecimal pair.
    EXPECT_FALSE(ParseImageFileKey(L"00112233445566778899aabbccddeegg", key));
    ASSERT_TRUE(ParseImageFileKey(L"00112233445566778899AABBCCDDEEFF", key));
    EXPECT_EQ(key[15], 0xFF);

    // Saved before config.ini names a key, so this file is under the default one. The load after
    // the key change relies on that order.
    ASSERT_EQ(SaveImage(dir.WxPath(), L"D", 0, blob, header, L"c"), SAVE_IMAGE_OK);
    WriteBytes(dir.File("config.ini"),
               {'[', 'X', ']', '\n', 'a', '=', '1', '\n'});  // key not set: default
    EXPECT_EQ(CurrentImageFileKey(), [] {
        ImageKey k;
        ParseImageFileKey(wxString::FromAscii(kDefaultImageFileKeyHex), k);
        return k;
    }());
    const std::string ini = "Rozliczeniowy=1\nImageFileKey=00112233445566778899aabbccddeeff\n";
    WriteText(dir.File("config.ini"), ini);
    // The earlier call returned the default, so this one must have picked up the rewritten
    // config.ini. It also shows that lower-case digits give the same key as upper-case ones.
    EXPECT_EQ(CurrentImageFileKey(), key);
    FMBlob loaded;
    wxString text;
    int plain = 0;
    // A wrong key is not reported: the load returns LOAD_IMAGE_OK with unusable bytes, so a caller
    // cannot rely on the code to notice it.
    ASSERT_EQ(LoadImage(dir.WxFile("D.fm"), text, loaded, plain), LOAD_IMAGE_OK);
    EXPECT_NE(Bytes(loaded), image);  // written under the default, read under another key
    // Saving and loading must both use the configured key, or this second file would not come back
    // equal to the image.
    ASSERT_EQ(SaveImage(dir.WxPath(), L"E", 0, blob, header, L"c"), SAVE_IMAGE_OK);
    ASSERT_EQ(LoadImage(dir.WxFile("E.fm"), text, loaded, plain), LOAD_IMAGE_OK);
    EXPECT_EQ(Bytes(loaded), image);
}
