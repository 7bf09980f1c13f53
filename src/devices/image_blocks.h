#pragma once
// A printer memory read block by block: the head first, so the unique number
// is known before the bulk of the read, then (when an interrupted read is
// continued and its index proves the memory unchanged) only the blocks it
// lacks. Progress and the partial read count the blocks held.
#include "base_device.h"
#include "fm_blob.h"

#include <functional>
#include <string>
#include <utility>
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
    // Bytes of the blocks held.
    size_t HeldBytes() const;
    size_t BlockSize() const { return blockSize; }
    const FMBlob& Image() const { return image; }
    // The flags, then the image: what a partial read keeps.
    std::string Body() const;
    // A continued read: the blocks of an earlier read's body from `from` on,
    // except those that meet one of `fresh` (image offsets [begin, end));
    // false when the body does not fit this image.
    bool TakeFrom(const std::string& body, size_t from, const std::vector<std::pair<size_t, size_t>>& fresh);

    // A start from an earlier complete read: its bytes, nothing held yet.
    void Seed(const FMBlob& earlier);
    // Every block held: the earlier read's bytes are proved where not read.
    void HoldAll();
    // The blocks not read now erased again, as a new read starts.
    void EraseUnheld();

private:
    FMBlob& image;
    std::vector<uint8_t> held;  // one flag per block
    size_t blockSize = 1;
};

// Image offsets in ascending order; false when the read failed or was cancelled.
using FetchBlocks = std::function<bool(const std::vector<size_t>& offsets)>;

// flags: the device's, for where its side tables lie.
void ReadPrinterImage(WorkerContext& worker, HeldImage& held, uint32_t flags, const FetchBlocks& fetch);

// The end of the index area, rounded up to whole blocks.
size_t IndexAreaEnd(size_t imageSize, size_t blockSize);
// Whether an earlier read's body shows the memory the device has now, whose
// head and index were read again in [0, readAgainEnd): the body held every
// block up to the one that ends the first free index entry (as the device
// has it now), and every block it held there reads the same. A held block
// after a gap is no exception. The device writes its index in order, so
// entries past a free one that is still free are unwritten. Exposed for its
// tests.
bool IndexUnchanged(const HeldImage& now, const std::string& body, size_t readAgainEnd);
