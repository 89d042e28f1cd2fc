// Far-apart five-sets, checked with plain floods of the board: each is a connected set of
// five usable edges, each lies five steps or more from every other, and so no chain the
// chain search lists meets two of them, also after moves that missed them.
#include "ai/shortcuts/fives/far_fives.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/shortcuts/leaves/leaf_probe.h"
#include "engine/chain_search/chain_search.h"
#include "engine/moves.h"
#include "support/positions/chain_positions.h"

namespace velmox {
namespace {

using edgebits::Bits;

// The edges of within next to an edge of from, one at a time.
Bits around(const ChainIndex& ix, Bits from, Bits within) {
  Bits out = 0;
  for (int e = 1; e <= ix.edgeCount; ++e)
    if (edgebits::has(from, e)) out |= edgebits::bits(ix.neighbourMask[e]);
  return out & within;
}

// Steps from set a to the nearest edge of b, moving along touching edges of within; 99
// where none leads there.
int stepsBetween(const ChainIndex& ix, Bits a, Bits b, Bits within) {
  Bits seen = a;
  for (int steps = 0; steps < 99; ++steps) {
    if ((seen & b) != 0) return steps;
    const Bits next = seen | around(ix, seen, within);
    if (next == seen) return 99;
    seen = next;
  }
  return 99;
}

bool connectedFive(const ChainIndex& ix, Bits set) {
  if (edgebits::population(set) != maxChainLength) return false;
  Bits reached = edgebits::bitOf(edgebits::lowest(set));
  for (Bits next; (next = reached | around(ix, reached, set)) != reached;) reached = next;
  return reached == set;
}

// The largest group of usable, by plain floods.
Bits largestGroup(const ChainIndex& ix, Bits usable) {
  Bits best = 0;
  for (Bits left = usable; left != 0;) {
    Bits group = edgebits::bitOf(edgebits::lowest(left));
    for (Bits next; (next = group | around(ix, group, usable)) != group;) group = next;
    if (edgebits::population(group) > edgebits::population(best)) best = group;
    left &= ~group;
  }
  return best;
}

void expectFarApart(const Model& m, const std::vector<Bits>& sets, Bits usable, int p,
                    const std::string& what) {
  const ChainIndex& ix = m.chainIndex;
  for (size_t i = 0; i < sets.size(); ++i) {
    EXPECT_TRUE(connectedFive(ix, sets[i])) << what << ", set " << i;
    EXPECT_TRUE((sets[i] & ~usable) == 0) << what << ", set " << i;
    for (size_t j = 0; j < i; ++j)
      EXPECT_GE(stepsBetween(ix, sets[j], sets[i], usable), maxChainLength)
          << what << ", sets " << j << " and " << i;
  }
  // What the certificate rests on: no chain meets two of them.
  Model lists = m;
  Random rng;
  seedRandom(rng, 5);
  lists.moveWidth = maxChains;
  findChains(lists, rng, p);
  const ChainList& chains = lists.plyMoves[p];
  for (int c = 1; c <= chainCount(chains); ++c) {
    Bits chain = 0;
    for (int k = 1; k <= chains[c][0]; ++k) chain |= edgebits::bitOf(chains[c][k]);
    int met = 0;
    for (Bits set : sets) met += (set & chain) != 0;
    EXPECT_LE(met, 1) << what << ", chain " << c;
  }
}

TEST(FarFives, LieApartAndStaySoAfterMovesThatMissThem) {
  int found = 0, added = 0;
  Random rng;
  seedRandom(rng, 21);
  for (int rows : {4, 5, 6})
    for (uint64_t seed = 1; seed <= 3; ++seed)
      for (int usable = 30; usable <= 100; usable += 10) {
        auto m = makeBoard(rows, rows + 2, seed);
        if (usable > usableCount(*m, 1)) continue;
        keepUsable(*m, 1, usable, rng);
        ASSERT_TRUE(groupsGiveChains(*m));
        const ChainIndex& ix = m->chainIndex;
        const std::string what = std::to_string(rows) + " rows, seed " +
                                 std::to_string(seed) + ", " + std::to_string(usable) +
                                 " usable";
        const Bits before = usableEdges(*m, 1);
        Bits out[FarFives::most];
        const int n = farFivesIn(ix, largestGroup(ix, before), FarFives::most, out);
        std::vector<Bits> sets(out, out + n);
        expectFarApart(*m, sets, before, 1, what);
        found += n;
        // Two moves on, the sets they missed, and more added far from those.
        m->moveWidth = 20;
        Bits moved = 0;
        for (int p = 1; p <= 2; ++p) {
          findChains(*m, rng, p);
          const ChainList& moves = m->plyMoves[p];
          copyPly(*m, p + 1);
          if (chainCount(moves) == 0) continue;
          const MoveRecord& move = moves[randomUpTo(rng, chainCount(moves))];
          for (int k = 1; k <= move[0]; ++k) moved |= edgebits::bitOf(move[k]);
          applyMove(*m, p + 1, move.data());
        }
        const Bits after = usableEdges(*m, 3);
        FarFives f;
        f.count = 0;
        for (Bits set : sets)
          if ((set & moved) == 0) addFarFive(ix, before, set, f);
        const int kept = f.count;
        addFarFives(ix, after, FarFives::most, f);
        added += f.count - kept;
        std::vector<Bits> later;
        for (int i = 0; i < f.count; ++i) later.push_back(edgebits::bits(f.set[i]));
        expectFarApart(*m, later, after, 3, what + ", two moves on");
      }
  EXPECT_GT(found, 40);
  EXPECT_GT(added, 10);
}

}  // namespace
}  // namespace velmox
