// Catalog signatures against keys made here, and the key built into the program.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <string>

#include "catalog/signature.h"
#include "unit/catalog/catalog_files.h"

namespace {

// Each test gets its own folder with a freshly signed devices.jz, while the two private keys are
// static and shared. Tests may therefore damage the files freely, but must not change the keys.
class Signature : public ::testing::Test {
protected:
    // Key generation is slow: one signing key and one stranger for the suite.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(GenerateSigningKey(2048, privatePem_, error)) << error;
        ASSERT_TRUE(GenerateSigningKey(2048, otherPem_, error)) << error;
    }

    static Bytes GzPublic(const std::string& privatePem) {
        std::string pub, error;
        EXPECT_TRUE(PublicKeyPem(privatePem, pub, error)) << error;
        return GzipCompress(ToBytes(pub));
    }

    void SetUp() override {
        data_ = Write(dir_, "devices.jz", GzipCompress(ToBytes(R"({"catalog":[]})")));
        std::string error;
        // The signature covers the compressed bytes as they lie on disk, not the JSON inside them.
        ASSERT_TRUE(SignFile(privatePem_, dir_.File("devices.jz"), signature_, error)) << error;
        // An RSA signature is as long as the modulus: 2048 bits / 8 = 256 bytes.
        ASSERT_EQ(256u, signature_.size());
        sign_ = Write(dir_, "devices.sign", signature_);
        key_ = GzPublic(privatePem_);
    }

    // data_ and sign_ are paths, so a test that rewrites a file under the same name changes what
    // the next call checks. Only the key is passed from memory.
    SignatureCheck Verify(const Bytes& key) const {
        return VerifyCatalogSignature(data_, sign_, key.data(), key.size());
    }
    SignatureCheck Verify() const { return Verify(key_); }

    static std::string privatePem_, otherPem_;
    TempDir dir_;
    wxString data_, sign_;
    Bytes signature_, key_;
};

std::string Signature::privatePem_;
std::string Signature::otherPem_;

TEST_F(Signature, GoodSignaturePasses) { EXPECT_EQ(SignatureCheck::Valid, Verify()); }

TEST_F(Signature, AlteredDataOrSignatureFails) {
    Bytes data;
    ASSERT_TRUE(ReadWholeFile(dir_.File("devices.jz"), data));
    data[4] ^= 0x01;  // the gzip time field: same JSON once decompressed
    Write(dir_, "devices.jz", data);
    EXPECT_EQ(SignatureCheck::Mismatch, Verify());
    // A second XOR with the same bit restores the byte. The Valid result that follows shows that
    // this one bit caused the mismatch.
    data[4] ^= 0x01;
    Write(dir_, "devices.jz", data);
    ASSERT_EQ(SignatureCheck::Valid, Verify());

    Bytes sig = signature_;
    sig[100] ^= 0x80;
    Write(dir_, "devices.sign", sig);
    EXPECT_EQ(SignatureCheck::Mismatch, Verify());
}

TEST_F(Signature, SignatureFileMustHoldExactlyTheSignature) {
    // One byte too many, one too few and an empty file are all readable, so they must give
    // Mismatch and not SignatureUnreadable.
    Bytes longer = signature_;
    longer.push_back(0);
    Write(dir_, "devices.sign", longer);
    EXPECT_EQ(SignatureCheck::Mismatch, Verify());
    Write(dir_, "devices.sign", Bytes(signature_.begin(), signature_.end() - 1));
    EXPECT_EQ(SignatureCheck::Mismatch, Verify());
    Write(dir_, "devices.sign", {});
    EXPECT_EQ(SignatureCheck::Mismatch, Verify());

    // Oversized files are refused before they are read.
    Write(dir_, "devices.sign", signature_);
    // truncate also lengthens a file, filling it with zero bytes. One byte over the limit gives
    // SignatureTooLarge; exactly at the limit the file is still read and fails as a Mismatch, so
    // the limit is inclusive.
    ASSERT_EQ(0, truncate(dir_.File("devices.sign").c_str(), kMaxSignatureFileSize + 1));
    EXPECT_EQ(SignatureCheck::SignatureTooLarge, Verify());
    ASSERT_EQ(0, truncate(dir_.File("devices.sign").c_str(), kMaxSignatureFileSize));
    EXPECT_EQ(SignatureCheck::Mismatch, Verify());
}

TEST_F(Signature, MissingFilesAndUnusableKeysFail) {
    // Each call names one missing file and leaves the other intact, so the status must tell which
    // of the two could not be read.
    EXPECT_EQ(SignatureCheck::SignatureUnreadable,
              VerifyCatalogSignature(data_, dir_.WxFile("none.sign"), key_.data(), key_.size()));
    EXPECT_EQ(SignatureCheck::DataUnreadable,
              VerifyCatalogSignature(dir_.WxFile("none.jz"), sign_, key_.data(), key_.size()));
    // A well-formed key from another pair is usable and simply does not match, unlike the broken
    // keys below.
    EXPECT_EQ(SignatureCheck::Mismatch, Verify(GzPublic(otherPem_)));

    std::string pub, error;
    ASSERT_TRUE(PublicKeyPem(privatePem_, pub, error));
    // The last four bytes of a gzip stream are its length field. The compressed data is still
    // whole here, so only a check that the stream really ended can refuse it.
    const Bytes truncatedGz(key_.begin(), key_.end() - 4);
    const Bytes brokenPem = GzipCompress(ToBytes(pub.substr(0, pub.size() / 2)));
    // In order: no key, PEM text without compression, a cut gzip stream, and intact gzip around
    // half a PEM.
    for (const Bytes& bad : {Bytes{}, ToBytes(pub), truncatedGz, brokenPem})
        EXPECT_EQ(SignatureCheck::KeyUnusable, Verify(bad));
}

TEST_F(Signature, KeyInZlibFramingIsAccepted) {
    std::string pub, error;
    ASSERT_TRUE(PublicKeyPem(privatePem_, pub, error)) << error;
    // compress2 reads size as the room available and writes back the length used. Without the
    // resize below, the unused tail of the buffer would be passed on as part of the key.
    uLongf size = compressBound(pub.size());
    Bytes zlibKey(size);
    ASSERT_EQ(Z_OK, compress2(zlibKey.data(), &size, reinterpret_cast<const Bytef*>(pub.data()),
                              pub.size(), 9));
    zlibKey.resize(size);
    EXPECT_EQ(SignatureCheck::Valid, Verify(zlibKey));
}

TEST(BuiltInKey, IsAPublicKeyThatVerifiesTheBuiltCatalog) {
    const Bytes pem = LoadPublicKey();
    ASSERT_FALSE(pem.empty());
    // The loaded PEM ends with a zero byte, which is left out of the text compared below.
    EXPECT_EQ(0, pem.back());
    const std::string text(pem.begin(), pem.end() - 1);
    EXPECT_EQ(0u, text.find("-----BEGIN PUBLIC KEY-----\n")) << text;
    EXPECT_EQ(text.npos, text.find("PRIVATE"));

    const auto bin = [](const std::string& name) {
        return wxString::FromUTF8(KELVORRO_BIN_DIR "/" + name);
    };
    for (const std::string doc : {"devices", "caps"})
        EXPECT_EQ(SignatureCheck::Valid, VerifyCatalogSignature(bin(doc + ".jz"), bin(doc + ".sign")))
            << doc;
    // Both signatures passed with their own files just above, so this failure shows that a
    // signature is tied to its data and not just to the key.
    EXPECT_EQ(SignatureCheck::Mismatch, VerifyCatalogSignature(bin("devices.jz"), bin("caps.sign")));
}

}  // namespace
