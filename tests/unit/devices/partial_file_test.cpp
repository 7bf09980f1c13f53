// The partial file of an interrupted read: what is loaded, what is refused as
// damaged or foreign, and what cannot be read as a file at all (refused at
// once, with the reason, never waited on).
#include "devices/partial_read.h"

#include "support/image_key_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

TEST(PartialFile, LoadsOnlyAnIntactRegularFileOfThisDevice) {
    ImageKeyFolder dir;
    const PartialKey key{L"zentoev", L"ZEN 1/2", 0x80000};
    const wxString path = PartialPath(dir.WxPath(), key);
    EXPECT_EQ(path, dir.WxFile(".kelvorro-przerwany-zentoev-ZEN 1_2"));  // the safe form of the number
    const std::string body = std::string("\x01\x00\xFF", 3) + "held blocks and bytes";
    ASSERT_TRUE(SavePartial(path, key, PartialRead{42, body}));

    struct Case {
        const char* name;
        std::function<void()> spoil;
        PartialLoad load;
        const char* reason;
    };
    auto rewrite = [&](const char* from, const char* to) {
        std::string text = ReadText(path.utf8_string());
        text.replace(text.find(from), std::strlen(from), to);
        WriteText(path.utf8_string(), text);
    };
    const wxString other = dir.WxFile("other");
    const Case cases[] = {
        {"intact", [] {}, PartialLoad::Loaded, ""},
        {"the share edited", [&] { rewrite("\n42\n", "\n97\n"); }, PartialLoad::Unusable, ""},
        {"missing", [&] { unlink(path.utf8_str()); }, PartialLoad::None, ""},
        {"a FIFO", [&] {
             unlink(path.utf8_str());
             mkfifo(path.utf8_str(), 0644);
         }, PartialLoad::Unreadable, "to nie jest zwykły plik"},
        {"a folder", [&] {
             unlink(path.utf8_str());
             mkdir(path.utf8_str(), 0755);
         }, PartialLoad::Unreadable, "to nie jest zwykły plik"},
        {"a symbolic link to an intact file",
         [&] {
             ASSERT_TRUE(SavePartial(other, key, PartialRead{42, body}));
             unlink(path.utf8_str());
             ASSERT_EQ(symlink(other.utf8_str(), path.utf8_str()), 0);
         },
         PartialLoad::Unreadable, "to dowiązanie symboliczne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SavePartial(path, key, PartialRead{42, body}));
        c.spoil();
        PartialRead out;
        wxString reason;
        EXPECT_EQ(LoadPartial(path, key, out, reason), c.load);
        EXPECT_EQ(reason, wxString::FromUTF8(c.reason));
        if (c.load == PartialLoad::Loaded) {
            EXPECT_EQ(out.percent, 42);
            EXPECT_EQ(out.body, body);
        }
        // What the case left goes; the next starts from a saved file.
        rmdir(path.utf8_str());
        unlink(path.utf8_str());
    }
}
