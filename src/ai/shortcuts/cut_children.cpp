#include "ai/shortcuts/cut_children.h"

#include "ai/search_steps.h"
#include "ai/shortcuts/far_fives.h"
#include "ai/shortcuts/five_sets.h"
#include "ai/shortcuts/leaf_probe.h"
#include "ai/shortcuts/leaf_runs.h"
#include "engine/chain_search/chain_parts.h"
#include "engine/chain_search/edge_bits.h"

namespace velmox {

using edgebits::Bits;

namespace {

// The child's try and node, and its child's try and node, then three for each leaf.
constexpr uint32_t childServices = 4;

// Every position two moves from the board of ply p less moved has a chain of five: three
// far sets of ply p that moved misses (each later move meets one at most), or the sets of
// the family that it misses (everyChildKeepsFives).
bool keepsFivesTwoMovesOn(const SearchState& st, int p, Bits moved) {
  if (farFivesMissed(st.farFives[p], moved, 3) >= 3) return true;
  const FiveFamily& f = st.fives[p];
  return f.count > 0 && everyChildKeepsFivesOf(f, setsMissing(f.set, f.count, moved));
}

// Every position one move from the board of ply p less moved, then less next, has a chain
// of five: two far sets of ply p that both miss, or the family's sets that moved missed
// keeping five after next as keptKeepFives asks.
bool keepsFivesAfterBoth(const SearchState& st, int p, Bits moved, Bits next) {
  if (farFivesMissed(st.farFives[p], moved | next, 2) >= 2) return true;
  const FiveFamily& f = st.fives[p];
  if (f.count <= 0) return false;
  const uint32_t kept = setsMissing(f.set, f.count, moved);
  return __builtin_popcount(kept) >= parentHands ||
         keepsFivesOf(f, kept & setsMissing(f.set, f.count, next));
}

}  // namespace

// From the second try on, with plyBest(p) = 0 < hi and plyLo(p) >= 0, a child c has
// hi = -plyLo(p) <= 0 and its child g has hi = plyHi(p) > 0. Where every position two moves
// from c keeps a chain of five, or every position a move from g does, c's first move is a
// chain of five, found from the draws as listFirstChain finds it; g lists the connected
// five-sets of its board up to the width (every one a chain, each listed once), and every
// leaf has chains of five for both sides and scores 0. Where the family shows g the width's worth
// of sets, g tries that many leaves, none cutting, and scores 0; c's first move scores 0 > -32767,
// is its bestLine, and cuts it. c gives p 0, which changes nothing there. Each child so takes the
// counts, draws, services and poll steps below; while the services pass quietly nothing can show or
// stop them, and nothing reads the plies below p before the next node there makes them afresh, but
// c's bestLine.
bool passCuttingChildren(Search& s, int p, int i, int count) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  if (!st.shortcuts.cuttingChildren || !st.shortcuts.preLeaf || !st.shortcuts.bulkLeaves ||
      st.counted[p] || i < 2 || p + 2 != st.searchDepth || st.plyHi[p] <= 0 || st.plyLo[p] < 0 ||
      st.plyBest[p] != 0 || s.g.s.debugLevel > 0 || s.display.tracing() || m.moveWidth < 1 ||
      m.moveWidth >= maxChains || st.fives[p].count < 1 || !groupsGiveChains(m))
    return false;
  const int width = m.moveWidth;
  const uint32_t perChild = childServices + leafServices * static_cast<uint32_t>(width);
  const uint32_t fit = quietServices(s) / perChild;
  const int listed = chainCount(m.plyMoves[p]) < count ? chainCount(m.plyMoves[p]) : count;
  if (listed < i || fit == 0) return false;
  const int most =
      static_cast<uint32_t>(listed - i + 1) < fit ? listed - i + 1 : static_cast<int>(fit);
  const FiveFamily& family = st.fives[p];
  const Bits usable = st.usableAt[p];
  const int c = p + 1;
  const auto leaves = static_cast<uint64_t>(width);
  // The child's list, then its child's, then two chain searches for each leaf.
  const uint64_t restDraws = 2 * static_cast<uint64_t>(m.chainIndex.edgeCount) * (1 + 2 * leaves);
  int children = 0;
  for (; children < most; ++children) {
    const Bits move = edgesOf(m.plyMoves[p][i + children]);
    const bool everyMove = keepsFivesTwoMovesOn(st, p, move);
    // The child's first move from a copy of the generator, kept only if the child passes.
    // Where no certificate holds yet, one that holds for this move shows a chain of five
    // on the child's board too, so a move found on the claim of one is its first move.
    Random from = s.g.rng;
    findFirstChainOn(m, from, c, usable & ~move, true);
    if (chainCount(m.plyMoves[c]) < 1) break;
    const Bits first = edgesOf(m.plyMoves[c][1]);
    if (!everyMove && !keepsFivesAfterBoth(st, p, move, first)) break;
    const Bits both = move | first;
    if (familyFives(family, usable & ~both, both, width) < width) break;
    s.g.rng.counter = from.counter + restDraws;
    st.bestLine[c] = m.plyMoves[c][1];
  }
  if (children <= 0) return false;
  lineMade(st, c);
  const auto k = static_cast<uint64_t>(children);
  st.tries += (2 + leaves) * k;
  st.nodes += (2 + leaves) * k;
  st.leaves += leaves * k;
  st.chainSearches += (2 + 2 * leaves) * k;
  st.evalCount += static_cast<int64_t>(leaves * k);
  // The first child's poll step has been taken.
  passQuietly(s, perChild * static_cast<uint32_t>(children), (2 + width) * children - 1);
  s.display.evaluationCounter();
  st.tryIndex[p] = static_cast<int16_t>(i + children - 1);
  return true;
}

}  // namespace velmox
