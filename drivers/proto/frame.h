#pragma once
// One frame on the line:
//   A5 4B | length (2) | ~length (2) | body (length bytes) | CRC-32 (4)
// all big-endian; the CRC covers the body. Layout of the body: PROTOCOL.md.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "values.h"

namespace klv {

constexpr uint8_t kSync1 = 0xA5;
constexpr uint8_t kSync2 = 0x4B;
constexpr size_t kFrameOverhead = 2 + 2 + 2 + 4;
constexpr size_t kMinBody = 9;  // type, session tag, sequence number
constexpr size_t kMaxBody = 16384;
constexpr uint8_t kProtocolVersion = 2;

enum class FrameType : uint8_t { Hello = 0x01, HelloAnswer = 0x02, Request = 0x10, Answer = 0x11 };
enum class RequestKind : uint8_t { Named = 1, Numbered = 2 };

struct Frame {
    FrameType type = FrameType::Request;
    uint32_t session = 0;  // the tag the host's hello set; answers carry their request's
    uint32_t seq = 0;
    uint8_t version = kProtocolVersion;     // Hello, HelloAnswer
    RequestKind kind = RequestKind::Named;  // Request
    std::string name;                       // Request, Named
    uint16_t number = 0;                    // Request, Numbered
    int32_t status = 0;                     // Answer
    uint32_t check = 0;                     // Answer: CRC-32 of the body of the request it answers
    std::vector<Value> values;              // all types
    uint32_t crc = 0;                       // set by FrameDecoder: CRC-32 of this frame's body
};

// The CRC-32 of the body of an encoded frame (its last four bytes): what an
// answer to it carries as `check`.
uint32_t EncodedBodyCrc(const std::vector<uint8_t>& frame);

// Appends the whole frame; false (nothing appended) when the body would exceed
// kMaxBody or a name or value is not encodable.
bool EncodeFrame(const Frame& frame, std::vector<uint8_t>& out);

// Parses a body whose CRC was found good. On false, the head still holds
// what could be read: `seqKnown` tells whether the whole fixed part was there
// (type, session tag, sequence number, and an answer's status and check).
bool ParseBody(const uint8_t* body, size_t size, Frame& frame, bool& seqKnown);

// Turns a byte stream into frames, skipping anything that is not a whole
// frame with a good CRC. Call Next until it returns None after every Feed;
// the buffer then never holds more than one incomplete frame.
class FrameDecoder {
public:
    enum class Result { None, Good, BadBody, Damaged };

    void Feed(const uint8_t* data, size_t size);
    // Good: `out` holds a frame. BadBody: the CRC matched but the body did not
    // parse; the head of `out` is set when `seqKnown` is true.
    // Damaged: a whole frame failed its CRC; `out.type`/`out.session`/`out.seq`
    // hold what its body claims, a hint only. Scanning goes on one byte further.
    Result Next(Frame& out, bool& seqKnown);
    // Bytes thrown away while looking for frames.
    uint64_t SkippedBytes() const { return skipped; }
    size_t Buffered() const { return buffer.size() - start; }

private:
    void Drop(size_t n);
    std::vector<uint8_t> buffer;
    size_t start = 0;
    uint64_t skipped = 0;
};

}  // namespace klv
