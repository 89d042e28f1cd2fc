#include "ai/pre_leaf.h"

#include "ai/leaf_probe.h"
#include "ai/search_steps.h"
#include "engine/edge_bits.h"

namespace velmox {

using namespace edgebits;

bool holdsDisjointFives(Model& m, int p, int need) {
  const ChainIndex& ix = m.chainIndex;
  Bits remaining = usableEdges(m, p);
  int found = 0;
  while (remaining != 0) {
    // Breadth first from the lowest edge: every prefix of the order is connected.
    Bits set = bitOf(lowest(remaining));
    int size = 1;
    for (Bits frontier = set; frontier != 0 && size < maxChainLength;) {
      Bits added = bits(ix.neighbourMask[lowest(frontier)]) & remaining & ~set;
      frontier &= frontier - 1;
      for (; added != 0 && size < maxChainLength; added &= added - 1, ++size) {
        set |= bitOf(lowest(added));
        frontier |= bitOf(lowest(added));
      }
    }
    remaining &= ~set;
    if (size == maxChainLength && ++found >= need) return true;
  }
  return false;
}

// With symmetric, claw-free lists every connected set of five usable edges is a chain, so
// K disjoint ones mean forced length 5. A move removes at most five edges, each from at
// most one of the sets, so with K >= 6 every child keeps one: each child leaf lists chains
// of five for both sides, scores 0 (equal counts, at least 1), and takes 2 * 2 * edgeCount
// draws. The node itself has forced length 5 and takes 2 * edgeCount. Then:
// - hi <= 0: the first move scores 0 >= hi and cuts. Only its leaf is reached, so the node
//   needs no list at all. bestLine(p) would hold that move; at p = searchDepth it is never
//   shown and the next iteration clears it, so it is left alone.
// - hi > 0: every listed move scores 0; the list gives their count.
// Each skipped try and leaf still takes its event services, poll and counts in the order
// of the search as written, so keys and the screen see the same sequence.
bool settlePreLeaf(Search& s, int p) {
  Model& m = s.g.m;
  SearchState& st = s.st;
  if (!st.shortcuts.preLeaf || s.g.s.debugLevel > 0 || p < 2 || p != st.searchDepth ||
      m.moveWidth < 1)
    return false;
  if (forcedLengthByGroups(m, p) != maxChainLength || !holdsDisjointFives(m, p, 6)) return false;
  const uint64_t n = static_cast<uint64_t>(m.chainIndex.edgeCount);
  const bool cut = st.plyHi[p] <= 0;
  int count = 1;
  ++st.chainSearches;
  if (cut) {
    skipRandom(s.g.rng, 2 * n);
  } else {
    findChains(m, s.g.rng, p);
    count = chainCount(m.plyMoves[p]);
  }
  st.plyLo[p] = static_cast<int16_t>(-st.plyHi[p - 1]);
  st.plyBest[p] = lostScore;
  for (st.tryIndex[p] = 1; st.tryIndex[p] <= count; ++st.tryIndex[p]) {
    if (--st.pollCountdown < 0) {
      st.pollCountdown = 3;
      PollSearchKeys(s);
    }
    if (st.searchInterrupted) return true;
    ++st.tries;
    serve(s);  // the try
    ++st.nodes;
    ++st.leaves;
    serve(s);  // the leaf's node
    st.chainSearches += 2;
    skipRandom(s.g.rng, 4 * n);
    st.plyScore[p + 1] = 0;
    ++st.evalCount;
    serve(s);
    s.display.evaluationCounter();
    st.plyScore[p] = 0;
    if (st.plyScore[p] > st.plyBest[p]) {
      st.plyBest[p] = st.plyScore[p];
      if (!cut) st.bestLine[p] = m.plyMoves[p][st.tryIndex[p]];
    }
    if (st.plyBest[p] >= st.plyHi[p]) break;
    if (st.plyBest[p] > st.plyLo[p]) st.plyLo[p] = st.plyBest[p];
  }
  st.plyScore[p] = st.plyBest[p];
  return true;
}

}  // namespace velmox
