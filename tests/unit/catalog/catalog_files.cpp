/*
 * Puts test documents on disk, either byte for byte or gzipped first and passed to the same
 * writer; an I/O error fails the test, but the path is still returned.
 */
#include "unit/catalog/catalog_files.h"

#include <gtest/gtest.h>

#include <cstdio>

wxString Write(const TempDir& dir, const std::string& name, const Bytes& data) {
    // Plain writes: throw-away files need no fsync.
    FILE* f = std::fopen(dir.File(name).c_str(), "wb");
    EXPECT_TRUE(f != nullptr) << dir.File(name);
    if (f != nullptr) {
        // Empty data still leaves a file of zero length.
        if (!data.empty()) {
            EXPECT_EQ(data.size(), std::fwrite(data.data(), 1, data.size(), f));
        }
        EXPECT_EQ(0, std::fclose(f));
    }
    return dir.WxFile(name);
}

wxString WriteJz(const TempDir& dir, const std::string& name, const std::string& json) {
    return Write(dir, name, GzipCompress(ToBytes(json)));
}
