#include "image_blocks.h"

#include "device_answers.h"

#include "core/ui_text.h"
#include "fiscal/fm_solvar_ev.h"

#include <algorithm>
#include <cstring>

namespace {

size_t RoundUp(size_t n, size_t blockSize) { return (n + blockSize - 1) / blockSize * blockSize; }

std::vector<size_t> Offsets(const HeldImage& held, size_t from, size_t to, bool skipHeld) {
    std::vector<size_t> offsets;
    for (size_t offset = from; offset < to; offset += held.BlockSize())
        if (!skipHeld || !held.Has(offset)) offsets.push_back(offset);
    return offsets;
}

// The earlier read's blocks in [0, end) equal what was read now, where it held them.
bool SameAsBefore(const HeldImage& now, const std::string& body, size_t end) {
    const size_t blocks = now.Image().size() / now.BlockSize();
    const uint8_t* before = reinterpret_cast<const uint8_t*>(body.data()) + blocks;
    for (size_t offset = 0; offset < end; offset += now.BlockSize()) {
        if (body[offset / now.BlockSize()] &&
            std::memcmp(before + offset, now.Image().data() + offset, now.BlockSize()) != 0)
            return false;
    }
    return true;
}

}  // namespace

void HeldImage::Start(size_t size) {
    blockSize = size;
    held.assign(image.size() / blockSize, 0);
}

bool HeldImage::Keep(size_t offset, const char* hex, size_t digits) {
    if (digits != 2 * blockSize || offset % blockSize != 0 || offset + blockSize > image.size())
        return false;
    StoreHexPairs(hex, image.data() + offset, blockSize);
    held[offset / blockSize] = 1;
    return true;
}

int HeldImage::Percent() const {
    if (held.empty()) return 0;
    const size_t count = static_cast<size_t>(std::count(held.begin(), held.end(), 1));
    return static_cast<int>(count * 100 / held.size());
}

std::string HeldImage::Body() const {
    std::string body(held.begin(), held.end());
    body.append(reinterpret_cast<const char*>(image.data()), image.size());
    return body;
}

bool HeldImage::TakeFrom(const std::string& body, size_t from) {
    const size_t blocks = held.size();
    if (body.size() != blocks + image.size()) return false;
    const uint8_t* before = reinterpret_cast<const uint8_t*>(body.data()) + blocks;
    for (size_t offset = from; offset < image.size(); offset += blockSize) {
        if (body[offset / blockSize] != 1 || held[offset / blockSize]) continue;
        std::memcpy(image.data() + offset, before + offset, blockSize);
        held[offset / blockSize] = 1;
    }
    return true;
}

size_t ResumeCheckEnd(const std::string& body, size_t imageSize, size_t blockSize) {
    const size_t blocks = imageSize / blockSize;
    const uint8_t* image = reinterpret_cast<const uint8_t*>(body.data()) + blocks;
    size_t at = FM_SolvarEV::kIndexBase;
    const size_t entry = FM_SolvarEV::kIndexEntrySize;
    // The first free entry is where the next record's entry goes.
    while (at + entry <= static_cast<size_t>(FM_SolvarEV::kIndexLimit) && at + entry <= imageSize &&
           body[at / blockSize] == 1 && body[(at + entry - 1) / blockSize] == 1 &&
           std::count(image + at, image + at + entry, 0xFF) != static_cast<long>(entry))
        at += entry;
    return std::min(RoundUp(at + entry, blockSize), imageSize);
}

void ReadPrinterImage(WorkerContext& worker, HeldImage& held, const FetchBlocks& fetch) {
    const size_t size = held.Image().size();
    const size_t head = std::min(RoundUp(FM_SolvarEV::kHeadBytes, held.BlockSize()), size);
    if (!fetch(Offsets(held, 0, head, false))) return;
    if (!worker.Identified(FM_SolvarEV::UniqueNumberInHead(held.Image().data(), head))) return;
    PartialRead before;
    if (worker.ResumeFrom(size, before)) {
        if (before.body.size() != size / held.BlockSize() + size) {
            worker.Note(TR("Pominięto uszkodzony lub obcy plik przerwanego odczytu."));
        } else {
            const size_t checkEnd = std::max(head, ResumeCheckEnd(before.body, size, held.BlockSize()));
            if (!fetch(Offsets(held, head, checkEnd, false))) return;
            if (SameAsBefore(held, before.body, checkEnd)) {
                held.TakeFrom(before.body, checkEnd);
                worker.SetProgress(held.Percent());
            } else {
                worker.Note(TR("Pamięć urządzenia zmieniła się od przerwanego odczytu; odczyt od początku."));
            }
        }
    }
    fetch(Offsets(held, head, size, true));
}
