// Connection parameter strings and service-library flags onto line settings,
// checked without a line (a pty refuses 7 data bits, so no port is opened).
#include <gtest/gtest.h>

#include "serial_settings.h"
#include "solvar_service.h"

using namespace klv;
using B = asio::serial_port_base;

TEST(SerialSettings, ParameterStrings) {
    // Commas and semicolons both separate, and small letters are stored as capitals. Fields left
    // empty or missing at the end fall back to 9600, 8, N, 1 and N, so a port name alone decides
    // the rest.
    const struct {
        const char* text;
        SerialSettings expected;
    } cases[] = {
        {"COM1,115200,8,N,1,H,", {"COM1", 115200, 8, 'N', 1, 'H'}},
        {"COM2,9600,7,E,2,R,", {"COM2", 9600, 7, 'E', 2, 'R'}},
        {"COM3;1200;8;o;1;s;", {"COM3", 1200, 8, 'O', 1, 'S'}},
        {"COM4,19200", {"COM4", 19200, 8, 'N', 1, 'N'}},
        {"COM5,,,,,,", {"COM5", 9600, 8, 'N', 1, 'N'}},
    };
    for (const auto& c : cases) {
        // A new object for each case, so that no field of an earlier string can make a later one
        // pass.
        SerialSettings s;
        ASSERT_TRUE(ParseSerialParams(c.text, s)) << c.text;
        EXPECT_EQ(s, c.expected) << c.text;
    }
    // The port name is the one field without a default. A baud rate has to be a number above zero,
    // and any other field with a value outside its set refuses the whole string.
    for (const char* bad : {"", ",115200,8,N,1,H,", "COM1,fast,8,N,1,H,", "COM1,0,8,N,1,H,",
                            "COM1,115200,9,N,1,H,", "COM1,115200,8,X,1,H,", "COM1,115200,8,N,3,H,",
                            "COM1,115200,8,N,1,Q,", "COM1,-9600,8,N,1,H,"}) {
        SerialSettings s;
        EXPECT_FALSE(ParseSerialParams(bad, s)) << bad;
    }
}

TEST(SerialSettings, ServiceLibraryFlags) {
    // The baud rate and the flags share one integer, so the rate has to come out again without the
    // flag bits.
    const SerialSettings s = SerialFromServiceFlags(
        "COM1", 9600 | SOLVAR_FLOW_HARDWARE | SOLVAR_DATA_7BITS | SOLVAR_PARITY_EVEN);
    EXPECT_EQ(s, (SerialSettings{"COM1", 9600, 7, 'E', 1, 'H'}));
    EXPECT_EQ(SerialFromServiceFlags("COM2", 115200 | SOLVAR_FLOW_SOFTWARE | SOLVAR_PARITY_ODD),
              (SerialSettings{"COM2", 115200, 8, 'O', 1, 'S'}));
    // A bare rate with no flags means 8 data bits, no parity, one stop bit and no flow control.
    EXPECT_EQ(SerialFromServiceFlags("COM3", 2400), (SerialSettings{"COM3", 2400, 8, 'N', 1, 'N'}));
}

TEST(SerialSettings, AsioOptionsAndCharacterLength) {
    const AsioSerialOptions o = ToAsioOptions({"COM1", 9600, 7, 'E', 2, 'H'});
    EXPECT_EQ(o.baud.value(), 9600u);
    EXPECT_EQ(o.size.value(), 7u);
    EXPECT_EQ(o.parity.value(), B::parity::even);
    EXPECT_EQ(o.stop.value(), B::stop_bits::two);
    EXPECT_EQ(o.flow.value(), B::flow_control::hardware);
    // Asio has a single hardware flow control, so R ends up the same as H.
    EXPECT_EQ(ToAsioOptions({"COM1", 9600, 8, 'O', 1, 'R'}).flow.value(), B::flow_control::hardware);
    EXPECT_EQ(ToAsioOptions({"COM1", 9600, 8, 'O', 1, 'R'}).parity.value(), B::parity::odd);
    EXPECT_EQ(ToAsioOptions({"COM1", 9600, 8, 'N', 1, 'S'}).flow.value(), B::flow_control::software);
    EXPECT_EQ(ToAsioOptions({"COM1", 9600, 8, 'N', 1, 'N'}).flow.value(), B::flow_control::none);
    // Counts the start bit as well: 1 + 8 + 0 + 1 = 10 here, and 1 + 7 + 1 + 2 = 11 with parity
    // and two stop bits below.
    EXPECT_EQ(BitsPerCharacter({"COM1", 115200, 8, 'N', 1, 'H'}), 10u);
    EXPECT_EQ(BitsPerCharacter({"COM1", 9600, 7, 'E', 2, 'H'}), 11u);
}
