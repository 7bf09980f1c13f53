// What the emulator answers, and how its fault rules are read and used up.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/istreamwrapper.h>

#include <fstream>
#include <string>

#include "device_model.h"
#include "klv_common.h"

using klv::Value;

namespace {

klv::Frame Numbered(uint16_t number, std::vector<Value> values = {}) {
    klv::Frame f;
    f.kind = klv::RequestKind::Numbered;
    f.number = number;
    f.values = std::move(values);
    return f;
}

klv::Frame Named(const std::string& name, std::vector<Value> values = {}) {
    klv::Frame f;
    f.kind = klv::RequestKind::Named;
    f.name = name;
    f.values = std::move(values);
    return f;
}

// Asks for 64 bytes at the address. It travels as a signed Long, hence the cast: from 0x80000000
// up it goes out as a negative number.
klv::Frame Block(uint32_t address) {
    return Numbered(5000, {Value::Byte(3), Value::Long(static_cast<int32_t>(address)), Value::Word(64),
                           Value::Byte(128), Value::Byte(3)});
}

struct Reply {
    bool answered;
    int32_t status;
    std::vector<Value> values;
    std::string key;
};

Reply Ask(DeviceModel& m, const klv::Frame& f) {
    // The braces zero the reply, so a status of 0 does not by itself prove an answer; a test of
    // silence has to look at answered.
    Reply r{};
    r.answered = m.Answer(f, r.status, r.values, r.key);
    return r;
}

DeviceConfig Printer() {
    DeviceConfig c;
    c.image.resize(4096);
    // Multiplying by 7 alone would repeat every 256 bytes; adding i >> 8 makes each 256-byte page
    // differ, so a read from the wrong page shows. Offset 64 gives 448 = 0x1C0, stored as C0.
    for (size_t i = 0; i < c.image.size(); ++i) c.image[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    c.startAddress = 0x100000;
    c.headerLines = {"&cSklep Łódź", "NIP 123"};
    c.modelCode = 9;
    c.version = "2.01";
    return c;
}

}  // namespace

TEST(DeviceModel, PrinterMemoryInEveryForm) {
    DeviceModel m(Printer(), {});
    Reply r = Ask(m, Block(0x100000 + 64));
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.values.size(), 1u);
    // Offsets 64, 65 and 66 hold 448, 455 and 462, whose low bytes are C0, C7 and CE.
    EXPECT_EQ(r.values[0].text.substr(0, 8), "C0 C7 CE");
    // This form puts a space between the hex pairs and none after the last: 64 pairs and 63 spaces
    // make 191 characters.
    EXPECT_EQ(r.values[0].text.size(), 64u * 3 - 1);
    // The key joins request number and address in decimal: 0x100000 + 64 = 1048640. Fault rules
    // are matched against this form.
    EXPECT_EQ(r.key, "5000@1048640");

    // The named form takes length and address as decimal text, 1048576 being 0x100000, and returns
    // hex without spaces, so 256 bytes make 512 characters.
    r = Ask(m, Named("!peekmem", {Value::Named("id", "1"), Value::Named("ln", "256"),
                                  Value::Named("of", "1048576")}));
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.values[0].name, "dt");
    EXPECT_EQ(r.values[0].text.size(), 512u);
    EXPECT_EQ(r.values[0].text.substr(0, 6), "00070E");

    // 3840 + 256 = 4096, so this read ends exactly on the last byte of the image and must still be
    // accepted.
    r = Ask(m, Named("svcrdmem", {Value::Long(0x100000 + 3840), Value::Word(256)}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.values[0].text.size(), 512u);

    EXPECT_EQ(Ask(m, Block(0)).status, KLV_S_ADDRESS);
    // Starts inside the image, but only 32 of the 64 bytes asked for are left; the read is
    // refused, not shortened.
    EXPECT_EQ(Ask(m, Block(0x100000 + 4096 - 32)).status, KLV_S_ADDRESS);
    // Address 0 lies outside the image too, yet the unreadable length decides the status.
    EXPECT_EQ(Ask(m, Named("!peekmem", {Value::Named("ln", "x"), Value::Named("of", "0")})).status,
              KLV_S_BAD_PARAMS);
    // The start address is valid here; a length of 5000 is reported as a bad parameter and not as
    // a bad address.
    EXPECT_EQ(Ask(m, Named("svcrdmem", {Value::Long(0x100000), Value::Word(5000)})).status,
              KLV_S_BAD_PARAMS);
    // This configuration holds an image and no records, so the record request is unknown to the
    // device.
    EXPECT_EQ(Ask(m, Numbered(405, {Value::Word(0)})).status, KLV_S_UNKNOWN_REQUEST);
    EXPECT_EQ(Ask(m, Named("format")).status, KLV_S_UNKNOWN_REQUEST);
}

TEST(DeviceModel, HeaderAndIdentity) {
    DeviceModel m(Printer(), {});
    Reply r = Ask(m, Named("hdrget"));
    // The header lines come back as one text joined by a newline, in Windows-1250. The letter d is
    // written \x64 because a plain d after \xF3 would be read as another hex digit of that escape.
    EXPECT_EQ(r.values, (std::vector<Value>{Value::Named("tx", "&cSklep \xA3\xF3\x64\x9F\nNIP 123")}));
    r = Ask(m, Numbered(18));
    // The numbered form sends each line as its own text, and the leading &c is gone from the
    // first.
    EXPECT_EQ(r.values, (std::vector<Value>{Value::Byte(2), Value::Byte(0), Value::Text('S', "Sklep \xA3\xF3\x64\x9F"),
                                            Value::Byte(0), Value::Text('S', "NIP 123")}));
    r = Ask(m, Named("lbgethdr"));
    // The same header in the Mazovia code page: only the bytes of the Polish letters differ from
    // the hdrget answer.
    EXPECT_EQ(r.values[0].text, "&cSklep \x9C\xA2\x64\xA6\nNIP 123");
    r = Ask(m, Named("sid"));
    EXPECT_EQ(r.values, (std::vector<Value>{Value::Named("nm", "VIX EJ 1.01"), Value::Named("vr", "2.01")}));
    r = Ask(m, Named("lbidrq"));
    EXPECT_EQ(r.values, (std::vector<Value>{Value::Text('S', "VIX EJ 1.01"), Value::Text('S', "2.01")}));
    EXPECT_EQ(Ask(m, Numbered(501)).values, std::vector<Value>{Value::Byte(9)});
    EXPECT_EQ(ModelCodeOf("kapra hs ej 4.0x"), 11);
    EXPECT_EQ(ModelNameOf(13), "");
}

// --model takes every device name of the catalog, so any device can be
// played under the name the program chooses it by.
TEST(DeviceModel, EveryCatalogDeviceNameIsAModel) {
    std::ifstream in(CATALOG_JSON);
    rapidjson::IStreamWrapper stream(in);
    rapidjson::Document catalog;
    // Has to be an ASSERT: the loops below index into the document, which they cannot do after a
    // failed parse. A file that did not open also ends here, as an empty stream is a parse error.
    ASSERT_FALSE(catalog.ParseStream(stream).HasParseError());
    int names = 0;
    for (const auto& type : catalog["catalog"].GetArray())
        for (const auto& device : type["devices"].GetArray()) {
            const std::string name = device["devName"].GetString();
            EXPECT_GE(ModelCodeOf(name), 0) << name;
            EXPECT_NE(std::string::npos, AcceptedModelNames().find(name)) << name;
            ++names;
        }
    // Keeps the test from passing on a catalog whose lists are empty, where the loops would check
    // nothing.
    EXPECT_GT(names, 10);
    EXPECT_EQ(ModelCodeOf("PELTA 1.04 BILET"), ModelCodeOf("PELTA 1.04"));
    // An unknown name gives -1, which is why the loop above accepts any code from 0 up.
    EXPECT_EQ(ModelCodeOf("ZENTO EJ 2"), -1);
}

TEST(DeviceModel, RecordsGapsAndEnd) {
    DeviceConfig c;
    EmulatedRecord rec;
    rec.type = 3;
    rec.day = 31, rec.month = 12, rec.year = 2023, rec.hour = 23, rec.minute = 59;
    rec.fields = {Value::Byte(1), Value::Long(-5), Value::Text('N', "12.50"), Value::Text('S', "A"),
                  Value::Word(300)};
    c.records[0] = rec;
    // Index 1 is left out on purpose: a hole below the highest index answers "no record", while
    // index 3, past the highest, answers "end of data".
    c.records[2] = EmulatedRecord{};
    c.uniqueNumber = "ABC123";
    DeviceModel m(c, {});
    Reply r = Ask(m, Numbered(405, {Value::Word(0)}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.values, (std::vector<Value>{Value::Word(3), Value::Byte(31), Value::Byte(12), Value::Word(2023),
                                            Value::Byte(23), Value::Byte(59), Value::Byte(1), Value::Long(-5),
                                            Value::Text('N', "12.50"), Value::Text('S', "A"), Value::Word(300)}));
    // A record without fields still carries its six leading values: type, day, month, year, hour
    // and minute.
    EXPECT_EQ(Ask(m, Numbered(405, {Value::Word(2)})).values.size(), 6u);
    EXPECT_EQ(Ask(m, Numbered(405, {Value::Word(1)})).status, KLV_S_NO_RECORD);
    EXPECT_EQ(Ask(m, Numbered(405, {Value::Word(3)})).status, KLV_S_END_OF_DATA);
    // The index must come as a Word; the same number sent as a Long is refused.
    EXPECT_EQ(Ask(m, Numbered(405, {Value::Long(0)})).status, KLV_S_BAD_PARAMS);
    EXPECT_EQ(Ask(m, Numbered(406)).values, std::vector<Value>{Value::Text('S', "ABC123")});
    EXPECT_EQ(Ask(m, Block(0)).status, KLV_S_UNKNOWN_REQUEST);
}

TEST(DeviceModel, FaultRulesAreUsedUpInOrder) {
    FaultPlan plan;
    FaultRule rule;
    // The text reads key, use count, status. The address may be hex and is stored in decimal, so
    // 0x40 becomes 64 and matches the key of a real request.
    ASSERT_TRUE(ParseFaultRule(FaultKind::Fail, "5000@0x40:2:0x430010", KLV_S_BUSY, rule));
    EXPECT_EQ(rule.key, "5000@64");
    plan.Add(rule);
    // Same key as the rule before it, so it has to wait until that one's two uses are spent. With
    // no count given it serves once.
    ASSERT_TRUE(ParseFaultRule(FaultKind::WrongLength, "5000@64", 0, rule));
    plan.Add(rule);
    ASSERT_TRUE(ParseFaultRule(FaultKind::NoAnswer, "sid:*", 0, rule));
    plan.Add(rule);
    ASSERT_TRUE(ParseFaultRule(FaultKind::Fail, "lbserm:1:-25", 0, rule));
    plan.Add(rule);
    // No status in the text, so the one passed in, KLV_S_BUSY, applies.
    ASSERT_TRUE(ParseFaultRule(FaultKind::Fail, "svcrdmem", KLV_S_BUSY, rule));  // any address
    plan.Add(rule);
    DeviceConfig c = Printer();
    c.startAddress = 0;
    DeviceModel m(c, plan);

    EXPECT_EQ(Ask(m, Block(64)).status, 0x430010);
    EXPECT_EQ(Ask(m, Block(64)).status, 0x430010);
    Reply r = Ask(m, Block(64));
    EXPECT_EQ(r.status, 0);
    // 63 hex pairs and 62 spaces, 188 characters in place of 191, with the status still 0.
    EXPECT_EQ(r.values[0].text.size(), 63u * 3 - 1);  // one byte short
    EXPECT_EQ(Ask(m, Block(64)).values[0].text.size(), 64u * 3 - 1);
    EXPECT_EQ(Ask(m, Block(128)).status, 0);
    // A star as the count never runs out, so repeated asks all stay unanswered.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Ask(m, Named("sid")).answered);
    EXPECT_EQ(Ask(m, Named("lbserm", {Value::Byte(3)})).status, -25);
    EXPECT_EQ(Ask(m, Named("lbserm", {Value::Byte(3)})).status, 0);
    EXPECT_EQ(Ask(m, Named("svcrdmem", {Value::Long(512), Value::Word(256)})).status, KLV_S_BUSY);
    EXPECT_EQ(Ask(m, Named("svcrdmem", {Value::Long(512), Value::Word(256)})).status, 0);
}

TEST(DeviceModel, MalformedFaultRules) {
    // Each text breaks one part of the form: missing name or address, an address that is no plain
    // number, a count of zero or in words, a bad status, a fourth part, and a status of 33 bits
    // that does not fit in 32.
    FaultRule r;
    for (const char* bad : {"", "@5", "5000@", "5000@x", "5000@-1", "sid:0", "sid:two", "sid:1:zz",
                            "sid:1:2:3", "sid:1:0x1FFFFFFFF"}) {
        EXPECT_FALSE(ParseFaultRule(FaultKind::Fail, bad, 0, r)) << bad;
    }
}
