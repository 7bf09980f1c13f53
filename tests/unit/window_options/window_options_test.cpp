// The window's command line: what it chooses and what it refuses.
#include "window_options.h"

#include <gtest/gtest.h>

namespace {

// Feeds argument lists without a program name to the parser, which returns an empty string on
// acceptance and a message otherwise. The accepted cases reuse one options object, while each
// refused case starts with a fresh one.
TEST(WindowOptions, Accepted) {
    WindowOptions o;
    ASSERT_EQ("", ParseWindowOptions({}, o));
    EXPECT_TRUE(o.device.empty());

    ASSERT_EQ("", ParseWindowOptions({"--device", "ZENTO EJ 1.01", "--tcp", "127.0.0.1:6001"}, o));
    EXPECT_EQ(L"ZENTO EJ 1.01", o.device);
    EXPECT_EQ(L"127.0.0.1", o.host);
    EXPECT_EQ(6001, o.port);

    // The options may come in either order, the host may be a name, and 65535 is the highest port
    // accepted.
    ASSERT_EQ("", ParseWindowOptions({"--tcp", "kasa.local:65535", "--device", "ŁÓDŹ 1"}, o));
    EXPECT_EQ(wxString::FromUTF8("ŁÓDŹ 1"), o.device);
    EXPECT_EQ(L"kasa.local", o.host);
    EXPECT_EQ(65535, o.port);

    // Help wins over the unknown option after it, which alone would be refused.
    ASSERT_EQ("", ParseWindowOptions({"--device", "X", "--help", "--bogus"}, o));
    EXPECT_TRUE(o.help);
}

TEST(WindowOptions, Refused) {
    // Ports 0 and 65536 lie just outside the accepted range, and "60x" shows that digits followed
    // by other text are no port.
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--tcp", "127.0.0.1:6001"}, "opcja --tcp wymaga opcji --device"},
        {{"--device"}, "opcja --device wymaga wartości \"DEVICE NAME\""},
        {{"--device", ""}, "opcja --device wymaga wartości \"DEVICE NAME\""},
        {{"--device", "X", "--tcp", "127.0.0.1"}, "--tcp: oczekiwano HOST:PORT"},
        {{"--device", "X", "--tcp", ":6001"}, "--tcp: oczekiwano HOST:PORT"},
        {{"--device", "X", "--tcp", "h:0"}, "--tcp: oczekiwano HOST:PORT"},
        {{"--device", "X", "--tcp", "h:65536"}, "--tcp: oczekiwano HOST:PORT"},
        {{"--device", "X", "--tcp", "h:60x"}, "--tcp: oczekiwano HOST:PORT"},
        {{"plik.fm"}, "nieznana opcja: plik.fm"},
    };
    for (const auto& c : cases) {
        WindowOptions o;
        // Position 0 means the message must begin with the expected text but may go on after it.
        EXPECT_EQ(0u, ParseWindowOptions(c.args, o).find(c.problem)) << c.problem;
    }
}

}  // namespace
