// Framing, CRC and typed values of the wire protocol, and the decoder's
// behaviour on damaged and hostile input.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "crc32.h"
#include "flow_escape.h"
#include "frame.h"

using namespace klv;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Encode(const Frame& f) {
    std::vector<uint8_t> out;
    // EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function that returns
    // void.
    EXPECT_TRUE(EncodeFrame(f, out));
    return out;
}

Frame Answer(uint32_t seq, int32_t status, std::vector<Value> values = {}) {
    Frame f;
    f.type = FrameType::Answer;
    f.seq = seq;
    f.status = status;
    f.values = std::move(values);
    return f;
}

// Feeds everything, then drains; returns the good frames.
std::vector<Frame> DecodeAll(FrameDecoder& d, const std::vector<uint8_t>& bytes, size_t chunk = 4096) {
    std::vector<Frame> frames;
    // The decoder is drained after every chunk, not just at the end, so a small chunk size tests
    // frames cut at many places and the buffer never collects the whole input.
    for (size_t i = 0; i < bytes.size(); i += chunk) {
        d.Feed(bytes.data() + i, std::min(chunk, bytes.size() - i));
        Frame f;
        bool seqKnown = false;
        // One chunk can complete several frames, so Next is called until it says None. Results
        // other than Good are passed over here; tests that care about them call Next themselves.
        for (FrameDecoder::Result r; (r = d.Next(f, seqKnown)) != FrameDecoder::Result::None;) {
            if (r == FrameDecoder::Result::Good) frames.push_back(f);
        }
    }
    return frames;
}

}  // namespace

TEST(Crc32, KnownValues) {
    const struct {
        std::string input;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000},
        {"a", 0xE8B7BE43},
        {"123456789", 0xCBF43926},
        {std::string(32, '\0'), 0x190A55AD},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339},
    };
    for (const auto& c : cases) {
        const auto b = Bytes(c.input);
        EXPECT_EQ(Crc32(b.data(), b.size()), c.crc) << c.input;
    }
    // Computed in pieces it is the same.
    const auto b = Bytes("123456789");
    // The third argument carries the CRC so far: "1234" first, then the five bytes of "56789",
    // ending at the value for the whole string.
    EXPECT_EQ(Crc32(b.data() + 4, 5, Crc32(b.data(), 4)), 0xCBF43926u);
}

TEST(Frame, WireLayoutOfAnAnswer) {
    Frame a = Answer(0x01020304, 0x430404, {Value::Byte(0xAB)});
    a.session = 0xCAFEF00D;
    a.check = 0x0BADBEEF;
    const std::vector<uint8_t> bytes = Encode(a);
    // sync, length 19, its complement, type, session tag, sequence, status,
    // check, 'B' AB, CRC
    const std::vector<uint8_t> head = {0xA5, 0x4B, 0x00, 0x13, 0xFF, 0xEC, 0x11, 0xCA, 0xFE, 0xF0, 0x0D,
                                       0x01, 0x02, 0x03, 0x04, 0x00, 0x43, 0x04, 0x04, 0x0B, 0xAD, 0xBE,
                                       0xEF, 'B',  0xAB};
    // The body is 1 type byte, four fields of 4 bytes and 2 bytes of value, 19 in all. With 6
    // bytes in front that makes 25, and the CRC adds 4.
    ASSERT_EQ(bytes.size(), head.size() + 4);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // The CRC covers the body alone: it starts after the 2 sync bytes, the length and its
    // complement.
    const uint32_t crc = Crc32(bytes.data() + 6, 19);
    EXPECT_EQ(EncodedBodyCrc(bytes), crc);
    // The decoder hands the body's CRC on: what an answer to this frame carries.
    FrameDecoder d;
    const auto frames = DecodeAll(d, bytes);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].crc, crc);
}

TEST(Frame, EveryKindAndValueTypeSurvivesTheRoundTrip) {
    Frame named;
    named.type = FrameType::Request;
    named.seq = 7;
    named.kind = RequestKind::Named;
    named.name = "!peekmem";
    named.values = {Value::Named("id", "1"), Value::Named("of", "1048576"), Value::Named("empty", "")};
    Frame numbered;
    numbered.type = FrameType::Request;
    numbered.seq = 0xFFFFFFFF;
    numbered.kind = RequestKind::Numbered;
    numbered.number = 5000;
    // -2, 65535 and 255 show that a Long keeps its sign and that Word and Byte are unsigned up to
    // their top value.
    numbered.values = {Value::Byte(3), Value::Long(-2), Value::Word(65535), Value::Byte(255)};
    Frame hello;
    hello.type = FrameType::Hello;
    hello.session = 0x80000001;
    hello.version = 2;
    Frame helloAnswer = hello;
    helloAnswer.type = FrameType::HelloAnswer;
    Frame answer =
        Answer(3, -25, {Value::Text('S', std::string("\xA3\xF3\x64\x9F", 4)), Value::Text('N', "12.50"),
                        Value::Text('Q', "1.000"), Value::Text('C', "0.99"), Value::Long(INT32_MIN),
                        Value::Text('S', std::string(kMaxTextLength, 'x'))});
    answer.session = 0xFFFFFFFF;
    answer.check = 0x12345678;
    for (const Frame& f : {named, numbered, hello, helloAnswer, answer}) {
        FrameDecoder d;
        // Chunks of 3 bytes cut the head between the two bytes of the length, so the decoder must
        // wait for more input without losing its place.
        const auto frames = DecodeAll(d, Encode(f), 3);
        ASSERT_EQ(frames.size(), 1u);
        const Frame& g = frames[0];
        EXPECT_EQ(g.type, f.type);
        EXPECT_EQ(g.session, f.session);
        EXPECT_EQ(g.seq, f.seq);
        EXPECT_EQ(g.check, f.check);
        EXPECT_EQ(g.name, f.name);
        EXPECT_EQ(g.number, f.number);
        EXPECT_EQ(g.status, f.status);
        EXPECT_EQ(g.version, f.version);
        EXPECT_EQ(g.values, f.values);
        // Nothing skipped means that every byte fed was taken as part of the frame.
        EXPECT_EQ(d.SkippedBytes(), 0u);
    }
}

TEST(Frame, EncoderRefusesWhatDoesNotFit) {
    Frame f;
    f.type = FrameType::Request;
    f.name = std::string(kMaxNameLength + 1, 'n');
    std::vector<uint8_t> out;
    EXPECT_FALSE(EncodeFrame(f, out));
    f.name.clear();
    EXPECT_FALSE(EncodeFrame(f, out));
    // From here the name is valid, so the refusals below come from the values.
    f.name = "x";
    f.values = {Value::Text('S', std::string(kMaxTextLength + 1, 'x'))};
    EXPECT_FALSE(EncodeFrame(f, out));
    // Each text is within its own limit; only their sum is too much for one body.
    f.values.assign(3, Value::Text('S', std::string(kMaxTextLength, 'x')));  // body too large
    EXPECT_FALSE(EncodeFrame(f, out));
    f.values = {Value{'X', 0, {}, {}}};
    EXPECT_FALSE(EncodeFrame(f, out));
    // Checked once after all the refusals: none of them may leave part of a frame in out.
    EXPECT_TRUE(out.empty());
}

TEST(FrameDecoder, FindsFramesAmongGarbageAndDamage) {
    const auto a = Encode(Answer(1, 0, {Value::Word(1)}));
    const auto b = Encode(Answer(2, 0, {Value::Word(2)}));
    const auto c = Encode(Answer(3, 0, {Value::Word(3)}));
    auto damaged = b;
    // Byte 10 is the last byte of the session tag, after 6 bytes of head and the type. The length
    // stays valid, so only the CRC can show the damage.
    damaged[10] ^= 0x01;  // body byte: CRC fails
    auto badLength = b;
    // The body is 20 bytes, so the low length byte turns from 0x14 into 0x15 while its complement
    // stays 0xEB.
    badLength[3] ^= 0x01;  // length no longer matches its complement
    // The last three bytes look like a sync and half a length, so the start of the next frame is
    // first read as the rest of that head. The decoder has to search those bytes again or it loses
    // frame 1.
    std::vector<uint8_t> stream = {0x00, 0xA5, 0xA5, 0x4B, 0x12};  // false starts
    for (const std::vector<uint8_t>* part : {&a, static_cast<const std::vector<uint8_t>*>(&damaged),
                                             static_cast<const std::vector<uint8_t>*>(&badLength), &b})
        stream.insert(stream.end(), part->begin(), part->end());
    // 0x4000 with complement 0xBFFF is a believable head, so the decoder waits for 16384 bytes of
    // body. Frame 3 lies inside them and must be found once the CRC has failed.
    stream.insert(stream.end(), {0xA5, 0x4B, 0x40, 0x00, 0xBF, 0xFF});  // claims 16 KiB, complement fine
    stream.insert(stream.end(), c.begin(), c.end());
    std::vector<uint8_t> tail(20000, 0x00);  // lets the false 16 KiB frame fail its CRC
    stream.insert(stream.end(), tail.begin(), tail.end());
    stream.insert(stream.end(), a.begin(), a.end());

    for (size_t chunk : {size_t(1), size_t(7), size_t(4096)}) {
        FrameDecoder d;
        const auto frames = DecodeAll(d, stream, chunk);
        std::vector<uint32_t> seqs;
        for (const Frame& f : frames) seqs.push_back(f.seq);
        // Frame 2 is expected once, from its undamaged copy, and the result must not depend on how
        // the stream was cut.
        EXPECT_EQ(seqs, (std::vector<uint32_t>{1, 2, 3, 1})) << "chunk " << chunk;
        EXPECT_GT(d.SkippedBytes(), tail.size());
    }
}

TEST(FrameDecoder, GoodCrcButBadBodyIsReportedWithItsHead) {
    // A body that ends inside a value: type answer, session 5, seq 9, status 0,
    // check 7, 'L' with 2 of 4 bytes.
    std::vector<uint8_t> body = {0x11, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 7, 'L', 0x01, 0x02};
    // 20 bytes of body give the length 00 14 and the complement FF EB.
    std::vector<uint8_t> frame = {0xA5, 0x4B, 0, static_cast<uint8_t>(body.size()), 0xFF,
                                  static_cast<uint8_t>(~body.size())};
    frame.insert(frame.end(), body.begin(), body.end());
    const uint32_t crc = Crc32(body.data(), body.size());
    // The CRC goes on the line with its highest byte first.
    for (int i = 3; i >= 0; --i) frame.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    FrameDecoder d;
    d.Feed(frame.data(), frame.size());
    Frame f;
    bool seqKnown = false;
    EXPECT_EQ(d.Next(f, seqKnown), FrameDecoder::Result::BadBody);
    // The 17 bytes up to the check are complete and only the value is cut, so session, sequence
    // and check can still be used to tell which request was meant.
    EXPECT_TRUE(seqKnown);
    EXPECT_EQ(f.session, 5u);
    EXPECT_EQ(f.seq, 9u);
    EXPECT_EQ(f.check, 7u);
    EXPECT_EQ(f.type, FrameType::Answer);
    // The bad frame has been consumed and is not reported a second time.
    EXPECT_EQ(d.Next(f, seqKnown), FrameDecoder::Result::None);
    // An answer cut before its check proves no request: its head is not known.
    const std::vector<uint8_t> cut = {0x11, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 0};
    EXPECT_FALSE(ParseBody(cut.data(), cut.size(), f, seqKnown));
    EXPECT_FALSE(seqKnown);
}

TEST(Values, MalformedValuesAreRefused) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"unknown letter", {'X', 1}},
        {"long cut short", {'L', 0, 0, 1}},
        {"word cut short", {'V', 0}},
        {"text longer than the rest", {'S', 0, 5, 'a', 'b'}},
        {"text over the limit", {'S', 0x20, 0x01}},
        {"named value without a name", {'K', 0, 0, 0}},
        {"name longer than the rest", {'K', 9, 'a'}},
        {"named text missing", {'K', 1, 'a', 0}},
    };
    for (const auto& c : cases) {
        std::vector<Value> out;
        EXPECT_FALSE(DecodeValues(c.bytes.data(), c.bytes.size(), out)) << c.what;
    }
    std::vector<Value> out;
    // Texts have a two-byte length and names a one-byte length. An empty text, S 0 0, is valid,
    // while an empty name is among the refused cases above.
    const std::vector<uint8_t> ok = {'B', 7, 'S', 0, 0, 'K', 1, 'a', 0, 1, 'z'};
    ASSERT_TRUE(DecodeValues(ok.data(), ok.size(), out));
    EXPECT_EQ(out, (std::vector<Value>{Value::Byte(7), Value::Text('S', ""), Value::Named("a", "z")}));
}

TEST(FrameDecoder, RandomBytesNeverGrowTheBuffer) {
    // A fixed seed makes every run see the same bytes, so a failure can be repeated.
    std::mt19937 rng(42);
    FrameDecoder d;
    std::vector<uint8_t> chunk(1000);
    size_t frames = 0;
    for (int round = 0; round < 2000; ++round) {
        for (auto& b : chunk) b = static_cast<uint8_t>(rng());
        // Plant sync bytes with plausible lengths to force long waits.
        if (round % 3 == 0) {
            // Length 0x3FFF with its complement 0xC000 makes the decoder hold 16383 bytes of body
            // plus 10 of overhead, about 17 chunks, before the CRC can settle it.
            chunk[10] = 0xA5, chunk[11] = 0x4B, chunk[12] = 0x3F, chunk[13] = 0xFF, chunk[14] = 0xC0,
            chunk[15] = 0x00;
        }
        frames += DecodeAll(d, chunk).size();
        // The bound is one largest frame: once that much has arrived, the decoder must be able to
        // decide and let bytes go.
        EXPECT_LE(d.Buffered(), kMaxBody + kFrameOverhead);
    }
    // Random bytes would need sync, complement and a 32-bit CRC to agree by chance.
    EXPECT_EQ(frames, 0u);
}

TEST(FlowEscape, FlowBytesNeverReachTheLineAndComeBackInAnySplit) {
    const std::vector<uint8_t> data = {0x11, 0x00, 0x13, 0x7D, 0x31, 0x33, 0x5D, 0x7D, 0x7D, 0xFF};
    const std::vector<uint8_t> line = EscapeFlowBytes(data);
    // An escaped byte becomes 0x7D and the byte XOR 0x20, so 0x11 goes out as 7D 31. Plain 0x31,
    // 0x33 and 0x5D pass unchanged. Five of the ten bytes are escaped, which makes 15.
    EXPECT_EQ(line, (std::vector<uint8_t>{0x7D, 0x31, 0x00, 0x7D, 0x33, 0x7D, 0x5D, 0x31, 0x33, 0x5D,
                                          0x7D, 0x5D, 0x7D, 0x5D, 0xFF}));
    // Both ends are included, and some splits fall between 0x7D and its partner.
    for (size_t split = 0; split <= line.size(); ++split) {
        std::vector<uint8_t> a(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(split));
        std::vector<uint8_t> b(line.begin() + static_cast<std::ptrdiff_t>(split), line.end());
        b.insert(b.begin(), 0x13);  // an XOFF the line itself put in between
        // One object serves both halves, because an escape left open at the end of the first must
        // be finished in the second. The inserted 0x13 has to be dropped without being taken for
        // the partner.
        FlowUnescaper u;
        // Apply works in place and returns the new, possibly shorter length, which the vector is
        // cut to.
        a.resize(u.Apply(a.data(), a.size()));
        b.resize(u.Apply(b.data(), b.size()));
        a.insert(a.end(), b.begin(), b.end());
        EXPECT_EQ(a, data) << "split " << split;
    }
}
