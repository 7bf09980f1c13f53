/*
 * Wraps mbed TLS for AES-128 in CBC mode and for random bytes. Both directions go through Cbc, and
 * each call sets up and frees its own contexts, so calls share no state.
 */
#include "image_cipher.h"

#include <mbedtls/aes.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>

#include <cstring>

namespace {
bool Cbc(int mode, const ImageKey& key, const uint8_t iv[16], const uint8_t* in, uint8_t* out,
         size_t n) {
    // No padding is added: 32 bytes pass, 20 are refused with nothing written, and 0 succeeds
    // without touching the output.
    if (n % 16 != 0) return false;
    mbedtls_aes_context aes;
    mbedtls_aes_init(&aes);
    int rc = mode == MBEDTLS_AES_ENCRYPT ? mbedtls_aes_setkey_enc(&aes, key.data(), 128)
                                         : mbedtls_aes_setkey_dec(&aes, key.data(), 128);
    // mbedtls_aes_crypt_cbc advances the vector it is given: work on a copy.
    unsigned char vector[16];
    std::memcpy(vector, iv, 16);
    if (rc == 0 && n > 0) rc = mbedtls_aes_crypt_cbc(&aes, mode, n, vector, in, out);
    mbedtls_aes_free(&aes);
    return rc == 0;
}
}  // namespace

// On false the buffer may be partly filled, so its content must not be used.
bool FillRandom(uint8_t* out, size_t n) {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
    static const unsigned char kPersonal[] = "kelvorro image file";
    int rc = mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, kPersonal,
                                   sizeof kPersonal - 1);
    while (rc == 0 && n > 0) {
        // The generator refuses a larger single request; with a limit of 1024, 2500 bytes are
        // drawn as 1024, 1024 and 452.
        const size_t chunk = n < MBEDTLS_CTR_DRBG_MAX_REQUEST ? n : MBEDTLS_CTR_DRBG_MAX_REQUEST;
        rc = mbedtls_ctr_drbg_random(&drbg, out, chunk);
        out += chunk;
        n -= chunk;
    }
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);
    return rc == 0;
}

bool EncryptCbc(const ImageKey& key, const uint8_t iv[16], const uint8_t* in, uint8_t* out,
                size_t n) {
    return Cbc(MBEDTLS_AES_ENCRYPT, key, iv, in, out, n);
}

bool DecryptCbc(const ImageKey& key, const uint8_t iv[16], const uint8_t* in, uint8_t* out,
                size_t n) {
    return Cbc(MBEDTLS_AES_DECRYPT, key, iv, in, out, n);
}
