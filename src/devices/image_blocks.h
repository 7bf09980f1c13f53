#pragma once
// A printer memory read block by block: the head first, so the unique number
// is known before the bulk of the read, then (when an interrupted read is
// continued and its index area still reads the same) only the blocks it
// lacks. Progress and the partial read count the blocks held.
#include "base_device.h"
#include "fm_blob.h"

#include <functional>
#include <string>
#include <vector>

class HeldImage {
public:
    explicit HeldImage(FMBlob& image) : image(image) {}
    // A new read of the image in blocks of blockSize: nothing held.
    void Start(size_t size);

    // The block at image offset `offset` from its hexadecimal digits; false
    // (nothing stored) when there are not two digits per byte.
    bool Keep(size_t offset, const char* hex, size_t digits);
    bool Has(size_t offset) const { return held[offset / blockSize] != 0; }
    int Percent() const;
    size_t BlockSize() const { return blockSize; }
    const FMBlob& Image() const { return image; }
    // The flags, then the image: what a partial read keeps.
    std::string Body() const;
    // A continued read: the blocks of an earlier read's body from `from` on;
    // false when the body does not fit this image.
    bool TakeFrom(const std::string& body, size_t from);

private:
    FMBlob& image;
    std::vector<uint8_t> held;  // one flag per block
    size_t blockSize = 1;
};

// Image offsets in ascending order; false when the read failed or was cancelled.
using FetchBlocks = std::function<bool(const std::vector<size_t>& offsets)>;

void ReadPrinterImage(WorkerContext& worker, HeldImage& held, const FetchBlocks& fetch);

// The part of an earlier read's image to read again and compare before the
// rest is trusted: the head and the index up to its first free entry,
// rounded up to whole blocks. Exposed for its tests.
size_t ResumeCheckEnd(const std::string& body, size_t imageSize, size_t blockSize);
