// The certificates behind the pre-leaf shortcut, checked against the positions they speak
// of: whenever they say every move keeps a chain of five, no listed move may break it.
#include "ai/shortcuts/leaves/pre_leaf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/shortcuts/groups/edge_groups.h"
#include "ai/shortcuts/leaves/leaf_probe.h"
#include "engine/chain_search/chain_search.h"
#include "engine/moves.h"
#include "support/positions/chain_positions.h"

namespace velmox {
namespace {

TEST(PreLeafCertificate, EveryListedMoveKeepsAChainOfFiveWhenItSaysSo) {
  int certified = 0, refused = 0;
  Random rng;
  seedRandom(rng, 5);
  for (int rows : {4, 5, 6})
    for (uint64_t seed = 1; seed <= 4; ++seed)
      for (int usable = 12; usable <= 70; usable += 3) {
        auto m = makeBoard(rows, rows + 2, seed);
        if (usable > usableCount(*m, 1)) continue;
        keepUsable(*m, 1, usable, rng);
        const bool says = keepsFive(*m, 1);
        (says ? certified : refused)++;
        if (!says) continue;
        EXPECT_EQ(forcedLengthByGroups(*m, 1), maxChainLength);
        m->moveWidth = maxChains;
        findChains(*m, rng, 1);
        for (int i = 1; i <= chainCount(m->plyMoves[1]); ++i) {
          copyPly(*m, 2);
          applyMove(*m, 2, m->plyMoves[1][i].data());
          ASSERT_EQ(forcedLengthByGroups(*m, 2), maxChainLength)
              << rows << " rows, seed " << seed << ", " << usable << " usable, move " << i;
        }
      }
  // Both answers occur, so the check above is not empty.
  EXPECT_GT(certified, 10);
  EXPECT_GT(refused, 10);
}

// Two moves away, by the groups alone and with the far-apart five-sets: every pair of moves
// (every chain of five, then every chain of five left) must leave a chain of five wherever
// either says so, and the far sets must see some boards the sizes alone do not.
TEST(PreLeafCertificate, EveryTwoMovesKeepAChainOfFiveWhenTheGroupsSaySo) {
  int bySizes = 0, byFarSets = 0, refused = 0;
  Random rng;
  seedRandom(rng, 13);
  for (int rows : {5, 6})
    for (uint64_t seed = 1; seed <= 3; ++seed)
      for (int usable = 24; usable <= 62; usable += 2) {
        auto m = makeBoard(rows, rows + 2, seed);
        if (usable > usableCount(*m, 1)) continue;
        keepUsable(*m, 1, usable, rng);
        ASSERT_TRUE(groupsGiveChains(*m));
        const edgebits::Bits edges = usableEdges(*m, 1);
        const bool sizes = groupsKeepFive(m->chainIndex, edges, 2, false);
        const bool far = groupsKeepFive(m->chainIndex, edges, 2, true);
        ASSERT_TRUE(far || !sizes);
        if (!far) {
          ++refused;
          continue;
        }
        ++(sizes ? bySizes : byFarSets);
        m->moveWidth = maxChains;
        findChains(*m, rng, 1);
        for (int i = 1; i <= chainCount(m->plyMoves[1]); ++i) {
          copyPly(*m, 2);
          applyMove(*m, 2, m->plyMoves[1][i].data());
          findChains(*m, rng, 2);
          for (int j = 1; j <= chainCount(m->plyMoves[2]); ++j) {
            copyPly(*m, 3);
            applyMove(*m, 3, m->plyMoves[2][j].data());
            ASSERT_EQ(forcedLengthByGroups(*m, 3), maxChainLength)
                << rows << " rows, seed " << seed << ", " << usable << " usable, moves " << i
                << " and " << j;
          }
        }
      }
  EXPECT_GT(bySizes, 3);
  EXPECT_GT(byFarSets, 3);
  EXPECT_GT(refused, 3);
}

// The length read off the groups is checked on every listed move, most of all where it
// is below five: there one edge too many in the large group would let a move leave more.
TEST(PreLeafCertificate, EveryListedMoveLeavesTheLengthTheGroupsName) {
  int below = 0, lost = 0, refused = 0, far = 0;
  Random rng;
  seedRandom(rng, 9);
  for (int rows : {4, 5, 6})
    for (uint64_t seed = 1; seed <= 6; ++seed)
      for (int usable = 5; usable <= 60; usable += 1) {
        auto m = makeBoard(rows, rows + 2, seed);
        if (usable > usableCount(*m, 1)) continue;
        keepUsable(*m, 1, usable, rng);
        ASSERT_TRUE(groupsGiveChains(*m));
        const edgebits::Bits edges = usableEdges(*m, 1);
        const int says = childLengthIn(m->chainIndex, edges, true, true);
        // Without the groups' sizes only the chain of five is ever named, and without the
        // distant five-sets only where the groups' sizes show it.
        const int plain = childLengthIn(m->chainIndex, edges, false, true);
        const int near = childLengthIn(m->chainIndex, edges, true, false);
        EXPECT_TRUE(plain == says || (plain == -1 && says < maxChainLength));
        EXPECT_TRUE(near == says || (near == -1 && says == maxChainLength));
        far += near != says;
        if (says < 0) {
          ++refused;
          continue;
        }
        if (says < maxChainLength) ++(says < 2 ? lost : below);
        ASSERT_EQ(forcedLengthByGroups(*m, 1), maxChainLength);
        m->moveWidth = maxChains;
        findChains(*m, rng, 1);
        for (int i = 1; i <= chainCount(m->plyMoves[1]); ++i) {
          copyPly(*m, 2);
          applyMove(*m, 2, m->plyMoves[1][i].data());
          ASSERT_EQ(forcedLengthByGroups(*m, 2), says)
              << rows << " rows, seed " << seed << ", " << usable << " usable, move " << i;
        }
      }
  EXPECT_GT(below, 10);
  EXPECT_GT(lost, 0);
  EXPECT_GT(refused, 10);
  EXPECT_GT(far, 10);
}

// A path of edges around the rim of the board, clockwise from the top left corner: a move
// of five consecutive edges leaves the two ends, so with 14 edges a piece of five is
// always left, and with 13 the middle move leaves four on each side. The distant
// five-sets must see the one and not the other, however far the path goes on.
TEST(PreLeafCertificate, DistantFiveSetsOnAPathAroundTheRim) {
  auto m = makeBoard(6, 8, 3, true);
  int top = 1000, bottom = 0, left = 1000, right = 0;
  for (int e = 1; e <= m->edgeCount; ++e) {
    const int y = m->edgeNode[2][e], x = m->edgeNode[3][e];
    if (m->edgeNode[1][e] == 1) {
      top = y < top ? y : top;
      bottom = y > bottom ? y : bottom;
    } else {
      left = x < left ? x : left;
      right = x > right ? x : right;
    }
  }
  // Position along the rim, or -1 off it.
  const auto along = [&](int e) {
    const int y = m->edgeNode[2][e], x = m->edgeNode[3][e];
    if (m->edgeNode[1][e] == 1 && y == top) return (x - left) / 5;
    if (m->edgeNode[1][e] == 2 && x == right) return 8 + (y - top) / 3;
    if (m->edgeNode[1][e] == 1 && y == bottom) return 14 + (right - 5 - x) / 5;
    if (m->edgeNode[1][e] == 2 && x == left) return 22 + (bottom - 3 - y) / 3;
    return -1;
  };
  struct Case {
    int edges, childLength;
  };
  const Case cases[] = {{13, -1}, {14, maxChainLength}, {22, maxChainLength}, {27, maxChainLength}};
  for (const Case& c : cases) {
    for (int e = 1; e <= m->edgeCount; ++e) {
      const int at = along(e);
      m->plyBoard[1][e] = at >= 0 && at < c.edges ? present : removed;
    }
    ASSERT_EQ(usableCount(*m, 1), c.edges);
    const edgebits::Bits edges = usableEdges(*m, 1);
    EXPECT_EQ(childLengthIn(m->chainIndex, edges, false, true), c.childLength) << c.edges;
  }
}

// Boards whose groups all stay below five edges, against the chain search itself: the
// forced length, the list's length, and every listed move's child, its groups as the
// parent's foresee them. A group of one size
// alone (every other one smaller) leaves its move the next size down, often no chain.
TEST(PreLeafCertificate, SmallGroupsNameTheListAndEveryChildsLength) {
  int refused = 0, none = 0, alone = 0, several = 0;
  Random rng;
  seedRandom(rng, 13);
  for (int rows : {4, 5, 6})
    for (uint64_t seed = 1; seed <= 8; ++seed)
      for (int usable = 0; usable <= 24; ++usable) {
        auto m = makeBoard(rows, rows + 1, seed);
        if (usable > usableCount(*m, 1)) continue;
        keepUsable(*m, 1, usable, rng);
        ASSERT_TRUE(groupsGiveChains(*m));
        SmallGroups small;
        if (!smallGroupsIn(m->chainIndex, usableEdges(*m, 1), small)) {
          ++refused;
          EXPECT_EQ(forcedLengthByGroups(*m, 1), maxChainLength);
          continue;
        }
        const std::string what = std::to_string(rows) + " rows, seed " + std::to_string(seed) +
                                 ", " + std::to_string(usable) + " usable";
        ASSERT_EQ(forcedLengthByGroups(*m, 1), small.length) << what;
        m->moveWidth = maxChains;
        findChains(*m, rng, 1);
        ASSERT_EQ(chainCount(m->plyMoves[1]), small.moves) << what;
        if (small.moves == 0) ++none;
        else ++(small.moves == 1 ? alone : several);
        // Every listed move is one whole group of the forced length, and they are all of them.
        edgebits::Bits listedEdges = 0;
        for (int i = 1; i <= chainCount(m->plyMoves[1]); ++i)
          for (int k = 1; k <= m->plyMoves[1][i][0]; ++k)
            listedEdges |= edgebits::bitOf(m->plyMoves[1][i][k]);
        if (small.length >= 2) {
          EXPECT_TRUE(groupsOfSize(m->chainIndex, usableEdges(*m, 1), small.length) ==
                      listedEdges)
              << what;
        }
        SmallGroups child;
        if (small.moves > 0)
          child = smallGroupsAfterMove(scanGroups(m->chainIndex, usableEdges(*m, 1)));
        for (int i = 1; i <= chainCount(m->plyMoves[1]); ++i) {
          copyPly(*m, 2);
          applyMove(*m, 2, m->plyMoves[1][i].data());
          const int left = forcedLengthByGroups(*m, 2);
          // 0 and 1 both mean no chain.
          ASSERT_EQ(left < 2 ? 0 : left, small.childLength < 2 ? 0 : small.childLength)
              << what << ", move " << i;
          // The child as its own groups show it, and as the move's parent foresees it.
          SmallGroups seen;
          ASSERT_TRUE(smallGroupsIn(m->chainIndex, usableEdges(*m, 2), seen)) << what;
          EXPECT_EQ(seen.length, child.length) << what << ", move " << i;
          EXPECT_EQ(seen.moves, child.moves) << what << ", move " << i;
          EXPECT_EQ(seen.childLength, child.childLength) << what << ", move " << i;
        }
      }
  EXPECT_GT(refused, 10);
  EXPECT_GT(none, 10);
  EXPECT_GT(alone, 10);
  EXPECT_GT(several, 10);
}

TEST(PreLeafCertificate, DisjointFivesAreABoundCappedAtWhatIsAsked) {
  auto m = makeBoard(6, 8, 2, true);
  EXPECT_EQ(disjointFives(*m, 1, 11), 11);
  EXPECT_EQ(disjointFives(*m, 1, 3), 3);
  // 110 edges hold at most 22 disjoint sets of five.
  EXPECT_LE(disjointFives(*m, 1, 100), 22);
  for (int e = 1; e <= m->edgeCount; ++e) m->plyBoard[1][e] = removed;
  EXPECT_EQ(disjointFives(*m, 1, 6), 0);
  EXPECT_FALSE(keepsFive(*m, 1));
}

}  // namespace
}  // namespace velmox
