#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/setup.h"
#include "engine/tables.h"
#include "util/random.h"

namespace velmox {
namespace {

// Over many seeds on every board size: the protected edges form a walk along the neighbour
// relation, each edge once, as long as drawn unless a hundred draws in a row were refused.
TEST(ProtectedEdges, AreAConnectedWalkOfTheDrawnLength) {
  auto m = std::make_unique<Model>();
  BoardState board{};
  int raisedToTwo = 0, stuck = 0;
  for (int rows = minBoardRows; rows <= maxBoardRows; ++rows)
    for (int cols = minBoardCols; cols <= maxBoardCols; ++cols)
      for (uint64_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << rows << "x" << cols << " seed " << seed);
        m->boardRows = static_cast<int16_t>(rows);
        m->boardCols = static_cast<int16_t>(cols);
        board.fill(removed);
        Random rng;
        seedRandom(rng, seed);
        Random first = rng;
        setUpBoard(*m, rng, board);

        const int count = m->protectedEdges[0];
        const int drawn = randomUpTo(first, m->edgeCount / 5);
        const int wanted = std::max(drawn, 2);
        if (drawn < 2) ++raisedToTwo;
        ASSERT_GE(count, 1);
        ASSERT_LE(count, wanted);
        ASSERT_LE(count, std::max(m->edgeCount / 5, 2));
        for (int i = 1; i <= count; ++i) {
          const int e = m->protectedEdges[i];
          ASSERT_GE(e, 1);
          ASSERT_LE(e, m->edgeCount);
          for (int j = 1; j < i; ++j) ASSERT_NE(m->protectedEdges[j], e);
          if (i > 1) {
            ASSERT_TRUE(isNeighbour(*m, e, m->protectedEdges[i - 1]));
          }
        }
        if (count < wanted) {
          // A short walk is only allowed when the last hundred draws were all refused.
          ++stuck;
          ASSERT_GE(rng.counter, 101u);
          Random replay = rng;
          replay.counter -= 100;
          const int last = m->protectedEdges[count];
          for (int t = 0; t < 100; ++t) {
            const int e = randomUpTo(replay, m->edgeCount);
            ASSERT_TRUE(isProtected(*m, e) || !isNeighbour(*m, e, last)) << "draw " << t;
          }
        }
        for (int e = 0; e <= maxEdges; ++e) ASSERT_EQ(board[e], present) << e;
      }
  // The seeds cover both the raised count and a walk that got stuck.
  EXPECT_GT(raisedToTwo, 0);
  EXPECT_GT(stuck, 0);
}

TEST(ProtectedEdges, AreDrawnFromTheGeneratorAlone) {
  auto a = std::make_unique<Model>(), b = std::make_unique<Model>();
  BoardState boardA{}, boardB{};
  Random ra, rb;
  seedRandom(ra, 42);
  seedRandom(rb, 42);
  setUpBoard(*a, ra, boardA);
  setUpBoard(*b, rb, boardB);
  ASSERT_EQ(a->protectedEdges[0], b->protectedEdges[0]);
  for (int i = 1; i <= a->protectedEdges[0]; ++i)
    EXPECT_EQ(a->protectedEdges[i], b->protectedEdges[i]);
  EXPECT_EQ(ra.counter, rb.counter);
}

}  // namespace
}  // namespace velmox
