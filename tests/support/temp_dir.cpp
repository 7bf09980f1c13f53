/*
 * Gives a test its own folder and plain file access in it. The constructor creates the folder, and
 * the destructor first restores write permission from the top down and then deletes the tree,
 * without reporting what could not be removed.
 */
#include "temp_dir.h"

#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/kelvorro-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    dir_ = tmpl;
}

TempDir::~TempDir() {
    // Folders a test made read-only are made writable again on the way down.
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_symlink()) {
            // A separate code keeps one failed change from ending the loop, which stops on ec.
            // Symlinks are skipped because permissions would follow them to their targets.
            std::error_code ignored;  // what stays read-only stays in /tmp
            fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        }
    fs::remove_all(dir_, ec);
}

std::string TempDir::Listing() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    // readdir gives no fixed order; sorted, the result is comparable text such as "a;b;".
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += n + ";";
    return out;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    const std::string text = ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text can be read back on
    // return.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteText(path, std::string(bytes.begin(), bytes.end()));
}
