#include "engine/chain_search/chain_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/chain_search/chain_parts.h"
#include "engine/chains.h"
#include "support/positions/chain_positions.h"
#include "support/positions/literal_chains.h"

namespace velmox {
namespace {

constexpr int ply = 2;

std::vector<int> edgeSet(const MoveRecord& chain) {
  std::vector<int> set(chain.begin() + 1, chain.begin() + 1 + chain[0]);
  std::sort(set.begin(), set.end());
  return set;
}

// Every stored chain is a legal chain of one length, and no edge set comes twice.
void expectSoundList(const Model& m, int p) {
  const ChainList& list = m.plyMoves[p];
  std::set<std::vector<int>> seen;
  for (int j = 1; j <= chainCount(list); ++j) {
    EXPECT_EQ(list[j][0], list[1][0]) << "chain " << j;
    EXPECT_EQ(validateChain(m, p, list[j].data()), -1) << moveText(m, list[j].data(), true);
    EXPECT_TRUE(seen.insert(edgeSet(list[j])).second) << moveText(m, list[j].data(), true);
  }
}

// A 4 x 4 board without protected edges; tests choose the usable edges at ply 2.
struct ChainSearch : testing::Test {
  std::unique_ptr<Model> m = makeBoard(4, 4, 1, true);
  Random rng;

  void SetUp() override { seedRandom(rng, 5); }

  void onlyUsable(std::initializer_list<int> edges) {
    for (int e = 1; e <= maxEdges; ++e) m->plyBoard[ply][e] = removed;
    for (int e : edges) m->plyBoard[ply][e] = present;
  }
  void protect(std::initializer_list<int> edges) {
    m->protectedEdges[0] = 0;
    for (int e : edges) m->protectedEdges[++m->protectedEdges[0]] = static_cast<int16_t>(e);
    indexGeometry(*m);
  }
  const ChainList& search(int width) {
    m->moveWidth = static_cast<int16_t>(width);
    findChains(*m, rng, ply);
    expectSoundList(*m, ply);
    return m->plyMoves[ply];
  }
};

// The set-up's lists touch exactly at the grid's corners on every board size; a list that
// loses a corner's neighbour, or gains one from elsewhere, is no longer taken for the grid.
TEST(ChainIndex, ListsOfTheSetUpTouchAtCorners) {
  for (int rows = 4; rows <= 6; ++rows)
    for (int cols = 4; cols <= 8; ++cols) {
      auto m = makeBoard(rows, cols, 3);
      indexGeometry(*m);
      EXPECT_TRUE(m->chainIndex.symmetric && m->chainIndex.clawFree) << rows << "x" << cols;
      EXPECT_TRUE(m->chainIndex.corners) << rows << "x" << cols;
    }
  // Edge 1 (top left) and edge 4 (east of cell (1, 1)) share a corner on the 4 x 4 board.
  auto dropped = [](Model& m, int e, int f) {
    for (int a : {e, f}) {
      const int b = a == e ? f : e;
      int kept = 0;
      for (int k = 1; k <= m.edgeNeighbours[0][a]; ++k)
        if (m.edgeNeighbours[k][a] != b) m.edgeNeighbours[++kept][a] = m.edgeNeighbours[k][a];
      m.edgeNeighbours[0][a] = static_cast<int16_t>(kept);
    }
  };
  auto m = makeBoard(4, 4, 3);
  dropped(*m, 1, 4);
  geometryChanged(*m);
  indexGeometry(*m);
  EXPECT_TRUE(m->chainIndex.symmetric);
  EXPECT_FALSE(m->chainIndex.corners);
  // Edge 1 and edge 9 (the east border of row 1) are far apart.
  m = makeBoard(4, 4, 3);
  for (auto [a, b] : {std::pair{1, 9}, std::pair{9, 1}}) {
    const int slot = ++m->edgeNeighbours[0][a];
    m->edgeNeighbours[slot][a] = static_cast<int16_t>(b);
  }
  geometryChanged(*m);
  indexGeometry(*m);
  EXPECT_FALSE(m->chainIndex.corners);
}

// The slots of a neighbour list read through the bit extract, against the list read entry
// by entry: every edge of every board size, with masks of every density, and lists given
// in another order. Where the processor lacks a fast extract the index never uses it.
TEST(ChainIndex, ExtractedSlotsMatchTheListEntryByEntry) {
  struct Case {
    int rows, cols;
    bool reversed;  // each list in the opposite order
  };
  const Case cases[] = {{4, 4, false}, {4, 4, true}, {5, 7, false}, {6, 8, false}, {6, 8, true}};
  Random rng;
  seedRandom(rng, 21);
  for (const Case& c : cases) {
    auto m = makeBoard(c.rows, c.cols, 3);
    if (c.reversed)
      for (int e = 1; e <= m->edgeCount; ++e) {
        const int n = m->edgeNeighbours[0][e];
        for (int a = 1, b = n; a < b; ++a, --b)
          std::swap(m->edgeNeighbours[a][e], m->edgeNeighbours[b][e]);
      }
    geometryChanged(*m);
    indexGeometry(*m);
    ChainIndex& ix = m->chainIndex;
    if (!ix.fastExtract) GTEST_SKIP() << "no fast bit extract here";
    int windowed = 0;
    for (int e = 1; e <= m->edgeCount; ++e) {
      windowed += ix.windowed[e];
      for (int trial = 0; trial < 64; ++trial) {
        edgebits::Bits next = 0;
        for (int f = 1; f <= m->edgeCount; ++f)
          if (randomUpTo(rng, 4) <= trial % 5) next |= edgebits::bitOf(f);
        ASSERT_EQ(distinctSlots(ix, e, next), candidateSlots(ix, ix.distinct[e], e, next))
            << c.rows << "x" << c.cols << (c.reversed ? " reversed" : "") << " edge " << e;
      }
    }
    EXPECT_EQ(windowed, m->edgeCount);
  }
}

// 4 x 4 numbering: cell (1, 1) has N 1, W 2, E 4, S 10; the top border is 1, 3, 5, 7 and
// the east border of row 1 is 9; edges 4, 10, 12 and 13 meet at the top left of cell (2, 2).
TEST_F(ChainSearch, FindsTheLongestLengthAndEverySetOnce) {
  const struct {
    const char* what;
    std::initializer_list<int> usable;
    int length;
    std::vector<std::vector<int>> sets;  // all of them, in any order
  } cases[] = {
      {"one path of two", {1, 2}, 2, {{1, 2}}},
      {"two apart pairs", {1, 2, 39, 40}, 2, {{1, 2}, {39, 40}}},
      {"three at one corner", {10, 12, 13}, 3, {{10, 12, 13}}},
      {"four at one corner", {4, 10, 12, 13}, 4, {{4, 10, 12, 13}}},
      {"the sides of a cell", {1, 2, 4, 10}, 4, {{1, 2, 4, 10}}},
      {"a cell and one more", {1, 2, 4, 10, 3}, 5, {{1, 2, 3, 4, 10}}},
      {"a straight five beside a pair", {1, 3, 5, 7, 9, 37, 38}, 5, {{1, 3, 5, 7, 9}}},
      {"a path of six", {1, 3, 5, 7, 9, 18}, 5, {{1, 3, 5, 7, 9}, {3, 5, 7, 9, 18}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int width : {0, 1, 6, 46, 100}) {
      onlyUsable(c.usable);
      const ChainList& list = search(width);
      ASSERT_EQ(chainCount(list),
                std::min<int>(std::max(width, 1), static_cast<int>(c.sets.size())));
      EXPECT_EQ(list[1][0], c.length);
      for (int j = 1; j <= chainCount(list); ++j)
        EXPECT_NE(std::find(c.sets.begin(), c.sets.end(), edgeSet(list[j])), c.sets.end());
    }
  }
}

TEST_F(ChainSearch, ProtectedEdgesAreNeverPartOfAChain) {
  protect({12, 13});
  onlyUsable({4, 10, 12, 13});
  const ChainList& list = search(46);
  ASSERT_EQ(chainCount(list), 1);
  EXPECT_EQ(edgeSet(list[1]), (std::vector<int>{4, 10}));  // past the protected corner

  for (int e = 1; e <= 40; ++e) m->plyBoard[ply][e] = present;
  const ChainList& full = search(100);
  ASSERT_EQ(chainCount(full), 100);
  for (int j = 1; j <= 100; ++j)
    for (int k = 1; k <= full[j][0]; ++k) EXPECT_TRUE(full[j][k] != 12 && full[j][k] != 13);
}

TEST_F(ChainSearch, NoTouchingPairMeansNoMoveAfterFourShuffles) {
  for (auto usable : {std::initializer_list<int>{}, {1, 40}, {1, 6, 19, 33}}) {
    onlyUsable(usable);
    Random replay = rng;
    int16_t order[maxEdges + 1] = {};
    for (int pass = 0; pass < 4; ++pass) shuffleLiteral(replay, order, 40);
    for (int width : {0, 46}) {
      m->moveWidth = static_cast<int16_t>(width);
      Random r = rng;
      findChains(*m, r, ply);
      EXPECT_EQ(chainCount(m->plyMoves[ply]), 0);
      EXPECT_EQ(r.counter, replay.counter);
      EXPECT_EQ(0, std::memcmp(m->edgeOrder + 1, order + 1, 40 * sizeof(int16_t)));
    }
  }
}

// Width 0 (no computer move yet) searches as width 1: one chain, of the true forced
// length, with the same draws, edgeOrder and list. The old greedy descent took the first
// usable candidate at every level and settled on 2 for some of these seeds.
TEST_F(ChainSearch, WidthZeroSearchesAsWidthOne) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    seedRandom(rng, seed);
    onlyUsable({1, 3, 5, 7, 9, 37, 38, 23, 32});
    const Random start = rng;
    const ChainList zero = search(0);
    const Random afterZero = rng;
    int16_t orderZero[maxEdges + 1];
    std::memcpy(orderZero, m->edgeOrder, sizeof orderZero);
    ASSERT_EQ(chainCount(zero), 1) << seed;
    EXPECT_EQ(zero[1][0], 5) << seed;
    rng = start;
    const ChainList& one = search(1);
    EXPECT_EQ(zero[1], one[1]) << seed;
    EXPECT_EQ(afterZero.counter, rng.counter) << seed;
    EXPECT_EQ(0, std::memcmp(orderZero, m->edgeOrder, sizeof orderZero)) << seed;
  }
}

TEST_F(ChainSearch, WidthBoundsTheList) {
  for (int width : {0, 1, 6, 26, 46, 99, 100}) {
    onlyUsable({});
    for (int e = 1; e <= 40; ++e) m->plyBoard[ply][e] = present;
    const ChainList& list = search(width);
    EXPECT_EQ(chainCount(list), std::max(width, 1)) << width;
    EXPECT_EQ(list[1][0], 5);
  }
}

// Beyond a width of 100 the list stays at 100 and only its last entry keeps changing.
TEST_F(ChainSearch, HundredChainsAtMostAndTheLastOneReplaced) {
  onlyUsable({});
  for (int e = 1; e <= 40; ++e) m->plyBoard[ply][e] = present;
  const Random start = rng;
  ChainList capped = search(100);
  for (int width : {101, 150, 32767}) {
    rng = start;
    const ChainList& list = search(width);
    ASSERT_EQ(chainCount(list), 100);
    for (int j = 1; j < 100; ++j) EXPECT_EQ(list[j], capped[j]) << width << " chain " << j;
    EXPECT_NE(list[100], capped[100]) << width;
  }
}

// The table of stored sets is reused from search to search by a 16-bit stamp; when the
// stamp wraps, what earlier searches left must not count as stored.
TEST_F(ChainSearch, StoredSetsOfEarlierSearchesDoNotCountAfterTheStampWraps) {
  onlyUsable({});
  for (int e = 1; e <= 40; ++e) m->plyBoard[ply][e] = present;
  const Random start = rng;
  m->chainIndex.stamp = 0;
  const ChainList first = search(46);
  m->chainIndex.stamp = 65535;
  rng = start;
  const ChainList& again = search(46);
  ASSERT_EQ(chainCount(again), 46);
  for (int j = 1; j <= 46; ++j) EXPECT_EQ(again[j], first[j]) << j;
}

// Frozen counts of distinct edge sets per length, from listing every path.
TEST(ChainSets, FrozenCountsOnFixedPositions) {
  const struct {
    const char* what;
    int rows, cols;
    bool full;
    int usablePercent;
    std::array<long, 6> counts;
  } cases[] = {
      {"full 4x4", 4, 4, true, 100, {0, 0, 94, 276, 875, 2900}},
      {"full 6x8", 6, 8, true, 100, {0, 0, 286, 926, 3277, 12284}},
      {"5x6 set up, seed 11", 5, 6, false, 100, {0, 0, 149, 427, 1323, 4294}},
      {"6x8 set up, seed 11, 60%", 6, 8, false, 60, {0, 0, 107, 214, 467, 1073}},
      {"6x8 set up, seed 11, 20%", 6, 8, false, 20, {0, 0, 12, 9, 6, 3}},
  };
  for (const auto& c : cases) {
    auto m = makeBoard(c.rows, c.cols, 11, c.full);
    Random gen;
    seedRandom(gen, 3);
    keepUsable(*m, 0, m->edgeCount * c.usablePercent / 100, gen);
    EXPECT_EQ(countChainSets(*m, 0), c.counts) << c.what;
  }
}

// The list agrees with the count of sets: the longest length that has a set is forced, and
// with the width above the count every set is listed.
TEST(ChainSets, TheListHoldsEverySetOfTheForcedLength) {
  Random gen;
  seedRandom(gen, 8);
  for (int i = 0; i < 120; ++i) {
    auto m = makeBoard(4 + i % 3, 4 + i % 5, 40 + i, false);
    keepUsable(*m, 0, m->edgeCount * (4 + i % 20) / 100, gen);
    const auto counts = countChainSets(*m, 0);
    int forced = 0;
    for (int n = 2; n <= maxChainLength; ++n)
      if (counts[n] > 0) forced = n;
    for (int width : {0, 1, 6, 46, 100}) {
      m->moveWidth = static_cast<int16_t>(width);
      Random rng;
      seedRandom(rng, i);
      findChains(*m, rng, 0);
      const ChainList& list = m->plyMoves[0];
      expectSoundList(*m, 0);
      if (forced == 0) {
        EXPECT_EQ(chainCount(list), 0);
        continue;
      }
      EXPECT_EQ(list[1][0], forced);
      EXPECT_EQ(chainCount(list), std::min<long>(std::max(width, 1), counts[forced]))
          << i << " " << width;
    }
  }
}

}  // namespace
}  // namespace velmox
