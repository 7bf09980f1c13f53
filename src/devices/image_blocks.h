#pragma once
// A printer memory read block by block over the request table: the head
// first, so the unique number is known before the bulk of the read, then
// the rest; progress counts the bytes held.
#include "fm_blob.h"
#include "klv_read.h"

class ImageBlocks : public TableClient {
public:
    ImageBlocks(FMBlob& image, uint32_t firstAddress, size_t blockSize)
        : image(image), firstAddress(firstAddress), blockSize(blockSize) {}

    int Progress(size_t remaining) const override;
    size_t BlockSize() const { return blockSize; }
    uint32_t FirstAddress() const { return firstAddress; }
    const FMBlob& Image() const { return image; }

protected:
    ~ImageBlocks() = default;
    // The block at device address `address` from its hexadecimal digits;
    // false (nothing stored) when there are not two digits per byte.
    bool Keep(uint32_t address, const char* hex, size_t digits);

    FMBlob& image;

private:
    uint32_t firstAddress;
    size_t blockSize;
    size_t held = 0;
};

// The whole image: head, the worker's unique-number check, the rest.
void ReadImageBlocks(WorkerContext& worker, const KlvLink& link, const LinkLimits& limits,
                     ImageBlocks& blocks);
