/*
 * Builds frames for the line and finds them again in a byte stream. Encoding makes the body apart
 * and wraps it only when complete, so a refused frame leaves the output untouched. For decoding,
 * Feed collects bytes and Next hunts for the sync pair, checks the length against its complement,
 * waits for the whole frame, checks the CRC and only then hands the body to ParseBody. Next
 * consumes bytes by moving `start`; Feed reclaims their space later.
 */
#include "frame.h"

#include <algorithm>

#include "crc32.h"

namespace klv {
namespace {

// Writes the low `bytes` bytes of `v`, highest first; bits above them are lost, so 0x12345 in two
// bytes gives 23 45.
void PutBe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetBe(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

bool EncodeBody(const Frame& f, std::vector<uint8_t>& body) {
    body.push_back(static_cast<uint8_t>(f.type));
    PutBe(body, f.session, 4);
    PutBe(body, f.seq, 4);
    switch (f.type) {
        case FrameType::Hello:
        case FrameType::HelloAnswer:
            body.push_back(f.version);
            break;
        case FrameType::Request:
            body.push_back(static_cast<uint8_t>(f.kind));
            if (f.kind == RequestKind::Named) {
                if (f.name.empty() || f.name.size() > kMaxNameLength) return false;
                body.push_back(static_cast<uint8_t>(f.name.size()));
                body.insert(body.end(), f.name.begin(), f.name.end());
            } else {
                PutBe(body, f.number, 2);
            }
            break;
        case FrameType::Answer:
            PutBe(body, static_cast<uint32_t>(f.status), 4);
            PutBe(body, f.check, 4);
            break;
        default:
            return false;
    }
    for (const Value& v : f.values) {
        if (!EncodeValue(v, body) || body.size() > kMaxBody) return false;
    }
    return body.size() <= kMaxBody;
}

}  // namespace

bool EncodeFrame(const Frame& frame, std::vector<uint8_t>& out) {
    std::vector<uint8_t> body;
    if (!EncodeBody(frame, body)) return false;
    const uint32_t len = static_cast<uint32_t>(body.size());
    out.push_back(kSync1);
    out.push_back(kSync2);
    PutBe(out, len, 2);
    PutBe(out, ~len & 0xFFFF, 2);
    out.insert(out.end(), body.begin(), body.end());
    PutBe(out, Crc32(body.data(), body.size()), 4);
    return true;
}

uint32_t EncodedBodyCrc(const std::vector<uint8_t>& frame) {
    return frame.size() < kFrameOverhead ? 0 : GetBe(frame.data() + frame.size() - 4, 4);
}

bool ParseBody(const uint8_t* body, size_t size, Frame& f, bool& seqKnown) {
    seqKnown = false;
    if (size < kMinBody) return false;
    f = Frame{};
    const uint8_t type = body[0];
    if (type != 0x01 && type != 0x02 && type != 0x10 && type != 0x11) return false;
    f.type = static_cast<FrameType>(type);
    f.session = GetBe(body + 1, 4);
    f.seq = GetBe(body + 5, 4);
    // `pos` never passes `size`: kMinBody covers the nine bytes read so far and each later read is
    // checked first, so `size - pos` cannot wrap.
    size_t pos = 9;
    if (f.type != FrameType::Answer) seqKnown = true;
    switch (f.type) {
        case FrameType::Hello:
        case FrameType::HelloAnswer:
            if (size - pos < 1) return false;
            f.version = body[pos++];
            break;
        case FrameType::Request: {
            if (size - pos < 1) return false;
            const uint8_t kind = body[pos++];
            if (kind == static_cast<uint8_t>(RequestKind::Named)) {
                f.kind = RequestKind::Named;
                if (size - pos < 1) return false;
                const size_t len = body[pos++];
                if (len == 0 || len > kMaxNameLength || size - pos < len) return false;
                f.name.assign(reinterpret_cast<const char*>(body + pos), len);
                pos += len;
            } else if (kind == static_cast<uint8_t>(RequestKind::Numbered)) {
                f.kind = RequestKind::Numbered;
                if (size - pos < 2) return false;
                f.number = static_cast<uint16_t>(GetBe(body + pos, 2));
                pos += 2;
            } else {
                return false;
            }
            break;
        }
        case FrameType::Answer:
            // An answer too short for status and check leaves with `seqKnown` still false; one
            // that fails later, in its values, leaves with it true.
            if (size - pos < 8) return false;
            f.status = static_cast<int32_t>(GetBe(body + pos, 4));
            f.check = GetBe(body + pos + 4, 4);
            pos += 8;
            seqKnown = true;
            break;
    }
    return DecodeValues(body + pos, size - pos, f.values);
}

void FrameDecoder::Feed(const uint8_t* data, size_t size) {
    // Consumed bytes are erased only once they fill about half the buffer, so the bytes still
    // needed are not moved on every call.
    if (start > 0 && start >= buffer.size() / 2) {
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(start));
        start = 0;
    }
    buffer.insert(buffer.end(), data, data + size);
}

void FrameDecoder::Drop(size_t n) {
    start += n;
    skipped += n;
}

FrameDecoder::Result FrameDecoder::Next(Frame& out, bool& seqKnown) {
    for (;;) {
        const uint8_t* p = buffer.data() + start;
        const size_t avail = buffer.size() - start;
        // Look for the two sync bytes; keep a lone trailing first byte.
        size_t i = 0;
        while (i + 1 < avail && !(p[i] == kSync1 && p[i + 1] == kSync2)) ++i;
        // No pair found. A last byte A5 may be the first half of one, so 00 4B A5 drops two bytes
        // and keeps one for the next Feed.
        if (i + 1 >= avail) {
            const size_t keep = (avail > 0 && p[avail - 1] == kSync1) ? 1 : 0;
            Drop(avail - keep);
            return Result::None;
        }
        if (i > 0) {
            Drop(i);
            continue;
        }
        if (avail < 6) return Result::None;
        const uint32_t len = GetBe(p + 2, 2);
        const uint32_t check = GetBe(p + 4, 2);
        // A length of 9 comes with FFF6, and 0009 ^ FFF6 is FFFF. Testing this before waiting
        // makes it unlikely that a chance sync pair holds up the stream for a body that never
        // comes. Only one byte is dropped, as a true frame may begin within these six.
        if ((len ^ check) != 0xFFFF || len < kMinBody || len > kMaxBody) {
            Drop(1);
            continue;
        }
        if (avail < kFrameOverhead + len) return Result::None;
        const uint8_t* body = p + 6;
        if (Crc32(body, len) != GetBe(body + len, 4)) {
            out = Frame{};
            out.type = static_cast<FrameType>(body[0]);
            out.session = GetBe(body + 1, 4);
            out.seq = GetBe(body + 5, 4);
            seqKnown = false;
            // Skipping the whole length could lose a good frame that begins inside it, as when
            // bytes went missing and the next frame filled the gap.
            Drop(1);
            return Result::Damaged;
        }
        const bool good = ParseBody(body, len, out, seqKnown);
        // Set after ParseBody, which resets `out`.
        out.crc = GetBe(body + len, 4);
        // The matching CRC confirms where the frame ends, so even a body that did not parse is
        // passed over whole and not counted as skipped.
        start += kFrameOverhead + len;
        return good ? Result::Good : Result::BadBody;
    }
}

}  // namespace klv
