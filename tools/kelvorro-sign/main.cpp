// kelvorro-sign: makes the catalog signing key, packs catalog JSON into .jz
// files, signs them and emits the public key for the program's build.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/json_text.h"
#include "catalog/signing.h"

namespace {

// Runs one subcommand per call and reports through the exit status: 0 for success, 1 for a failed
// step, 2 for wrong usage. The subcommands meet only through files: keygen writes the private key
// that pubkey and sign read, and pack writes a compressed catalog that sign can take as its input.
// A signature covers the bytes of the file it was made for, so packing has to come before signing,
// and changed contents need a new signature.
const char kUsage[] =
    "usage:\n"
    "  kelvorro-sign keygen [--keep] KEY.pem    make a new RSA-2048 private key\n"
    "                                           (--keep: an existing key is fine)\n"
    "  kelvorro-sign pubkey KEY.pem OUT.cpp     write the gzip-compressed public key as C++\n"
    "  kelvorro-sign pack IN.json OUT.jz        check the JSON and gzip it reproducibly\n"
    "  kelvorro-sign sign KEY.pem FILE OUT.sign sign FILE (SHA-256, RSA PKCS#1 v1.5)\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "kelvorro-sign: %s\n", message.c_str());
    return 1;
}

// Copies the bytes without checking that they are a key; that is left to the calls that use the
// text.
bool ReadKey(const std::string& path, std::string& pem) {
    Bytes data;
    if (!ReadWholeFile(path, data)) return false;
    pem.assign(data.begin(), data.end());
    return true;
}

// An existing key is never replaced; with keep it counts as success, so
// concurrent builds in one folder agree on whichever key came first.
int KeyGen(const std::string& keyPath, bool keep) {
    struct stat st;
    const auto exists = [&] { return stat(keyPath.c_str(), &st) == 0; };
    if (exists()) return keep ? 0 : Fail(keyPath + " exists; not replacing a signing key");
    std::string pem, error;
    if (!GenerateSigningKey(2048, pem, error)) return Fail(error);
    // Another build may create the file after the check above. If this write fails and the file is
    // now there, keep returns 0 and the key generated here is dropped; without keep it is an
    // error.
    if (!WriteWholeFile(keyPath, Bytes(pem.begin(), pem.end()), WriteMode::NewPrivate))
        return keep && exists() ? 0 : Fail("cannot write " + keyPath);
    return 0;
}

int PubKey(const std::string& keyPath, const std::string& outPath) {
    std::string pem, pub, error;
    if (!ReadKey(keyPath, pem)) return Fail("cannot read " + keyPath);
    if (!PublicKeyPem(pem, pub, error)) return Fail(keyPath + ": " + error);
    const Bytes gz = GzipCompress(Bytes(pub.begin(), pub.end()));
    const std::string source = PublicKeySource(gz);
    // Gzip output has a header even for empty input, so an empty result means the compression
    // failed, and testing it first keeps a useless source file from being written.
    if (gz.empty() || !WriteWholeFile(outPath, Bytes(source.begin(), source.end())))
        return Fail("cannot write " + outPath);
    return 0;
}

int Pack(const std::string& inPath, const std::string& outPath) {
    Bytes json;
    if (!ReadWholeFile(inPath, json)) return Fail("cannot read " + inPath);
    rapidjson::Document doc;
    if (!ParseJsonObject(reinterpret_cast<const char*>(json.data()), json.size(), doc))
        return Fail(inPath + ": not a JSON object (error at offset " +
                    std::to_string(doc.GetErrorOffset()) + ")");
    // The bytes are compressed as read; the parsed document serves only for the check, so
    // formatting and key order stay as in the input.
    const Bytes gz = GzipCompress(json);
    if (gz.empty() || !WriteWholeFile(outPath, gz)) return Fail("cannot write " + outPath);
    return 0;
}

int Sign(const std::string& keyPath, const std::string& dataPath, const std::string& outPath) {
    std::string pem, error;
    if (!ReadKey(keyPath, pem)) return Fail("cannot read " + keyPath);
    Bytes signature;
    // The output file is written only once signing has succeeded, so a failure here leaves an
    // earlier signature in place.
    if (!SignFile(pem, dataPath, signature, error)) return Fail(error);
    if (!WriteWholeFile(outPath, signature)) return Fail("cannot write " + outPath);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "keygen" && argc == 3) return KeyGen(argv[2], false);
    if (cmd == "keygen" && argc == 4 && std::strcmp(argv[2], "--keep") == 0) return KeyGen(argv[3], true);
    if (cmd == "pubkey" && argc == 4) return PubKey(argv[2], argv[3]);
    if (cmd == "pack" && argc == 4) return Pack(argv[2], argv[3]);
    if (cmd == "sign" && argc == 5) return Sign(argv[2], argv[3], argv[4]);
    // A known command with the wrong number of arguments also ends here, since each branch above
    // tests the exact count.
    std::fputs(kUsage, stderr);
    return 2;
}
