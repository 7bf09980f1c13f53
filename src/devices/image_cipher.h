#pragma once
// AES-128-CBC over whole 16-byte blocks (no padding) and the random source for
// initialisation vectors, both from mbed TLS.
#include "image_key.h"

#include <cstddef>
#include <cstdint>

// CTR_DRBG seeded from the system entropy source; false when it cannot be seeded.
bool FillRandom(uint8_t* out, size_t n);
// n must be a multiple of 16; in and out may be the same buffer.
bool EncryptCbc(const ImageKey& key, const uint8_t iv[16], const uint8_t* in, uint8_t* out,
                size_t n);
bool DecryptCbc(const ImageKey& key, const uint8_t iv[16], const uint8_t* in, uint8_t* out,
                size_t n);
