// The list made entry by entry against findChains on many positions: the same entries in
// the same order, the same count, draws and edgeOrder, with other searches run between
// the entries as the search runs its children.
#include "engine/chain_search/chain_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/chain_search/chain_search.h"
#include "support/positions/chain_positions.h"

namespace velmox {
namespace {

// The usable edges at ply p, with the index built.
edgebits::Bits usableOf(Model& m, int p) {
  ChainIndex& ix = m.chainIndex;
  if (ix.geometryStamp != m.geometryStamp || ix.edgeCount != m.edgeCount || ix.edgeCount == 0)
    indexGeometry(m);
  return usableEdges(m, p, ix);
}

TEST(ChainStream, GivesFindChainsListOneEntryAtATime) {
  int compared = 0, partial = 0, far = 0;
  Random pick;
  seedRandom(pick, 3);
  auto stream = std::make_unique<ChainStream>();
  for (int rows : {4, 5, 6})
    for (int cols : {4, 6, 8})
      for (uint64_t seed = 1; seed <= 3; ++seed)
        for (int percent : {100, 70, 45, 25, 12})
          for (int width : {0, 1, 6, 31, 46, 99})
            for (bool orderLater : {false, true}) {
              auto base = makeBoard(rows, cols, seed, percent == 100);
              keepUsable(*base, 2, usableCount(*base, 2) * percent / 100, pick);
              base->moveWidth = static_cast<int16_t>(width);
              const std::string what = std::to_string(rows) + "x" + std::to_string(cols) +
                                       " seed " + std::to_string(seed) + " " +
                                       std::to_string(percent) + "% width " +
                                       std::to_string(width) + (orderLater ? " order later" : "");
              auto want = std::make_unique<Model>(*base);
              auto got = std::make_unique<Model>(*base);
              Random wantRng, gotRng;
              seedRandom(wantRng, seed * 77 + width);
              seedRandom(gotRng, seed * 77 + width);
              findChains(*want, wantRng, 2);
              if (orderLater) {
                // edgeOrder is left as it was; the walk makes its order only if it goes far.
                ASSERT_TRUE(openChainsOn(*got, gotRng, 2, *stream, usableOf(*got, 2), false, true))
                    << what;
                for (int e = 1; e <= base->edgeCount; ++e)
                  ASSERT_EQ(got->edgeOrder[e], base->edgeOrder[e]) << what << " edge " << e;
              } else {
                ASSERT_TRUE(openChains(*got, gotRng, 2, *stream)) << what;
                for (int e = 1; e <= base->edgeCount; ++e)
                  ASSERT_EQ(got->edgeOrder[e], want->edgeOrder[e]) << what << " edge " << e;
              }
              EXPECT_EQ(gotRng.counter, wantRng.counter) << what;
              const int count = chainCount(want->plyMoves[2]);
              if (count > 1) ++partial;
              // Entry i is asked for only once the list holds fewer, as the tries ask.
              for (int i = 1; i <= count; ++i) {
                // A child's search in between: another list, another shuffle.
                findChains(*got, gotRng, 3);
                if (chainCount(got->plyMoves[2]) < i) {
                  ASSERT_TRUE(nextChain(*got, 2, *stream)) << what << " entry " << i;
                  ASSERT_EQ(chainCount(got->plyMoves[2]), i) << what;
                }
                EXPECT_EQ(got->plyMoves[2][i], want->plyMoves[2][i]) << what << " entry " << i;
              }
              EXPECT_FALSE(nextChain(*got, 2, *stream)) << what;
              EXPECT_EQ(chainCount(got->plyMoves[2]), count) << what;
              if (orderLater && stream->ordered) ++far;
              ++compared;
              if (::testing::Test::HasFailure()) return;
            }
  EXPECT_GT(partial, 100);
  // Walks that went far enough to make their order, and so tried the traced starts first.
  EXPECT_GT(far, 100);
  RecordProperty("positions", compared);
}

TEST(ChainStream, LeavesListsThatCanOverflowToFindChains) {
  auto m = makeBoard(6, 8, 1, true);
  m->moveWidth = maxChains;
  Random rng;
  seedRandom(rng, 1);
  auto stream = std::make_unique<ChainStream>();
  EXPECT_FALSE(openChains(*m, rng, 1, *stream));
  EXPECT_EQ(rng.counter, 0u);
}

}  // namespace
}  // namespace velmox
