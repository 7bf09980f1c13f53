#include "image_blocks.h"

#include "fiscal/fm_solvar_ev.h"

#include <algorithm>

namespace {

// Entries for the blocks of image offsets [from, to).
std::list<PendingEntry> BlockTable(const ImageBlocks& blocks, size_t from, size_t to) {
    std::list<PendingEntry> table;
    for (size_t offset = from; offset < to; offset += blocks.BlockSize()) {
        PendingEntry e;
        e.key = blocks.FirstAddress() + static_cast<uint32_t>(offset);
        table.push_back(e);
    }
    return table;
}

// The head rounded up to whole blocks.
size_t HeadBytes(size_t blockSize) {
    const size_t head = static_cast<size_t>(FM_SolvarEV::kHeadBytes);
    return (head + blockSize - 1) / blockSize * blockSize;
}

}  // namespace

int ImageBlocks::Progress(size_t) const {
    return image.size() ? static_cast<int>(static_cast<uint64_t>(held) * 100 / image.size()) : 100;
}

bool ImageBlocks::Keep(uint32_t address, const char* hex, size_t digits) {
    if (digits != 2 * blockSize || address < firstAddress ||
        address - firstAddress + blockSize > image.size())
        return false;
    StoreHexPairs(hex, image.data() + (address - firstAddress), blockSize);
    held += blockSize;
    return true;
}

void ReadImageBlocks(WorkerContext& worker, const KlvLink& link, const LinkLimits& limits,
                     ImageBlocks& blocks) {
    const size_t head = std::min(HeadBytes(blocks.BlockSize()), blocks.Image().size());
    std::list<PendingEntry> table = BlockTable(blocks, 0, head);
    RunRequestTable(worker, link, table, limits, blocks);
    if (worker.Failed() || !table.empty()) return;
    if (!worker.Identified(FM_SolvarEV::UniqueNumberInHead(blocks.Image().data(), head))) return;
    table = BlockTable(blocks, head, blocks.Image().size());
    RunRequestTable(worker, link, table, limits, blocks);
}
