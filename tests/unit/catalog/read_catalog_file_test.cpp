// ReadCatalogFile: only a complete gzip stream with content counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/device_catalog.h"
#include "unit/catalog/catalog_files.h"

namespace {

// Built from pointer and length, so the NUL at the end stays in the string and takes part in the
// comparison.
std::string Text(const std::vector<char>& out) { return std::string(out.data(), out.size()); }

TEST(ReadCatalogFile, DecompressesAndAppendsOneNul) {
    TempDir dir;
    // Sizes around the 4096-byte block and beyond the initial reserve.
    for (size_t size : {1u, 4095u, 4096u, 8192u, 200001u}) {
        std::string content(size, 'x');
        // Varied letters at every seventh byte make a lost, repeated or shifted block visible,
        // which a run of equal characters would hide.
        for (size_t i = 0; i < size; i += 7) content[i] = static_cast<char>('a' + i % 26);
        std::vector<char> out;
        ASSERT_TRUE(DeviceCatalog::ReadCatalogFile(WriteJz(dir, "a.jz", content), out)) << size;
        // The NUL is part of the vector's size: 4096 bytes of content give 4097.
        EXPECT_EQ(content + '\0', Text(out)) << size;
    }
}

TEST(ReadCatalogFile, RejectsWhatIsNotACompleteGzipStream) {
    TempDir dir;
    const std::string json = R"({"catalog":[{"type":"vix","devices":[]}]})";
    const Bytes gz = GzipCompress(ToBytes(json));
    // Bounds-checked, so a stream shorter than its trailer fails the test
    // instead of writing before the buffer.
    const auto flipped = [&gz](size_t at, uint8_t mask) {
        Bytes b = gz;
        b.at(at) ^= mask;
        return b;
    };
    ASSERT_GE(gz.size(), 18u);  // 10-byte header, 8-byte trailer
    // The trailer holds the CRC in its first four bytes and the length in its last four. Offset
    // size - 6 therefore hits the CRC, size - 1 the top byte of the length, and 12 the compressed
    // data behind the header.
    const Bytes badCrc = flipped(gz.size() - 6, 0x01);
    const Bytes badLength = flipped(gz.size() - 1, 0x01);
    const Bytes badData = flipped(12, 0xFF);
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {
        {"plain JSON", ToBytes(json)},
        {"empty file", {}},
        {"gzip header only", Bytes(gz.begin(), gz.begin() + 10)},
        {"truncated in the data", Bytes(gz.begin(), gz.begin() + gz.size() / 2)},
        {"trailer cut off", Bytes(gz.begin(), gz.end() - 8)},
        {"trailer partly cut off", Bytes(gz.begin(), gz.end() - 3)},
        {"CRC changed", badCrc},
        {"length changed", badLength},
        {"data changed", badData},
        {"empty content", GzipCompress({})},
    };
    for (const auto& c : cases) {
        // Old content shows that a failed read empties the buffer, so a caller is not left with
        // data from an earlier file.
        std::vector<char> out = {'o', 'l', 'd'};
        EXPECT_FALSE(DeviceCatalog::ReadCatalogFile(Write(dir, "a.jz", c.data), out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
    std::vector<char> out;
    EXPECT_FALSE(DeviceCatalog::ReadCatalogFile(dir.WxFile("missing.jz"), out));
    EXPECT_FALSE(DeviceCatalog::ReadCatalogFile(dir.WxPath(), out));  // the folder itself
}

TEST(ReadCatalogFile, RefusesContentAboveTheLimit) {
    TempDir dir;
    std::vector<char> out;
    // The limit applies to the unpacked content, since this many blanks make only a small gzip
    // file. The appended NUL is not counted: a document of exactly kMaxDocumentSize passes and
    // fills one byte more.
    const std::string atLimit(DeviceCatalog::kMaxDocumentSize, ' ');
    EXPECT_TRUE(DeviceCatalog::ReadCatalogFile(WriteJz(dir, "a.jz", atLimit), out));
    EXPECT_EQ(atLimit.size() + 1, out.size());
    EXPECT_FALSE(DeviceCatalog::ReadCatalogFile(WriteJz(dir, "b.jz", atLimit + ' '), out));
    EXPECT_TRUE(out.empty());
}

TEST(ReadCatalogFile, LoadersFailOnDamagedFiles) {
    TempDir dir;
    DeviceCatalog cat;
    const Bytes gz = GzipCompress(ToBytes(R"({"version":"1","brand":"","devices":[]})"));
    // Only the 8-byte trailer is missing. The compressed data still holds a complete capabilities
    // document, so LoadCapabilities has to fail on the unfinished stream and not on the JSON.
    const wxString cut = Write(dir, "cut.jz", Bytes(gz.begin(), gz.end() - 8));
    EXPECT_FALSE(cat.LoadCapabilities(cut));
    EXPECT_FALSE(cat.LoadDeviceCatalog(cut));
    // A raw NUL is never part of JSON text; it must not end the document early.
    std::string withNul = R"({"catalog":[]})";
    // The text before the NUL would load by itself as an empty catalog. A parser that took the NUL
    // for the end of the document would report success here.
    withNul += '\0';
    withNul += "garbage";
    EXPECT_FALSE(cat.LoadDeviceCatalog(WriteJz(dir, "nul.jz", withNul)));
}

}  // namespace
