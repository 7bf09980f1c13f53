#pragma once
// Detached signatures of the catalog files: RSA PKCS#1 v1.5 over the SHA-256
// digest of the file as stored, checked against the public key built into the
// program (or a given one, for tools and tests).
#include <wx/string.h>

#include <cstddef>
#include <vector>

enum class SignatureCheck {
    Valid,
    SignatureUnreadable,  // signature file missing or short read
    SignatureTooLarge,    // above kMaxSignatureFileSize
    DataUnreadable,       // data file cannot be hashed
    KeyUnusable,          // public key does not decompress or parse
    Mismatch,             // wrong length, wrong key or altered file
};

constexpr long kMaxSignatureFileSize = 10000000;

// Decompresses a gzip- or zlib-framed PEM public key into pem with one NUL
// byte appended (the PEM parser counts it). False on a damaged stream.
bool DecompressPublicKey(const unsigned char* data, size_t size, std::vector<unsigned char>& pem);

// The built-in public key, decompressed and NUL-terminated; empty on failure.
std::vector<unsigned char> LoadPublicKey();

// Checks signaturePath against dataPath under the built-in key.
SignatureCheck VerifyCatalogSignature(const wxString& dataPath, const wxString& signaturePath);

// The same under a given gzip-compressed PEM public key.
SignatureCheck VerifyCatalogSignature(const wxString& dataPath, const wxString& signaturePath,
                                      const unsigned char* gzKey, size_t gzKeySize);
