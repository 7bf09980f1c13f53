#pragma once
// Bounded big-endian readers over a memory image. A memory image is outside
// input: every read names its offset and length, and a read that would leave
// the image fails instead of touching a byte outside it.
#include <cstddef>
#include <cstdint>

class ImageReader {
public:
    ImageReader() = default;
    ImageReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    size_t size() const { return size_; }
    // True when [offset, offset + length) lies inside the image.
    bool Has(int64_t offset, int64_t length) const {
        return offset >= 0 && length >= 0 && static_cast<uint64_t>(offset) <= size_ &&
               static_cast<uint64_t>(length) <= size_ - static_cast<uint64_t>(offset);
    }
    // Pointer to length readable bytes, or null.
    const uint8_t* Span(int64_t offset, int64_t length) const {
        return Has(offset, length) ? data_ + offset : nullptr;
    }

    bool read_u1(int64_t offset, uint8_t& out) const;
    bool read_u2be(int64_t offset, uint16_t& out) const;
    bool read_u4be(int64_t offset, uint32_t& out) const;

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Reads the fields of a complemented block (each stored byte is 255 minus the
// value byte) one after the other. The first read that would leave the image
// marks the cursor failed; later reads then give zeros.
class ComplementCursor {
public:
    ComplementCursor(const ImageReader& image, int64_t offset) : image_(image), pos_(offset) {}

    bool ok() const { return ok_; }
    int64_t pos() const { return pos_; }

    uint32_t U2();
    uint32_t U4();
    // n complemented bytes into out, most significant first.
    void Bytes(uint8_t* out, int n);
    // An 8-byte amount into the last eight bytes of a cleared 12-byte amount.
    void Amount8(uint8_t* out12);
    // A 6-byte amount as it is stored.
    void Amount6(uint8_t* out6);
    // A 6-byte amount widened to 12 bytes.
    void Amount6Wide(uint8_t* out12);
    // The plain (not complemented) big-endian 16-bit field that ends a daily report.
    uint32_t PlainU2();

private:
    const uint8_t* Take(int n) {
        const uint8_t* p = ok_ ? image_.Span(pos_, n) : nullptr;
        if (!p) ok_ = false;
        pos_ += n;
        return p;
    }

    const ImageReader& image_;
    int64_t pos_;
    bool ok_ = true;
};

// The fixed-size reads are inline: a daily report is some thirty of them.
inline uint32_t ComplementCursor::U2() {
    const uint8_t* p = Take(2);
    return p ? (0xFFu - p[0]) << 8 | (0xFFu - p[1]) : 0;
}

inline uint32_t ComplementCursor::U4() {
    const uint8_t* p = Take(4);
    return p ? (0xFFu - p[0]) << 24 | (0xFFu - p[1]) << 16 | (0xFFu - p[2]) << 8 | (0xFFu - p[3])
             : 0;
}
