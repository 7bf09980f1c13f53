#include "unit/catalog/catalog_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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
    EXPECT_TRUE(WriteWholeFile(Path(name), data)) << Path(name);
    return WxPath(name);
}

wxString TempDir::WriteJz(const std::string& name, const std::string& json) const {
    return Write(name, GzipCompress(ToBytes(json)));
}
