// A memory read in pieces: the pieces cover the block exactly, a shifted
// answer never passes for a whole block, and the number of pieces follows
// the damage the line does.
#include "block_pieces.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace klv;

TEST(BlockPieces, PiecesCoverTheBlockExactlyInOrder) {
    struct Case {
        int length, count;
        size_t pieces;
    };
    const Case cases[] = {{256, 1, 1}, {256, 4, 4}, {10, 4, 4}, {3, 8, 3}, {1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " in " << c.count);
        const std::vector<Piece> pieces = SplitRead(0x100000, c.length, c.count);
        ASSERT_EQ(pieces.size(), c.pieces);
        uint32_t next = 0x100000;
        for (const Piece& p : pieces) {
            EXPECT_EQ(p.address, next);
            EXPECT_GE(p.length, c.length / c.count);
            next += static_cast<uint32_t>(p.length);
        }
        EXPECT_EQ(next, 0x100000u + static_cast<uint32_t>(c.length));
    }
}

TEST(BlockPieces, OnlyPiecesOfTheirOwnLengthAreJoined) {
    const std::vector<Piece> pieces = SplitRead(0, 4, 2);
    std::string out = "before";
    EXPECT_TRUE(JoinPieces(pieces, {"0A1B", "2C3D"}, out));
    EXPECT_EQ(out, "0A1B2C3D");
    // As long as the whole, but the second piece starts a byte early.
    out = "before";
    EXPECT_FALSE(JoinPieces(pieces, {"0A", "1B2C3D"}, out));
    EXPECT_FALSE(JoinPieces(pieces, {"0A1B"}, out));
    EXPECT_EQ(out, "before");
}

TEST(BlockPieces, PlanFollowsTheDamageOfTheLine) {
    // Frames of 542 bytes (a 256-byte block in hex) on a line that damages
    // about one byte in N: a share 1 - (1 - 1/N)^542 of them arrives damaged.
    const auto plan = [](double oneIn) {
        PiecePlan p;
        const double share = 1 - std::pow(1 - 1 / oneIn, 542);
        p.Observe(100, static_cast<uint64_t>(100 * share + 0.5), 100 * 542);
        return p;
    };
    struct Case {
        double oneIn;
        int pieces;
    };
    const Case cases[] = {{1e9, 1}, {5000, 1}, {2000, 2}, {500, 4}, {100, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(plan(c.oneIn).Pieces(256), c.pieces) << "one byte in " << c.oneIn;

    PiecePlan clean;
    clean.Observe(100, 0, 100 * 542);
    EXPECT_EQ(clean.Pieces(256), 1);
    EXPECT_EQ(PiecePlan().Pieces(256), 1);

    // Once the noise stops, the damaged frames fade out and the block goes
    // back to one request.
    PiecePlan calmer = plan(500);
    for (int i = 0; i < 200; ++i) calmer.Observe(1, 0, 542);
    EXPECT_EQ(calmer.Pieces(256), 1);
}
