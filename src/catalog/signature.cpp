/*
 * Checks a detached RSA signature in a fixed order: read the signature file, hash the data file,
 * unpack and parse the public key, then compare. The first step that fails decides the
 * SignatureCheck value, even if later ones would fail too. The shorter overload passes the
 * built-in key to the longer one, where the work is done.
 */
#include "catalog/signature.h"

#include <mbedtls/md.h>
#include <mbedtls/pk.h>
#include <sys/stat.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include <cstdio>
#include <memory>

#include "catalog/public_key.h"

namespace {

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

// Valid here means only that the file was read in full. An empty file passes too and becomes a
// Mismatch at the later length comparison.
SignatureCheck ReadSignature(const wxString& path, std::vector<unsigned char>& sig) {
    FilePtr f(std::fopen(path.fn_str(), "rb"), std::fclose);
    struct stat st;
    if (!f || fstat(fileno(f.get()), &st) != 0) return SignatureCheck::SignatureUnreadable;
    // Tested before the resize, so an oversized file costs no memory.
    if (st.st_size > kMaxSignatureFileSize) return SignatureCheck::SignatureTooLarge;
    sig.resize(static_cast<size_t>(st.st_size));
    if (!sig.empty() && std::fread(sig.data(), 1, sig.size(), f.get()) != sig.size())
        return SignatureCheck::SignatureUnreadable;
    return SignatureCheck::Valid;
}

// Releases the key on every return path. Freeing a context that was initialised but never given a
// key is allowed; copying is disabled because two owners would free the same key.
struct PkContext {
    mbedtls_pk_context pk;
    PkContext() { mbedtls_pk_init(&pk); }
    ~PkContext() { mbedtls_pk_free(&pk); }
    PkContext(const PkContext&) = delete;
    PkContext& operator=(const PkContext&) = delete;
};

}  // namespace

bool DecompressPublicKey(const unsigned char* data, size_t size, std::vector<unsigned char>& pem) {
    pem.clear();
    wxLogNull quiet;
    wxMemoryInputStream mem(data, size);
    wxZlibInputStream z(mem, wxZLIB_AUTO);
    pem.reserve(128000);
    unsigned char block[4096];
    for (;;) {
        z.Read(block, sizeof block);
        const size_t n = z.LastRead();
        // Checked after the append, so pem can reach 65536 + 4096 bytes before the loop gives up.
        pem.insert(pem.end(), block, block + n);
        // A PEM key is a few hundred bytes; anything far larger is not one.
        if (pem.size() > 64 * 1024) break;
        if (n < sizeof block) {
            if (z.GetLastError() != wxSTREAM_EOF || pem.empty()) break;
            pem.push_back('\0');
            pem.shrink_to_fit();
            return true;
        }
    }
    pem.clear();
    return false;
}

std::vector<unsigned char> LoadPublicKey() {
    std::vector<unsigned char> pem;
    // The result can be ignored because a failure leaves pem empty.
    DecompressPublicKey(kCatalogPublicKeyGz, kCatalogPublicKeyGzSize, pem);
    return pem;
}

SignatureCheck VerifyCatalogSignature(const wxString& dataPath, const wxString& signaturePath) {
    return VerifyCatalogSignature(dataPath, signaturePath, kCatalogPublicKeyGz,
                                  kCatalogPublicKeyGzSize);
}

SignatureCheck VerifyCatalogSignature(const wxString& dataPath, const wxString& signaturePath,
                                      const unsigned char* gzKey, size_t gzKeySize) {
    std::vector<unsigned char> sig;
    const SignatureCheck read = ReadSignature(signaturePath, sig);
    if (read != SignatureCheck::Valid) return read;

    const mbedtls_md_info_t* sha256 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    unsigned char hash[32];
    // mbedtls_md_file writes as many bytes as the digest has, so the size must match hash first. A
    // library built without SHA-256 gives null and is reported as DataUnreadable.
    if (sha256 == nullptr || mbedtls_md_get_size(sha256) != sizeof hash ||
        mbedtls_md_file(sha256, dataPath.fn_str(), hash) != 0)
        return SignatureCheck::DataUnreadable;

    std::vector<unsigned char> pem;
    PkContext key;
    // A key of another type, such as an elliptic curve one, may parse as well, so the type is
    // tested separately.
    if (!DecompressPublicKey(gzKey, gzKeySize, pem) ||
        mbedtls_pk_parse_public_key(&key.pk, pem.data(), pem.size()) != 0 ||
        mbedtls_pk_get_type(&key.pk) != MBEDTLS_PK_RSA)
        return SignatureCheck::KeyUnusable;

    // The signature file holds the signature and nothing else.
    if (sig.size() != mbedtls_pk_get_len(&key.pk)) return SignatureCheck::Mismatch;
    if (mbedtls_pk_verify(&key.pk, MBEDTLS_MD_SHA256, hash, sizeof hash, sig.data(), sig.size()) != 0)
        return SignatureCheck::Mismatch;
    return SignatureCheck::Valid;
}
