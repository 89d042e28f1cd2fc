// The group scan behind the pre-leaf shortcuts, against plain floods of the board and the
// chain search's own lists: what each way of scanning says of the groups, of the five-sets
// they hold, and of the forced length one move away.
#include "ai/shortcuts/groups/edge_groups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/shortcuts/fives/five_sets.h"
#include "ai/shortcuts/groups/group_index.h"
#include "ai/shortcuts/leaves/leaf_probe.h"
#include "engine/chain_search/chain_search.h"
#include "engine/chain_search/edge_flood.h"
#include "engine/moves.h"
#include "support/positions/chain_positions.h"

namespace velmox {
namespace {

using edgebits::Bits;

// Boards from full down to scattered edges, where the groups fall below five. 4 x 4 has
// fewer than 64 edges, the others more: the scan floods them on one word or two.
struct Boards {
  int rows, cols;
  uint64_t seed;
  int fewest, most, step;
};
constexpr Boards boards[] = {
    {4, 4, 1, 3, 40, 1},  {5, 5, 2, 3, 60, 2}, {5, 8, 3, 4, 90, 3},
    {6, 8, 4, 4, 110, 3}, {6, 8, 5, 4, 30, 1},
};

template <typename Visit>
void everyBoard(uint64_t draws, Visit visit) {
  Random rng;
  seedRandom(rng, draws);
  for (const Boards& b : boards)
    for (int usable = b.fewest; usable <= b.most; usable += b.step) {
      auto m = makeBoard(b.rows, b.cols, b.seed);
      if (usable > usableCount(*m, 1)) continue;
      keepUsable(*m, 1, usable, rng);
      ASSERT_TRUE(groupsGiveChains(*m));
      visit(*m, rng,
            std::to_string(b.rows) + " x " + std::to_string(b.cols) + ", seed " +
                std::to_string(b.seed) + ", " + std::to_string(usable) + " usable");
    }
}

std::vector<Bits> floodGroups(const ChainIndex& ix, Bits usable) {
  std::vector<Bits> groups;
  for (Bits left = usable; left != 0;) {
    Bits group = edgebits::bitOf(edgebits::lowest(left));
    for (Bits grown = 0; grown != group;) {
      grown = group;
      for (Bits rest = grown; rest != 0; rest &= rest - 1)
        group |= edgebits::bits(ix.neighbourMask[edgebits::lowest(rest)]) & usable;
    }
    groups.push_back(group);
    left &= ~group;
  }
  return groups;
}

TEST(GroupScan, EveryWayOfScanningAgreesWithAPlainFlood) {
  int small = 0, oneLarge = 0, severalLarge = 0;
  everyBoard(3, [&](Model& m, Random&, const std::string& what) {
    const ChainIndex& ix = m.chainIndex;
    const Bits usable = usableEdges(m, 1);
    int large = 0, sets = 0, biggest = 0, next = 0;
    int ofSize[maxChainLength] = {};
    Bits largeEdges = 0;
    for (Bits group : floodGroups(ix, usable)) {
      const int size = edgebits::population(group);
      biggest = size > biggest ? size : biggest;
      if (size < maxChainLength) {
        ++ofSize[size];
        next = size > next ? size : next;
        continue;
      }
      ++large;
      largeEdges |= group;
      sets += size - (maxChainLength - 1);
    }
    // A group of 30 edges or more (with corners) is one no single move breaks.
    const bool keeps = large >= 2 || biggest >= (ix.corners ? 30 : 46);
    const Groups g = scanGroups(ix, usable, GroupScan::whole);
    ASSERT_TRUE(g.complete) << what;
    EXPECT_EQ(g.keepsFive, keeps) << what;
    EXPECT_EQ(g.large, large) << what;
    EXPECT_TRUE(g.largeEdges == largeEdges) << what;
    EXPECT_EQ(g.fivesAtLeast, sets) << what;
    EXPECT_EQ(g.nextLargest, next) << what;
    for (int size = 1; size < maxChainLength; ++size)
      EXPECT_EQ(g.ofSize[size], ofSize[size]) << what << ", size " << size;
    if (large == 1) {
      EXPECT_TRUE(g.largeGroup == largeEdges) << what;
      EXPECT_EQ(g.largeSize, edgebits::population(largeEdges)) << what;
    }
    // Every five-set lies in a large group, and the bound holds.
    const int fives = connectedFives(ix, usable, maxChains);
    EXPECT_EQ(connectedFives(ix, largeEdges, maxChains), fives) << what;
    EXPECT_GE(fives, sets < maxChains ? sets : maxChains) << what;
    // The scan may stop early, but only once it knows keepsFive; what it says then holds.
    const Groups early = scanGroups(ix, usable);
    EXPECT_EQ(early.keepsFive, keeps) << what;
    if (early.complete) {
      EXPECT_EQ(early.large, large) << what;
      EXPECT_TRUE(early.largeEdges == largeEdges) << what;
      EXPECT_EQ(early.fivesAtLeast, sets) << what;
    } else {
      EXPECT_TRUE(keeps) << what;
    }
    // Until the first large group: that one is there, or none is and all is known.
    const Groups first = scanGroups(ix, usable, GroupScan::untilLarge);
    EXPECT_EQ(first.large > 0 || first.keepsFive, large > 0 || keeps) << what;
    if (large == 0 && !keeps) {
      EXPECT_TRUE(first.complete) << what;
      for (int size = 1; size < maxChainLength; ++size)
        EXPECT_EQ(first.ofSize[size], ofSize[size]) << what << ", size " << size;
    }
    small += large == 0 && next >= 2;
    oneLarge += large == 1 && !keeps;
    severalLarge += large >= 2;
  });
  EXPECT_GT(small, 20);
  EXPECT_GT(oneLarge, 20);
  EXPECT_GT(severalLarge, 10);
}

// With one group of five edges or more, each listed move's child has the forced length
// read off what the move leaves of that group.
TEST(GroupScan, OneLargeGroupGivesEachMovesLength) {
  int compared = 0, below = 0;
  everyBoard(11, [&](Model& m, Random& rng, const std::string& what) {
    const Groups g = scanGroups(m.chainIndex, usableEdges(m, 1), GroupScan::whole);
    if (g.large != 1 || g.keepsFive) return;
    m.moveWidth = maxChains;
    findChains(m, rng, 1);
    const ChainList moves = m.plyMoves[1];
    for (int i = 1; i <= chainCount(moves); ++i) {
      Bits moved = 0;
      for (int k = 1; k <= moves[i][0]; ++k) moved |= edgebits::bitOf(moves[i][k]);
      copyPly(m, 2);
      applyMove(m, 2, moves[i].data());
      const int length = forcedLengthByGroups(m, 2);
      ASSERT_EQ(lengthLeftInGroup(m.chainIndex, g.largeGroup, g.largeSize, g.nextLargest, moved),
                length)
          << what << ", move " << i;
      below += length < maxChainLength;
      ++compared;
    }
  });
  EXPECT_GT(compared, 100);
  EXPECT_GT(below, 20);
}

void expectSameGroups(const Groups& got, const Groups& want, const std::string& what) {
  EXPECT_EQ(got.keepsFive, want.keepsFive) << what;
  EXPECT_EQ(got.large, want.large) << what;
  EXPECT_EQ(got.nextLargest, want.nextLargest) << what;
  EXPECT_EQ(got.complete, want.complete) << what;
  EXPECT_TRUE(got.largeEdges == want.largeEdges) << what;
  EXPECT_EQ(got.fivesAtLeast, want.fivesAtLeast) << what;
  for (int size = 1; size < maxChainLength; ++size)
    EXPECT_EQ(got.ofSize[size], want.ofSize[size]) << what << ", size " << size;
  if (want.large == 1) {
    EXPECT_TRUE(got.largeGroup == want.largeGroup) << what;
    EXPECT_EQ(got.largeSize, want.largeSize) << what;
  }
}

// The groups of a board two moves on, read off a table of the first board's groups,
// are those a whole scan of the later board finds; so are they with no move made.
TEST(GroupScan, ATableOfGroupsGivesTheGroupsAfterLaterMoves) {
  int compared = 0;
  everyBoard(17, [&](Model& m, Random& rng, const std::string& what) {
    const ChainIndex& ix = m.chainIndex;
    const Bits before = usableEdges(m, 1);
    GroupTable t;
    tabulateGroups(ix, before, t);
    if (!t.known) return;
    expectSameGroups(groupsAfter(ix, t, before, 0), scanGroups(ix, before, GroupScan::whole),
                     what + ", no move");
    m.moveWidth = 6;
    Bits moved = 0;
    for (int ply = 1; ply <= 2; ++ply) {
      findChains(m, rng, ply);
      const ChainList& moves = m.plyMoves[ply];
      if (chainCount(moves) == 0) break;
      const MoveRecord& move = moves[randomUpTo(rng, chainCount(moves))];
      for (int k = 1; k <= move[0]; ++k) moved |= edgebits::bitOf(move[k]);
      copyPly(m, ply + 1);
      applyMove(m, ply + 1, move.data());
      const Bits after = usableEdges(m, ply + 1);
      ASSERT_TRUE(after == (before & ~moved)) << what;
      expectSameGroups(groupsAfter(ix, t, after, moved), scanGroups(ix, after, GroupScan::whole),
                       what + ", " + std::to_string(ply) + " moves");
      ++compared;
    }
  });
  EXPECT_GT(compared, 100);
}

// A group numbered on its own gives its edges back from their numbers and, flooded on one
// word, leaves the same largest piece after any edges are taken from it as the board's own
// flood; a group too large is refused.
TEST(GroupScan, AGroupNumberedOnItsOwnGivesThePiecesTheBoardGives) {
  int compared = 0, refused = 0;
  everyBoard(23, [&](Model& m, Random& rng, const std::string& what) {
    const ChainIndex& ix = m.chainIndex;
    if (!ix.fastExtract) GTEST_SKIP() << "the processor gathers bits slowly: never numbered";
    for (const Bits group : floodGroups(ix, usableEdges(m, 1))) {
      GroupIndex g;
      const int size = edgebits::population(group);
      if (!indexGroup(ix, group, g)) {
        EXPECT_GT(size, GroupIndex::most) << what;
        ++refused;
        continue;
      }
      for (int trial = 0; trial < 12; ++trial) {
        Bits moved = 0;
        for (Bits rest = group; rest != 0; rest &= rest - 1)
          if (randomUpTo(rng, 3) == 1) moved |= edgebits::bitOf(edgebits::lowest(rest));
        const Bits left = group & ~moved;
        ASSERT_TRUE(edgesNumbered(g, inGroup(g, left)) == left) << what;
        for (const int floor : {0, 3}) {
          const int want = largestPiece(ix, left, edgebits::population(left), floor);
          const int got = edgebits::largestPieceOf<InGroup>(g, g.all() & ~inGroup(g, moved),
                                                            edgebits::population(left), floor);
          EXPECT_EQ(got, want) << what << ", group of " << size << ", floor " << floor;
          ++compared;
        }
      }
    }
  });
  EXPECT_GT(compared, 1000);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace velmox
