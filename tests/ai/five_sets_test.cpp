// The five-set families handed down the search, checked against the positions they speak
// of: whenever a family says every move keeps a chain of five (or every two moves do), no
// listed move, or pair of moves, may break it.
#include "ai/shortcuts/fives/five_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ai/search/search_steps.h"
#include "ai/shortcuts/leaves/leaf_probe.h"
#include "engine/chain_search/chain_search.h"
#include "engine/moves.h"
#include "support/positions/chain_positions.h"

namespace velmox {
namespace {

// Every move at ply p, applied at ply p + 1; the family of p + 1 follows with it.
template <typename Visit>
void everyMove(Model& m, Random& rng, int p, Visit visit) {
  findChains(m, rng, p);
  const ChainList moves = m.plyMoves[p];
  for (int i = 1; i <= chainCount(moves); ++i) {
    for (int e = 1; e <= m.edgeCount; ++e) m.plyBoard[p + 1][e] = m.plyBoard[p][e];
    applyMove(m, p + 1, moves[i].data());
    visit(moves[i]);
  }
}

TEST(FiveSetFamily, WhatItPromisesHoldsOneAndTwoMovesAway) {
  int kept = 0, refused = 0, twoAway = 0;
  Random rng;
  seedRandom(rng, 9);
  for (int rows : {4, 5, 6})
    for (uint64_t seed = 1; seed <= 3; ++seed)
      for (int usable = 14; usable <= 74; usable += 6) {
        auto m = makeBoard(rows, rows + 2, seed);
        if (usable > usableCount(*m, 1)) continue;
        keepUsable(*m, 1, usable, rng);
        m->moveWidth = 30;
        FiveFamily root;
        root.count = 0;
        fillFives(*m, 1, root, FiveFamily::most);
        const bool once = everyChildKeepsFives(root);
        if (once) ++twoAway;
        everyMove(*m, rng, 1, [&](const MoveRecord& move) {
          if (keepsFives(root)) {
            ASSERT_EQ(forcedLengthByGroups(*m, 2), maxChainLength);
          }
          // The child's family as the search hands it down, without filling it up.
          FiveFamily child;
          keepUnbroken(root, edgesOf(move), child);
          if (once) {
            ASSERT_TRUE(keepsFives(child)) << rows << " rows, seed " << seed;
          }
          (keepsFives(child) ? kept : refused)++;
          if (!keepsFives(child)) return;
          everyMove(*m, rng, 2, [&](const MoveRecord&) {
            ASSERT_EQ(forcedLengthByGroups(*m, 3), maxChainLength)
                << rows << " rows, seed " << seed << ", " << usable << " usable";
          });
        });
      }
  // Each answer occurs, so the checks above are not empty.
  EXPECT_GT(kept, 10);
  EXPECT_GT(refused, 10);
  EXPECT_GT(twoAway, 2);
}

TEST(FiveSetFamily, SetsAreDisjointFivesOfUsableEdgesNumberedByGroup) {
  auto m = makeBoard(6, 8, 2, true);
  // Two groups: the top row of cells (three sets at most) and the rows below it, cut apart
  // by the removed edges of the second row.
  for (int e = 1; e <= m->edgeCount; ++e)
    if (m->edgeNode[2][e] == m->edgeNode[2][18]) m->plyBoard[1][e] = removed;
  FiveFamily f;
  f.count = 0;
  fillFives(*m, 1, f, 6);
  ASSERT_GE(f.count, 2);
  const auto usable = usableEdges(*m, 1);
  edgebits::Bits seen = 0;
  bool twoGroups = false;
  for (int i = 0; i < f.count; ++i) {
    const auto set = edgebits::bits(f.set[i]);
    EXPECT_EQ(edgebits::population(set), maxChainLength);
    EXPECT_EQ(set & ~usable, 0u);
    EXPECT_EQ(set & seen, 0u);
    seen |= set;
    twoGroups = twoGroups || f.group[i] != f.group[0];
  }
  EXPECT_TRUE(twoGroups);
  // A move through one set leaves the others.
  FiveFamily child;
  MoveRecord move{1, static_cast<int16_t>(edgebits::lowest(edgebits::bits(f.set[0])))};
  keepUnbroken(f, edgesOf(move), child);
  EXPECT_EQ(child.count, f.count - 1);
  keepUnbroken(f, 0, child);
  EXPECT_EQ(child.count, f.count);
}

// The count of connected five-sets is the length of the list of five-edge chains made at
// that width, wherever the forced length is 5: from full boards down to a few groups.
TEST(FiveSetFamily, ConnectedFivesCountTheListOfFiveEdgeChains) {
  Random rng;
  seedRandom(rng, 4);
  int belowCap = 0;
  for (int rows : {4, 5, 6})
    for (uint64_t seed = 1; seed <= 3; ++seed)
      for (int usable = 8; usable <= 100; usable += 4) {
        auto m = makeBoard(rows, rows + 2, seed);
        if (usable > usableCount(*m, 1)) continue;
        keepUsable(*m, 1, usable, rng);
        if (forcedLengthByGroups(*m, 1) != maxChainLength) continue;
        for (int cap : {1, 6, 46, 99}) {
          m->moveWidth = static_cast<int16_t>(cap);
          findChains(*m, rng, 1);
          const int listed = chainCount(m->plyMoves[1]);
          ASSERT_EQ(connectedFives(m->chainIndex, usableEdges(*m, 1), cap), listed)
              << rows << " rows, seed " << seed << ", " << usable << " usable, cap " << cap;
          if (listed < cap) ++belowCap;
        }
      }
  // Counts short of the width occur, where the count itself is compared.
  EXPECT_GT(belowCap, 20);
}

// The family's count is a lower bound of the connected five-sets, after every listed move
// too (the sets it breaks left out), and it sees more than one set per touching edge.
TEST(FiveSetFamily, FamilyCountIsABoundOfTheConnectedFivesOneMoveAway) {
  Random rng;
  seedRandom(rng, 11);
  int beyondOnePerEdge = 0, compared = 0;
  for (int rows : {4, 5, 6})
    for (uint64_t seed = 1; seed <= 3; ++seed)
      for (int usable = 10; usable <= 90; usable += 8) {
        auto m = makeBoard(rows, rows + 2, seed);
        if (usable > usableCount(*m, 1)) continue;
        keepUsable(*m, 1, usable, rng);
        FiveFamily f;
        f.count = 0;
        fillFives(*m, 1, f, FiveFamily::most);
        const auto here = usableEdges(*m, 1);
        ASSERT_LE(familyFives(f, here, 0), connectedFives(m->chainIndex, here, 100000));
        int touching = 0;
        for (int i = 0; i < f.count; ++i)
          touching += 1 + edgebits::population(edgebits::bits(f.near[i]) & here);
        if (familyFives(f, here, 0) > touching) ++beyondOnePerEdge;
        m->moveWidth = 20;
        everyMove(*m, rng, 1, [&](const MoveRecord& move) {
          edgebits::Bits moved = 0;
          for (int k = 1; k <= move[0]; ++k) moved |= edgebits::bitOf(move[k]);
          const auto left = usableEdges(*m, 2);
          ASSERT_LE(familyFives(f, left, moved), connectedFives(m->chainIndex, left, 100000))
              << rows << " rows, seed " << seed << ", " << usable << " usable";
          ++compared;
        });
      }
  EXPECT_GT(compared, 100);
  EXPECT_GT(beyondOnePerEdge, 10);
}

// Every connected five-set within usable, by brute force.
std::vector<edgebits::Bits> allFives(const ChainIndex& ix, edgebits::Bits usable) {
  std::vector<edgebits::Bits> out;
  auto grow = [&](auto& self, edgebits::Bits set, int size, int lowest) -> void {
    if (size == maxChainLength) {
      if (std::find(out.begin(), out.end(), set) == out.end()) out.push_back(set);
      return;
    }
    edgebits::Bits around = 0;
    for (edgebits::Bits rest = set; rest != 0; rest &= rest - 1)
      around |= edgebits::bits(ix.neighbourMask[edgebits::lowest(rest)]);
    for (edgebits::Bits add = around & usable & ~set; add != 0; add &= add - 1)
      if (edgebits::lowest(add) > lowest)
        self(self, set | edgebits::bitOf(edgebits::lowest(add)), size + 1, lowest);
  };
  for (edgebits::Bits rest = usable; rest != 0; rest &= rest - 1)
    grow(grow, edgebits::bitOf(edgebits::lowest(rest)), 1, edgebits::lowest(rest));
  return out;
}

bool connectedSet(const ChainIndex& ix, edgebits::Bits set) {
  edgebits::Bits reached = edgebits::bitOf(edgebits::lowest(set));
  for (edgebits::Bits grew = reached; grew != 0;) {
    edgebits::Bits next = 0;
    for (edgebits::Bits rest = grew; rest != 0; rest &= rest - 1)
      next |= edgebits::bits(ix.neighbourMask[edgebits::lowest(rest)]);
    grew = next & set & ~reached;
    reached |= grew;
  }
  return reached == set;
}

// On the grid an edge touching a set at one edge alone meets it at a corner no other edge of
// the set reaches, so that edge can go and leave the set connected: with every such edge
// known, the family's count is exactly the five-sets holding a whole set of the family, or
// four of its edges that stay connected without the fifth, one move away too.
TEST(FiveSetFamily, FamilyCountIsTheSetsHoldingFourConnectedEdgesOfOne) {
  Random rng;
  seedRandom(rng, 12);
  int compared = 0, beyondLeaves = 0;
  for (int rows : {4, 6})
    for (uint64_t seed = 1; seed <= 2; ++seed)
      for (int usable = 12; usable <= 60; usable += 12) {
        auto m = makeBoard(rows, rows + 2, seed);
        if (usable > usableCount(*m, 1)) continue;
        keepUsable(*m, 1, usable, rng);
        const ChainIndex& ix = m->chainIndex;
        FiveFamily f;
        f.count = 0;
        fillFives(*m, 1, f, FiveFamily::most);
        for (int i = 0; i < f.count; ++i) {
          int joined = 0;
          for (edgebits::Bits rest = edgebits::bits(f.set[i]); rest != 0; rest &= rest - 1)
            joined += connectedSet(
                ix, edgebits::bits(f.set[i]) & ~edgebits::bitOf(edgebits::lowest(rest)));
          ASSERT_EQ(f.removable[i], joined);
          // More than the two ends of a chain.
          if (joined > 2) ++beyondLeaves;
        }
        m->moveWidth = 8;
        everyMove(*m, rng, 1, [&](const MoveRecord& move) {
          edgebits::Bits moved = 0;
          for (int k = 1; k <= move[0]; ++k) moved |= edgebits::bitOf(move[k]);
          const auto left = usableEdges(*m, 2);
          int expected = 0;
          for (const edgebits::Bits five : allFives(ix, left)) {
            for (int i = 0; i < f.count; ++i) {
              const edgebits::Bits set = edgebits::bits(f.set[i]);
              const edgebits::Bits common = five & set;
              if ((set & moved) != 0) continue;
              const int shared = edgebits::population(common);
              if (shared == maxChainLength ||
                  (shared == maxChainLength - 1 && connectedSet(ix, common)))
                ++expected;
            }
          }
          ASSERT_EQ(familyFives(f, left, moved), expected)
              << rows << " rows, seed " << seed << ", " << usable << " usable";
          ++compared;
        });
      }
  EXPECT_GT(compared, 30);
  EXPECT_GT(beyondLeaves, 10);
}

// The five-sets of one group weighed by what each leaves, against the list of five-edge
// chains on a board of that group alone, each move applied and its forced length found.
TEST(FiveSetFamily, FivesByLengthWeighEachListedMoveByWhatItLeaves) {
  Random rng;
  seedRandom(rng, 6);
  int compared = 0, several = 0, shorter = 0;
  for (int rows : {4, 5, 6})
    for (uint64_t seed = 1; seed <= 4; ++seed)
      for (int usable = 10; usable <= 40; usable += 2) {
        auto m = makeBoard(rows, rows + 2, seed);
        if (usable > usableCount(*m, 1)) continue;
        keepUsable(*m, 1, usable, rng);
        const ChainIndex& ix = m->chainIndex;
        // The group of the lowest usable edge, alone on the board.
        const edgebits::Bits edges = usableEdges(*m, 1);
        edgebits::Bits group = edgebits::bitOf(edgebits::lowest(edges));
        for (edgebits::Bits grown = 0; grown != group;) {
          grown = group;
          for (int e = 1; e <= m->edgeCount; ++e)
            if (edgebits::has(grown, e)) group |= edgebits::bits(ix.neighbourMask[e]) & edges;
        }
        if (edgebits::population(group) < maxChainLength) continue;
        for (int e = 1; e <= m->edgeCount; ++e)
          if (!edgebits::has(group, e)) m->plyBoard[1][e] = removed;
        m->moveWidth = maxChains - 1;
        findChains(*m, rng, 1);
        const ChainList moves = m->plyMoves[1];
        const int count = chainCount(moves);
        if (count >= maxChains - 1) continue;
        int leaves[maxChainLength + 1] = {};
        for (int i = 1; i <= count; ++i) {
          copyPly(*m, 2);
          applyMove(*m, 2, moves[i].data());
          ++leaves[forcedLengthByGroups(*m, 2)];
        }
        for (int floor : {0, 2, 4}) {
          int want[maxChainLength + 1] = {}, got[maxChainLength + 1];
          for (int k = 0; k <= maxChainLength; ++k) want[k > floor ? k : floor] += leaves[k];
          ASSERT_EQ(fivesByLength(ix, group, floor, count, got), count);
          for (int k = 0; k <= maxChainLength; ++k)
            ASSERT_EQ(got[k], want[k]) << rows << " rows, seed " << seed << ", " << usable
                                       << " usable, floor " << floor << ", length " << k;
        }
        int unused[maxChainLength + 1];
        ASSERT_EQ(fivesByLength(ix, group, 0, count - 1, unused), -1);
        ++compared;
        shorter += leaves[2] + leaves[3] + leaves[4] > 0;
        several += count > 1;
      }
  // Lists of several moves, some of which leave less than five.
  EXPECT_GT(compared, 20);
  EXPECT_GT(several, 10);
  EXPECT_GT(shorter, 10);
}

}  // namespace
}  // namespace velmox
