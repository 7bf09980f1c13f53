#pragma once
// The maker's half of the catalog signatures, used by kelvorro-sign and tests:
// key pairs, signatures and reproducible gzip packing. No wxWidgets here.
#include <cstddef>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// A new RSA private key (public exponent 65537) as PEM text.
bool GenerateSigningKey(unsigned bits, std::string& privatePem, std::string& error);

// The public half of a PEM private key as a PEM SubjectPublicKeyInfo block.
bool PublicKeyPem(const std::string& privatePem, std::string& publicPem, std::string& error);

// RSA PKCS#1 v1.5 signature over the SHA-256 digest of the file's bytes.
bool SignFile(const std::string& privatePem, const std::string& dataPath, Bytes& signature,
              std::string& error);

// gzip stream of data with a fixed header (no name, time 0): equal input gives
// equal output, so packed catalogs rebuild byte for byte.
Bytes GzipCompress(const Bytes& data);

// C++ source defining kCatalogPublicKeyGz / kCatalogPublicKeyGzSize (public_key.h).
std::string PublicKeySource(const Bytes& gzKey);

bool ReadWholeFile(const std::string& path, Bytes& out);
enum class WriteMode {
    Replace,     // readable by all, replaces an existing file
    NewPrivate,  // owner only; fails if the file exists
};
bool WriteWholeFile(const std::string& path, const Bytes& data, WriteMode mode = WriteMode::Replace);
