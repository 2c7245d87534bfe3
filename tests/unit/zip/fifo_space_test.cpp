// The space that decoded bytes wait in, held to a plain model: pieces never overlap, never
// leave the space, are given back in order, and a piece is refused only when no free run
// of its size lies where the next piece may go.

#include "zip/fifo_space.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <utility>

namespace ludrin::zip {
namespace {

struct Piece {
    std::size_t at;
    std::size_t size;
};

bool Overlaps(const Piece& a, const Piece& b) {
    return a.at < b.at + b.size && b.at < a.at + a.size;
}

// Where the model lets the next piece go: after the newest piece, or at the start when that
// runs past the end, never past the oldest piece.
bool ModelFits(const std::deque<Piece>& live, std::size_t capacity, std::size_t size) {
    if (live.empty()) {
        return size <= capacity;
    }
    const std::size_t head = live.front().at;
    const std::size_t tail = live.back().at + live.back().size;
    const bool wrapped = live.back().at < head;
    return wrapped ? size <= head - tail : size <= capacity - tail || size <= head;
}

TEST(FifoSpace, FollowsThePlainModelThroughRandomTraffic) {
    constexpr std::size_t kCapacity = 1000;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        FifoSpace space(kCapacity);
        std::deque<Piece> live;
        std::mt19937 random(seed);
        for (int step = 0; step < 5000; ++step) {
            if (random() % 2 == 0 && !live.empty()) {
                space.Release(live.front().size);
                live.pop_front();
                continue;
            }
            const std::size_t size = 1 + random() % (seed % 2 == 0 ? 500 : 60);
            const bool fits = ModelFits(live, kCapacity, size);
            const std::size_t at = space.Reserve(size);
            ASSERT_EQ(at != FifoSpace::kNone, fits) << "seed " << seed << " step " << step;
            if (at == FifoSpace::kNone) {
                continue;
            }
            const Piece piece{at, size};
            ASSERT_LE(at + size, kCapacity);
            for (const Piece& other : live) {
                ASSERT_FALSE(Overlaps(piece, other)) << "seed " << seed << " step " << step;
            }
            live.push_back(piece);
        }
        while (!live.empty()) {
            space.Release(live.front().size);
            live.pop_front();
        }
        EXPECT_TRUE(space.Empty());
        EXPECT_EQ(space.Reserve(kCapacity), 0u) << "an emptied space is whole again";
    }
}

TEST(FifoSpace, RefusesMoreThanItHolds) {
    FifoSpace space(64);
    EXPECT_EQ(space.Reserve(65), FifoSpace::kNone);
    EXPECT_EQ(space.Reserve(64), 0u);
    EXPECT_EQ(space.Reserve(1), FifoSpace::kNone);
}

} // namespace
} // namespace ludrin::zip
