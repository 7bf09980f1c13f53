/*
 * Reads a printer memory in blocks while HeldImage keeps one flag per block saying whether its
 * bytes count as read. ReadPrinterImage fetches the head, has the worker accept the unique number,
 * and then tries to save work from an interrupted read or, failing that, an earlier complete one.
 * Bytes taken from either count as held only after the index, read again from the device, has been
 * checked against them. Whatever is still not held is fetched at the end, so a rejected shortcut
 * turns into an ordinary full read.
 */
#include "image_blocks.h"

#include "device_answers.h"

#include "incremental_plan.h"

#include "core/ui_text.h"
#include "fiscal/fm_solvar_ev.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// Integer division drops the remainder: 2049 in blocks of 512 gives 2560 / 512 = 5 blocks, so
// 2560, while 2048 stays 2048.
size_t RoundUp(size_t n, size_t blockSize) { return (n + blockSize - 1) / blockSize * blockSize; }

// Steps by whole blocks from `from`, which therefore has to be a block boundary; the result is
// ascending, as FetchBlocks expects.
std::vector<size_t> Offsets(const HeldImage& held, size_t from, size_t to, bool skipHeld) {
    std::vector<size_t> offsets;
    for (size_t offset = from; offset < to; offset += held.BlockSize())
        if (!skipHeld || !held.Has(offset)) offsets.push_back(offset);
    return offsets;
}

// The earlier read's daily reports, and how many of them lie wholly in blocks
// read again: below readEnd, or re-read or sampled by the plan.
std::pair<int, int> DailyReportsReadAgain(const FMBlob& earlier, uint32_t flags, size_t block,
                                          size_t readEnd, const PrinterPlan& plan) {
    const FM_SolvarEV fm(earlier.data(), earlier.size(), flags);
    std::vector<size_t> again = plan.readAgain;
    again.insert(again.end(), plan.samples.begin(), plan.samples.end());
    // binary_search below needs the two lists merged in order.
    std::sort(again.begin(), again.end());
    auto readAgain = [&](size_t b) { return b < readEnd || std::binary_search(again.begin(), again.end(), b); };
    int held = 0, checked = 0;
    FMIndexEntry e;
    for (int i = 0; fm.ReadIndexEntry(i, e); ++i) {
        if (e.kind != KIND_DAILY_REPORT) continue;
        ++held;
        DailyReportRecord r;
        int32_t length = 0;
        // A report that cannot be decoded still counts as held but never as checked, so the
        // sampled share is not overstated.
        if (e.dataOffset < 0 || !fm.DecodeStoredDaily(e.dataOffset, r, length) || length <= 0) continue;
        bool all = true;
        // Starts at the block holding the first byte: data at 1000 of length 300 in blocks of 256
        // touches 768, 1024 and 1280, and all three must have been read again.
        for (size_t b = static_cast<size_t>(e.dataOffset) / block * block;
             all && b < static_cast<size_t>(e.dataOffset + length); b += block)
            all = readAgain(b);
        checked += all;
    }
    return {checked, held};
}

}  // namespace

// The image must already have its final size and the block size must not be zero: the number of
// flags is fixed here.
void HeldImage::Start(size_t size) {
    blockSize = size;
    held.assign(image.size() / blockSize, 0);
}

bool HeldImage::Keep(size_t offset, const char* hex, size_t digits) {
    // An offset off the block grid or a block running past the image is refused too, before
    // anything is written.
    if (digits != 2 * blockSize || offset % blockSize != 0 || offset + blockSize > image.size())
        return false;
    StoreHexPairs(hex, image.data() + offset, blockSize);
    held[offset / blockSize] = 1;
    return true;
}

size_t HeldImage::HeldBytes() const {
    return static_cast<size_t>(std::count(held.begin(), held.end(), 1)) * blockSize;
}

// Rounds down, so 999 blocks of 1000 give 99 and 100 appears only when every block is held.
int HeldImage::Percent() const {
    if (held.empty()) return 0;
    const size_t count = static_cast<size_t>(std::count(held.begin(), held.end(), 1));
    return static_cast<int>(count * 100 / held.size());
}

// One byte of 0 or 1 per block comes before the image: 4 blocks of 256 make 4 + 1024 = 1028 bytes.
// TakeFrom and IndexUnchanged check this length before they index into a body.
std::string HeldImage::Body() const {
    std::string body(held.begin(), held.end());
    body.append(reinterpret_cast<const char*>(image.data()), image.size());
    return body;
}

bool HeldImage::TakeFrom(const std::string& body, size_t from,
                         const std::vector<std::pair<size_t, size_t>>& fresh) {
    const size_t blocks = held.size();
    if (body.size() != blocks + image.size()) return false;
    const uint8_t* before = reinterpret_cast<const uint8_t*>(body.data()) + blocks;
    for (size_t offset = from; offset < image.size(); offset += blockSize) {
        // A block already read from the device is never overwritten by older bytes.
        if (body[offset / blockSize] != 1 || held[offset / blockSize]) continue;
        const bool readAgain = std::any_of(fresh.begin(), fresh.end(), [&](const std::pair<size_t, size_t>& span) {
            // Half-open ranges overlap when each begins before the other ends: block [512, 768)
            // meets span [700, 900) but not [768, 900).
            return offset < span.second && span.first < offset + blockSize;
        });
        if (readAgain) continue;
        std::memcpy(image.data() + offset, before + offset, blockSize);
        held[offset / blockSize] = 1;
    }
    return true;
}

// The flags stay clear, so seeded bytes count neither as progress nor as held. An image of another
// size is ignored.
void HeldImage::Seed(const FMBlob& earlier) {
    if (earlier.size() == image.size()) std::memcpy(image.data(), earlier.data(), image.size());
}

void HeldImage::HoldAll() {
    std::fill(held.begin(), held.end(), 1);
}

// 0xFF is also what marks a free index entry, so seeded bytes that were not proved leave no trace
// of records.
void HeldImage::EraseUnheld() {
    for (size_t b = 0; b < held.size(); ++b)
        if (!held[b]) std::memset(image.data() + b * blockSize, 0xFF, blockSize);
}

// Capped at the image size for a memory smaller than the index area.
size_t IndexAreaEnd(size_t imageSize, size_t blockSize) {
    return std::min(RoundUp(FM_SolvarEV::kIndexLimit, blockSize), imageSize);
}

namespace {

// Past the first free index entry of `image`, when it ends before `limit`; else 0.
size_t FirstFreeEntryEnd(const uint8_t* image, size_t limit) {
    const size_t entry = FM_SolvarEV::kIndexEntrySize;
    for (size_t at = FM_SolvarEV::kIndexBase;
         at + entry <= static_cast<size_t>(FM_SolvarEV::kIndexLimit) && at + entry <= limit; at += entry) {
        // Free means that every byte of the entry is 0xFF. A found end is always above zero, which
        // leaves 0 to mean none.
        if (std::count(image + at, image + at + entry, 0xFF) == static_cast<long>(entry)) return at + entry;
    }
    return 0;
}

// The head and the index read again, a few blocks at a time, up to the
// block that ends the first free entry; where that read ended, 0 when it failed.
size_t ReadIndexAgain(HeldImage& held, size_t head, const FetchBlocks& fetch) {
    constexpr size_t kStepBytes = 2048;
    const size_t end = std::max(head, IndexAreaEnd(held.Image().size(), held.BlockSize()));
    size_t done = head;
    while (done < end) {
        // The step is a whole number of blocks: 2048 bytes for blocks of 256, 3000 for blocks of
        // 1000.
        const size_t next = std::min(done + RoundUp(kStepBytes, held.BlockSize()), end);
        if (!fetch(Offsets(held, done, next, false))) return 0;
        done = next;
        if (FirstFreeEntryEnd(held.Image().data(), done)) break;
    }
    return done;
}

// A start from the earlier complete read: the head and index read again,
// then what the new records can have written and a sample of the rest. True
// when the rest is proved and held; false, nothing but what was read held,
// for a full read (or when the read failed).
bool ReadOnFromEarlier(WorkerContext& worker, HeldImage& held, uint32_t flags, size_t head,
                       const FMBlob& earlier, const FetchBlocks& fetch) {
    const size_t size = held.Image().size();
    const size_t block = held.BlockSize();
    // Seeded before any further fetch, so that blocks read from the device replace the earlier
    // bytes and the rest can be compared as one image.
    held.Seed(earlier);
    const size_t checked = ReadIndexAgain(held, head, fetch);
    if (checked) {
        const uint32_t seed = std::random_device()();
        const PrinterPlan plan = PlanPrinterIncrement(earlier.data(), held.Image().data(), size,
                                                      block, flags, checked, seed);
        if (plan.ok) {
            const size_t fetched = checked / block + plan.readAgain.size() + plan.samples.size();
            // The share not fetched: of 1000 blocks, with 100 in the head and index, 20 to read
            // again and 30 samples, 850 are kept, which is 85 percent.
            worker.KeptFromEarlier(
                static_cast<int>((size / block - fetched) * 100 / (size / block)));
            std::vector<size_t> offsets = plan.readAgain;
            offsets.insert(offsets.end(), plan.samples.begin(), plan.samples.end());
            std::sort(offsets.begin(), offsets.end());
            if (!fetch(offsets)) return false;
            if (PrinterIncrementHolds(earlier.data(), held.Image().data(), size, block, flags,
                                      plan)) {
                const std::pair<int, int> past = DailyReportsReadAgain(earlier, flags, block, checked, plan);
                worker.PastSampled(past.first, past.second);
                // Only after PrinterIncrementHolds agreed, since this marks blocks as held that
                // were not read this time.
                held.HoldAll();
                worker.SetProgress(held.Percent());
                return true;
            }
        }
    }
    // Reached when the index read failed, no plan was possible or the comparison did not hold.
    // Blocks really read stay held, and the note is left out after a failure because that proves
    // no difference.
    held.EraseUnheld();
    worker.KeptFromEarlier(-1);
    if (!worker.Failed())
        worker.Note(TR("Pamięć urządzenia różni się od poprzedniego odczytu; pełny odczyt."));
    return false;
}

}  // namespace

bool IndexUnchanged(const HeldImage& now, const std::string& body, size_t readAgainEnd) {
    const size_t size = now.Image().size();
    const size_t block = now.BlockSize();
    const size_t blocks = size / block;
    if (body.size() != blocks + size || readAgainEnd > size) return false;
    const uint8_t* image = now.Image().data();
    const uint8_t* before = reinterpret_cast<const uint8_t*>(body.data()) + blocks;
    // Up to the first free entry as the device has it now; a full index to the end read.
    const size_t free = FirstFreeEntryEnd(image, readAgainEnd);
    // With blocks of 256 and a free entry ending at 1000, blocks below 1024 must have been held.
    // Later ones may be missing, but any that was held must still match.
    const size_t mustHold = free ? std::min(RoundUp(free, block), readAgainEnd) : readAgainEnd;
    for (size_t offset = 0; offset < readAgainEnd; offset += block) {
        const bool wasHeld = body[offset / block] == 1;
        if (!wasHeld && offset < mustHold) return false;
        if (wasHeld && std::memcmp(before + offset, image + offset, block) != 0) return false;
    }
    return true;
}

void ReadPrinterImage(WorkerContext& worker, HeldImage& held, uint32_t flags, const FetchBlocks& fetch) {
    const size_t size = held.Image().size();
    const size_t head = std::min(RoundUp(FM_SolvarEV::kHeadBytes, held.BlockSize()), size);
    if (!fetch(Offsets(held, 0, head, false))) return;
    // Comes before ResumeFrom and EarlierImage, so nothing older is considered until the worker
    // has accepted this device's number.
    if (!worker.Identified(FM_SolvarEV::UniqueNumberInHead(held.Image().data(), head))) return;
    PartialRead before;
    const bool resumed = worker.ResumeFrom(size, before);
    if (!resumed && worker.EarlierImage()) {
        // False without a failure falls through to the last fetch, which then reads the remaining
        // blocks.
        if (ReadOnFromEarlier(worker, held, flags, head, *worker.EarlierImage(), fetch) ||
            worker.Failed())
            return;
    } else if (resumed) {
        if (before.body.size() != size / held.BlockSize() + size) {
            worker.Note(TR("Pominięto uszkodzony lub obcy plik przerwanego odczytu."));
        } else {
            // The index is read again up to its first free entry; the side
            // tables, which the device writes without a new index entry, are
            // never taken over.
            const size_t checked = ReadIndexAgain(held, head, fetch);
            if (!checked) return;
            if (IndexUnchanged(held, before.body, checked)) {
                std::vector<std::pair<size_t, size_t>> fresh;
                for (const FM_SolvarEV::Span& s : FM_SolvarEV::SideTableSpans(flags))
                    fresh.emplace_back(static_cast<size_t>(s.begin), static_cast<size_t>(s.end));
                // Starts at `checked` because everything below it has just been read from the
                // device.
                held.TakeFrom(before.body, checked, fresh);
                worker.SetProgress(held.Percent());
            } else {
                worker.Note(TR("Pamięć urządzenia zmieniła się od przerwanego odczytu; odczyt od początku."));
            }
        }
    }
    // Shared by a fresh read, a continued one and a rejected shortcut: the flags alone decide what
    // is left to fetch.
    fetch(Offsets(held, head, size, true));
}
