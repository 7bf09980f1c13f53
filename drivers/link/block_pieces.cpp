#include "block_pieces.h"

#include <algorithm>
#include <cmath>

namespace klv {
namespace {

// Bytes of an answer frame besides its hexadecimal digits (head, CRC, body
// head, the text value's letter and length), and of a read request.
constexpr double kAnswerFrameBytes = 30;
constexpr double kRequestFrameBytes = 37;
// The plan follows about this many recent frames; older ones fade out.
constexpr double kFramesKept = 64;
// More than this share of damaged frames says little more about the line.
constexpr double kDamagedShareCap = 0.9;
constexpr int kMostPieces = 8;

}  // namespace

std::vector<Piece> SplitRead(uint32_t address, int length, int count) {
    count = std::max(1, std::min(count, length));
    std::vector<Piece> pieces;
    for (int i = 0; i < count; ++i) {
        const int from = static_cast<int>(static_cast<int64_t>(length) * i / count);
        const int to = static_cast<int>(static_cast<int64_t>(length) * (i + 1) / count);
        pieces.push_back({address + static_cast<uint32_t>(from), to - from});
    }
    return pieces;
}

bool JoinPieces(const std::vector<Piece>& pieces, const std::vector<std::string>& hex,
                std::string& out) {
    if (pieces.size() != hex.size()) return false;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (hex[i].size() != 2 * static_cast<size_t>(pieces[i].length)) return false;
    out.clear();
    for (const std::string& text : hex) out += text;
    return true;
}

void PiecePlan::Observe(uint64_t newFrames, uint64_t newDamaged, uint64_t newBytes) {
    frames += static_cast<double>(newFrames);
    damaged += static_cast<double>(newDamaged);
    bytes += static_cast<double>(newBytes);
    while (frames > kFramesKept) {
        frames /= 2;
        damaged /= 2;
        bytes /= 2;
    }
}

int PiecePlan::Pieces(int length) const {
    if (damaged <= 0 || frames <= 0 || bytes <= 0) return 1;
    // A byte's chance to be damaged, from the share of damaged frames and
    // their mean size: a frame of n bytes arrives whole with (1 - e)^n.
    const double share = std::min(damaged / frames, kDamagedShareCap);
    const double perByte = -std::log1p(-share) / (bytes / frames);
    // A piece is had when its request and its answer arrive whole; each try
    // costs the answer's line time.
    const auto cost = [&](int count) {
        double sum = 0;
        for (const Piece& piece : SplitRead(0, length, count)) {
            const double answer = 2.0 * piece.length + kAnswerFrameBytes;
            sum += answer * std::exp(perByte * (answer + kRequestFrameBytes));
        }
        return sum;
    };
    int best = 1;
    double bestCost = cost(1);
    for (int count = 2; count <= kMostPieces && count <= length; count *= 2) {
        const double c = cost(count);
        if (c < bestCost) {
            best = count;
            bestCost = c;
        }
    }
    return best;
}

}  // namespace klv
