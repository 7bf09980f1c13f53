#include "unit/catalog/catalog_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

TempDir::TempDir() {
    char pattern[] = "/tmp/kelvorro-catalog-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

wxString TempDir::Write(const std::string& name, const Bytes& data) const {
    // Plain writes: throw-away files need no fsync.
    FILE* f = std::fopen(Path(name).c_str(), "wb");
    EXPECT_TRUE(f != nullptr) << Path(name);
    if (f != nullptr) {
        if (!data.empty()) {
            EXPECT_EQ(data.size(), std::fwrite(data.data(), 1, data.size(), f));
        }
        EXPECT_EQ(0, std::fclose(f));
    }
    return WxPath(name);
}

wxString TempDir::WriteJz(const std::string& name, const std::string& json) const {
    return Write(name, GzipCompress(ToBytes(json)));
}
