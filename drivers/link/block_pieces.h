#pragma once
// A memory read asked for in pieces on a line that damages frames: a long
// answer arrives whole less often than a short one, and a damaged piece costs
// only its own bytes again. The service library sends the pieces of one call
// all at once, so the line stays as busy as with one request.
#include <cstdint>
#include <string>
#include <vector>

namespace klv {

struct Piece {
    uint32_t address = 0;
    int length = 0;
};

// `length` bytes from `address` in `count` pieces of nearly equal length (no
// more pieces than bytes).
std::vector<Piece> SplitRead(uint32_t address, int length, int count);

// The pieces' hexadecimal texts joined in order into `out`; false, and `out`
// untouched, when one of them has not exactly two digits per byte of its
// piece: a short piece next to a long one must not pass for a whole block
// shifted by a few bytes.
bool JoinPieces(const std::vector<Piece>& pieces, const std::vector<std::string>& hex,
                std::string& out);

// How many pieces a read is asked in, from what the line did to frames
// lately: one on a clean line, more the more frames arrive damaged, as many
// as make the answers' expected line time (repeats included) the least.
class PiecePlan {
public:
    // Frames received (whole or damaged), of them damaged, and bytes
    // received, since the last call.
    void Observe(uint64_t frames, uint64_t damaged, uint64_t bytes);
    // 1, 2, 4 or 8.
    int Pieces(int length) const;

private:
    double frames = 0;
    double damaged = 0;
    double bytes = 0;
};

}  // namespace klv
