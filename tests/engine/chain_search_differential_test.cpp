// The fast chain search against the literal one on many random positions: the same list,
// the same draws and the same edgeOrder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "engine/chain_search/chain_parts.h"
#include "engine/chain_search/chain_search.h"
#include "engine/setup.h"
#include "support/positions/chain_positions.h"
#include "support/positions/literal_chains.h"

namespace velmox {
namespace {

struct Case {
  int rows, cols;
  uint64_t seed;
  int usablePercent;
  int width;
  int ply;
  std::string describe() const {
    return std::to_string(rows) + "x" + std::to_string(cols) + " seed " + std::to_string(seed) +
           " usable " + std::to_string(usablePercent) + "% width " + std::to_string(width) +
           " ply " + std::to_string(ply);
  }
};

// Runs both searches from copies of base and reports the first difference.
void expectSameSearch(const Model& base, const Random& start, const Case& c) {
  auto fast = std::make_unique<Model>(base);
  auto literal = std::make_unique<Model>(base);
  Random fastRng = start, literalRng = start;
  findChains(*fast, fastRng, c.ply);
  findChainsLiteral(*literal, literalRng, c.ply);

  const ChainList& got = fast->plyMoves[c.ply];
  const ChainList& want = literal->plyMoves[c.ply];
  ASSERT_EQ(got[0][0], want[0][0]) << c.describe();
  for (int j = 1; j <= maxChains; ++j)
    for (int k = 0; k <= maxChainLength; ++k)
      ASSERT_EQ(got[j][k], want[j][k]) << c.describe() << " chain " << j << " slot " << k;
  EXPECT_EQ(0, std::memcmp(fast->plyMoves, literal->plyMoves, sizeof fast->plyMoves))
      << c.describe();
  EXPECT_EQ(0, std::memcmp(fast->edgeOrder, literal->edgeOrder, sizeof fast->edgeOrder))
      << c.describe();
  EXPECT_EQ(fastRng.seed, literalRng.seed) << c.describe();
  EXPECT_EQ(fastRng.counter, literalRng.counter) << c.describe();
  // Told that a five-set is there (the list has chains of five), the search skips its
  // flood for the longest chain and lists the same.
  if (want[0][0] > 0 && want[1][0] == maxChainLength) {
    auto told = std::make_unique<Model>(base);
    Random toldRng = start;
    ChainIndex& ix = told->chainIndex;
    if (ix.geometryStamp != told->geometryStamp || ix.edgeCount != told->edgeCount ||
        ix.edgeCount == 0)
      indexGeometry(*told);
    findChainsOn(*told, toldRng, c.ply, usableEdges(*told, c.ply, ix), true);
    EXPECT_TRUE(told->plyMoves[c.ply] == want) << c.describe();
    EXPECT_EQ(0, std::memcmp(told->edgeOrder, literal->edgeOrder, sizeof told->edgeOrder))
        << c.describe();
    EXPECT_EQ(toldRng.counter, literalRng.counter) << c.describe();
  }
}

// At a width of 1 the first chain read off the draws alone: the same list and draws as
// the literal search, edgeOrder left as it was.
void expectSameFirstChain(const Model& base, const Random& start, const Case& c) {
  auto literal = std::make_unique<Model>(base);
  auto first = std::make_unique<Model>(base);
  literal->moveWidth = 1;
  Random literalRng = start, firstRng = start;
  findChainsLiteral(*literal, literalRng, c.ply);
  ChainIndex& ix = first->chainIndex;
  if (ix.geometryStamp != first->geometryStamp || ix.edgeCount != first->edgeCount ||
      ix.edgeCount == 0)
    indexGeometry(*first);
  findFirstChainOn(*first, firstRng, c.ply, usableEdges(*first, c.ply, ix));
  const ChainList& want = literal->plyMoves[c.ply];
  ASSERT_EQ(first->plyMoves[c.ply][0][0], want[0][0]) << c.describe();
  if (want[0][0] > 0) {
    EXPECT_EQ(first->plyMoves[c.ply][1], want[1]) << c.describe();
  }
  EXPECT_EQ(firstRng.counter, literalRng.counter) << c.describe();
  EXPECT_EQ(0, std::memcmp(first->edgeOrder, base.edgeOrder, sizeof base.edgeOrder))
      << c.describe();
}

// Leftovers of earlier searches, so that a search writing outside its entries shows.
void scribble(Model& m, Random& rng) {
  for (auto& list : m.plyMoves)
    for (auto& entry : list)
      for (auto& slot : entry) slot = static_cast<int16_t>(randomUpTo(rng, 200) - 50);
  for (auto& e : m.edgeOrder) e = static_cast<int16_t>(randomUpTo(rng, 110));
}

// Protection beyond the set-up's walk: any edges, not necessarily touching.
void protectMore(Model& m, int extra, Random& rng) {
  for (int i = 0; i < extra && m.protectedEdges[0] < maxEdges; ++i)
    m.protectedEdges[++m.protectedEdges[0]] = static_cast<int16_t>(randomUpTo(rng, m.edgeCount));
}

TEST(ChainSearchDifferential, MatchesTheLiteralSearchOnRandomPositions) {
  const int percents[] = {100, 95, 85, 70, 60, 50, 40, 30, 20, 12, 6};
  const int widths[] = {0, 1, 6, 26, 46, 100};
  Random gen;
  seedRandom(gen, 2024);
  int positions = 0;
  for (int rows = minBoardRows; rows <= maxBoardRows; ++rows) {
    for (int cols = minBoardCols; cols <= maxBoardCols; ++cols) {
      for (int i = 0; i < 160; ++i) {
        Case c{rows,
               cols,
               1000u * static_cast<uint64_t>(rows * 10 + cols) + i,
               percents[i % std::size(percents)],
               0,
               randomUpTo(gen, plyCount) - 1};
        auto m = makeBoard(rows, cols, c.seed, i % 7 == 0);
        if (i % 5 == 1) {
          protectMore(*m, randomUpTo(gen, 12), gen);
          indexGeometry(*m);
        }
        keepUsable(*m, c.ply, usableCount(*m, c.ply) * c.usablePercent / 100, gen);
        scribble(*m, gen);
        Random start;
        seedRandom(start, c.seed * 31 + 7);
        skipRandom(start, static_cast<uint64_t>(randomUpTo(gen, 4) - 1));  // both parities
        for (int w : widths) {
          c.width = w;
          m->moveWidth = static_cast<int16_t>(w);
          expectSameSearch(*m, start, c);
          if (HasFatalFailure()) return;
        }
        expectSameFirstChain(*m, start, c);
        if (HasFatalFailure()) return;
        // Beyond the list's capacity the last entry keeps being replaced.
        if (i % 8 == 0) {
          c.width = 150;
          m->moveWidth = 150;
          expectSameSearch(*m, start, c);
          if (HasFatalFailure()) return;
        }
        ++positions;
      }
    }
  }
  EXPECT_EQ(positions, 15 * 160);
}

// Lists the set-up never makes (a saved game may bring anything): entries off the board,
// the edge itself, one-sided neighbours.
TEST(ChainSearchDifferential, MatchesTheLiteralSearchOnIrregularLists) {
  Random gen;
  seedRandom(gen, 77);
  for (int i = 0; i < 300; ++i) {
    Case c{4 + i % 3, 4 + i % 5, 500u + i, 100, 0, 1};
    auto m = makeBoard(c.rows, c.cols, c.seed, true);
    for (int k = 0; k < 10; ++k) {
      const int e = randomUpTo(gen, m->edgeCount);
      const int slot = randomUpTo(gen, maxNeighbours);
      m->edgeNeighbours[slot][e] = static_cast<int16_t>(randomUpTo(gen, 130) - 10);
      if (m->edgeNeighbours[0][e] < slot) m->edgeNeighbours[0][e] = static_cast<int16_t>(slot);
    }
    indexGeometry(*m);
    keepUsable(*m, c.ply, m->edgeCount * (20 + i % 80) / 100, gen);
    Random start;
    seedRandom(start, c.seed);
    for (int w : {0, 1, 6, 46, 100, 150}) {
      if (w > maxChains && i % 3 != 0) continue;  // the literal search is slow beyond the cap
      c.width = w;
      m->moveWidth = static_cast<int16_t>(w);
      expectSameSearch(*m, start, c);
      if (HasFatalFailure()) return;
    }
    expectSameFirstChain(*m, start, c);
    if (HasFatalFailure()) return;
  }
}

// Every list that has room repeats its first entry at its end, so that a repeated entry
// is walked again after others; past 100 chains that decides the last entry.
TEST(ChainSearchDifferential, MatchesTheLiteralSearchWithRepeatsApart) {
  for (int i = 0; i < 15; ++i) {
    Case c{4 + i % 3, 4 + i % 5, 700u + i, 100, 0, 0};
    auto m = makeBoard(c.rows, c.cols, c.seed, true);
    for (int e = 1; e <= m->edgeCount; ++e) {
      const int n = m->edgeNeighbours[0][e];
      if (n >= maxNeighbours) continue;
      m->edgeNeighbours[n + 1][e] = m->edgeNeighbours[1][e];
      m->edgeNeighbours[0][e] = static_cast<int16_t>(n + 1);
    }
    indexGeometry(*m);
    Random start;
    seedRandom(start, c.seed);
    for (int w : {46, 101, 150}) {
      c.width = w;
      m->moveWidth = static_cast<int16_t>(w);
      expectSameSearch(*m, start, c);
      if (HasFatalFailure()) return;
    }
  }
}

// Symmetric lists that are not the grid's: four edges where one touches the three others
// and these do not touch each other hold chains of three at most.
TEST(ChainSearchDifferential, MatchesTheLiteralSearchOnAStar) {
  auto m = makeBoard(4, 4, 3, true);
  for (int e = 1; e <= m->edgeCount; ++e) m->edgeNeighbours[0][e] = 0;
  const int centre = 20, rays[] = {5, 33, 38};
  m->edgeNeighbours[0][centre] = 3;
  for (int k = 0; k < 3; ++k) {
    m->edgeNeighbours[k + 1][centre] = static_cast<int16_t>(rays[k]);
    m->edgeNeighbours[0][rays[k]] = 1;
    m->edgeNeighbours[1][rays[k]] = static_cast<int16_t>(centre);
  }
  indexGeometry(*m);
  for (int w : {0, 1, 6, 150}) {
    Case c{4, 4, 3, 100, w, 0};
    m->moveWidth = static_cast<int16_t>(w);
    Random start;
    seedRandom(start, 5);
    expectSameSearch(*m, start, c);
    Random rng = start;
    findChains(*m, rng, 0);
    EXPECT_EQ(m->plyMoves[0][1][0], 3) << w;
    if (w >= 6) {
      EXPECT_EQ(chainCount(m->plyMoves[0]), 3) << w;
    }
  }
}

// The geometry tables of from written into to, the way a saved-game loader writes them:
// straight into the tables, then geometryChanged, and no indexGeometry.
void loadGeometry(Model& to, const Model& from) {
  to.boardRows = from.boardRows;
  to.boardCols = from.boardCols;
  to.edgeCount = from.edgeCount;
  std::memcpy(to.edgeNode, from.edgeNode, sizeof to.edgeNode);
  std::memcpy(to.edgeNeighbours, from.edgeNeighbours, sizeof to.edgeNeighbours);
  std::memcpy(to.cellEdge, from.cellEdge, sizeof to.cellEdge);
  std::memcpy(to.protectedEdges, from.protectedEdges, sizeof to.protectedEdges);
  geometryChanged(to);
}

// The same count and chains; slots beyond a chain's length keep what earlier lists left.
bool sameList(const ChainList& a, const ChainList& b) {
  if (chainCount(a) != chainCount(b)) return false;
  for (int j = 1; j <= chainCount(a); ++j)
    for (int k = 0; k <= a[j][0] && k <= maxChainLength; ++k)
      if (a[j][k] != b[j][k]) return false;
  return true;
}

// 4 x 5 and 5 x 4 (and the two other pairs) have one edge count: an index keyed on the
// count alone would search the new tables with the old board's neighbour lists.
TEST(ChainSearchDifferential, GeometriesOfOneEdgeCountDoNotShareAnIndex) {
  const int pairs[][2] = {{4, 5}, {4, 6}, {5, 6}};
  Random gen;
  seedRandom(gen, 45);
  int staleDiffers = 0;
  for (const auto& pair : pairs) {
    for (bool swapped : {false, true}) {
      const int rows = swapped ? pair[1] : pair[0], cols = swapped ? pair[0] : pair[1];
      for (int i = 0; i < 40; ++i) {
        const uint64_t seed = 900u + static_cast<uint64_t>(i);
        auto m = makeBoard(rows, cols, seed, i % 2 == 0);
        auto other = makeBoard(cols, rows, seed + 1, i % 2 == 0);
        ASSERT_EQ(m->edgeCount, other->edgeCount);
        Case c{cols, rows, seed, 10 + i % 8 * 10, 1 + i % 3 * 2, 1};  // widths 1, 3 and 5
        m->moveWidth = static_cast<int16_t>(c.width);
        Random start;
        seedRandom(start, seed);
        findChains(*m, start, c.ply);  // the index now holds rows x cols
        const ChainIndex oldIndex = m->chainIndex;

        loadGeometry(*m, *other);
        for (int e = 0; e <= maxEdges; ++e) m->plyBoard[c.ply][e] = present;
        keepUsable(*m, c.ply, usableCount(*m, c.ply) * c.usablePercent / 100, gen);
        expectSameSearch(*m, start, c);
        if (HasFatalFailure()) return;

        // The same list as a Model on which the new geometry was set up and indexed.
        auto fresh = std::make_unique<Model>(*other);
        std::memcpy(fresh->plyBoard[c.ply], m->plyBoard[c.ply], sizeof fresh->plyBoard[c.ply]);
        fresh->moveWidth = m->moveWidth;
        Random freshRng = start, rng = start;
        findChains(*fresh, freshRng, c.ply);
        findChains(*m, rng, c.ply);
        EXPECT_TRUE(sameList(m->plyMoves[c.ply], fresh->plyMoves[c.ply])) << c.describe();

        // The fault this guards against: the new tables searched through the old index.
        auto stale = std::make_unique<Model>(*m);
        stale->chainIndex = oldIndex;
        stale->chainIndex.geometryStamp = stale->geometryStamp;
        Random staleRng = start;
        findChains(*stale, staleRng, c.ply);
        staleDiffers += !sameList(stale->plyMoves[c.ply], m->plyMoves[c.ply]);
      }
    }
  }
  EXPECT_GT(staleDiffers, 200);  // of 240 positions: they tell the two indexes apart
}

// Every writer of the geometry changes the stamp: the set-up's parts on one Model, from
// one size to the other of the same edge count, with no indexGeometry in between.
TEST(ChainSearchDifferential, EveryGeometryWriterLeavesTheIndexToBeRebuilt) {
  auto m = makeBoard(5, 4, 3, true);
  m->moveWidth = 46;
  Random rng;
  seedRandom(rng, 8);
  findChains(*m, rng, 0);

  m->boardRows = 4;
  m->boardCols = 5;
  buildGeometry(*m);  // 49 edges again, other lists
  for (int e = 0; e <= maxEdges; ++e) m->plyBoard[0][e] = present;
  Random gen;
  seedRandom(gen, 9);
  keepUsable(*m, 0, 20, gen);
  expectSameSearch(*m, rng, Case{4, 5, 3, 40, 46, 0});

  // Edited lists, then the tidy-up: the same edge count and board size. Every list in
  // reverse order, on the full board, changes the order in which chains are found.
  for (int e = 0; e <= maxEdges; ++e) m->plyBoard[0][e] = present;
  findChains(*m, rng, 0);
  const ChainIndex oldIndex = m->chainIndex;
  for (int e = 1; e <= m->edgeCount; ++e) {
    const int n = m->edgeNeighbours[0][e];
    for (int a = 1, b = n; a < b; ++a, --b)
      std::swap(m->edgeNeighbours[a][e], m->edgeNeighbours[b][e]);
  }
  tidyNeighbourLists(*m);
  expectSameSearch(*m, rng, Case{4, 5, 3, 100, 46, 0});
  auto stale = std::make_unique<Model>(*m);
  stale->chainIndex = oldIndex;
  stale->chainIndex.geometryStamp = stale->geometryStamp;
  Random staleRng = rng, freshRng = rng;
  findChains(*stale, staleRng, 0);
  findChains(*m, freshRng, 0);
  EXPECT_FALSE(sameList(stale->plyMoves[0], m->plyMoves[0]));  // the edit shows
  EXPECT_EQ(m->chainIndex.geometryStamp, m->geometryStamp);
}

// Width 0 settles on the true forced length. On the straight path 1, 3, 5 (the top border
// of cells (1, 1) to (1, 3)) a search started at the middle edge 3 takes 1 first, which
// leads nowhere; the old greedy descent then gave up on length 3 and forced 2.
TEST(ChainSearchDifferential, WidthZeroFindsAStraightThreeStartedInTheMiddle) {
  auto m = makeBoard(4, 4, 1, true);
  for (int e = 1; e <= maxEdges; ++e) m->plyBoard[1][e] = removed;
  for (int e : {1, 3, 5}) m->plyBoard[1][e] = present;
  m->moveWidth = 0;
  int fromTheMiddle = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    Case c{4, 4, seed, 100, 0, 1};
    Random start;
    seedRandom(start, seed);
    expectSameSearch(*m, start, c);
    if (HasFatalFailure()) return;
    Random rng = start;
    findChains(*m, rng, 1);
    ASSERT_EQ(chainCount(m->plyMoves[1]), 1) << seed;
    EXPECT_EQ(m->plyMoves[1][1][0], 3) << seed;
    EXPECT_EQ(rng.counter, start.counter + 3 * 2 * 40u) << seed;  // shuffles for 5, 4 and 3
    // edgeOrder is the shuffle of length 3. No chain of three starts at 3, so the chain
    // starts at whichever end comes first; count the seeds where 3 came before both.
    int first = 0, firstEnd = 0;
    for (int i = 1; i <= 40; ++i) {
      const int e = m->edgeOrder[i];
      if (e != 1 && e != 3 && e != 5) continue;
      if (first == 0) first = e;
      if (e != 3) {
        firstEnd = e;
        break;
      }
    }
    fromTheMiddle += first == 3;
    EXPECT_EQ(m->plyMoves[1][1][1], firstEnd) << seed;
  }
  EXPECT_GE(fromTheMiddle, 10);
}

TEST(ChainSearchDifferential, ShuffleMatchesTheLiteralExchanges) {
  for (int n : {1, 2, 3, 40, 49, 97, 110}) {
    for (uint64_t skip : {0, 1}) {
      Random a, b;
      seedRandom(a, 99 + n);
      skipRandom(a, skip);
      b = a;
      int16_t fast[maxEdges + 1] = {}, literal[maxEdges + 1] = {};
      shuffle(a, fast, n);
      shuffleLiteral(b, literal, n);
      EXPECT_EQ(0, std::memcmp(fast, literal, sizeof fast)) << n;
      EXPECT_EQ(a.counter, b.counter) << n;
      EXPECT_EQ(a.counter, skip + 2u * n) << n;
    }
  }
}

// The bytes the first chain is traced from: the exchanges' positions in draw order, 0 past
// them, the generator moved on as shuffle moves it; the order made or read from them is
// shuffle's.
TEST(ChainSearchDifferential, ShuffleDrawsAreTheExchangesPositions) {
  for (int n : {1, 2, 3, 40, 49, 97, 110}) {
    for (uint64_t skip : {0, 1, 2, 3}) {
      Random drawn, single, shuffled;
      seedRandom(drawn, 7 + n);
      skipRandom(drawn, skip);
      single = shuffled = drawn;
      uint8_t draws[shuffleDrawBytes];
      std::memset(draws, 0xEE, sizeof draws);
      shuffleDraws(drawn, n, draws);
      for (int i = 0; i < 2 * n; ++i) ASSERT_EQ(draws[i], randomUpTo(single, n)) << n << " " << i;
      for (int i = 2 * n; i < shuffleDrawBytes; ++i) ASSERT_EQ(draws[i], 0) << n << " " << i;
      EXPECT_EQ(drawn.counter, single.counter) << n;
      int16_t order[maxEdges + 1] = {}, made[maxEdges + 1] = {};
      shuffle(shuffled, order, n);
      orderFromDraws(draws, n, made);
      EXPECT_EQ(0, std::memcmp(order, made, sizeof order)) << n;
      for (int k = 1; k <= n; ++k) ASSERT_EQ(shuffledAt(draws, n, k), order[k]) << n << " " << k;
    }
  }
}

}  // namespace
}  // namespace velmox
