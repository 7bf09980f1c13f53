#pragma once
// A memory image as a byte vector and back, for tests that build or compare
// images held by the readers.
#include "devices/fm_blob.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline FMBlob Blob(const std::vector<uint8_t>& bytes) {
    FMBlob b;
    b.Allocate(bytes.size());
    if (!bytes.empty()) std::memcpy(b.data(), bytes.data(), bytes.size());
    return b;
}

inline std::vector<uint8_t> Bytes(const FMBlob& b) { return std::vector<uint8_t>(b.data(), b.data() + b.size()); }
