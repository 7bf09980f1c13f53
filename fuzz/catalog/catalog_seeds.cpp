// Seeds for fuzz_catalog: the shipped catalog sources in both input forms.
#include <cstdio>
#include <string>

#include "catalog/signing.h"

// The corpus folder is the last argument.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string corpus = argv[argc - 1];
    int n = 0;
    for (const char* doc : {"devices", "caps"}) {
        Bytes json;
        if (!ReadWholeFile(std::string(KELVORRO_CATALOG_SOURCES "/") + doc + ".json", json)) return 1;
        Bytes compressed = json;
        compressed.insert(compressed.begin(), 1);  // form byte: compress the rest
        Bytes raw = GzipCompress(json);
        raw.insert(raw.begin(), 0);  // form byte: file bytes as given
        for (const Bytes& seed : {compressed, raw})
            if (!WriteWholeFile(corpus + "/seed" + std::to_string(n++), seed)) return 1;
    }
    return 0;
}
