#pragma once
// A printer's memory image: one owned heap buffer and the number of bytes held.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class FMBlob {
public:
    FMBlob() = default;
    FMBlob(FMBlob&&) = default;
    FMBlob& operator=(FMBlob&&) = default;

    // Frees the old buffer first; false (and empty) when n bytes cannot be had.
    bool Allocate(size_t n) {
        Reset();
        data_.reset(new (std::nothrow) uint8_t[n > 0 ? n : 1]);
        if (!data_) return false;
        size_ = n;
        return true;
    }
    void Reset() {
        data_.reset();
        size_ = 0;
    }
    // Keeps the first n bytes (n no larger than the size).
    void Shrink(size_t n) {
        if (n < size_) size_ = n;
    }
    bool empty() const { return !data_; }
    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    size_t size() const { return size_; }

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t size_ = 0;
};
