#include "ai/shortcuts/small_groups.h"

#include "ai/shortcuts/edge_groups.h"
#include "ai/shortcuts/leaf_probe.h"
#include "ai/search_steps.h"
#include "engine/chain_parts.h"
#include "engine/chain_search.h"

namespace velmox {

namespace {

uint64_t searchDraws(uint64_t n, int length) {
  return 2 * n * static_cast<uint64_t>(maxChainLength + 1 - (length >= 2 ? length : 2));
}

}  // namespace

// The node lists the groups of the largest size L, min(their number, width) moves, each
// a whole group (edge_groups.h); its own search tries lengths 5 down to L. Every child is
// a pre-leaf node with the same sizes of groups, less one of L edges (smallGroupsAfterMove),
// so every child, searched with the same window, does the same: with no chain it lists
// nothing and scores lost; else its leaves all have one forced length L2 and score 0, or
// with L2 < 2 -32767, and it tries its first move alone where that cuts (hi <= 0, or a leaf
// lost) and every one otherwise, scoring 0 or +32767. Every move of the node thus scores
// alike: only the first can raise plyBest and record itself, and only where it scores
// above -32767; the window of the later children follows from the first one's score. So
// the node needs its list's first entry alone, which the list at width 1 gives from the same
// draws, and only where it records it. Each try, child and leaf takes its event services and
// poll steps in the order of the search as written; all pass quietly (quietServices) or
// the node is searched as written.
bool settleSmallGroups(Search& s, int p) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  if (!st.shortcuts.smallParents || !st.shortcuts.smallGroups || !st.shortcuts.preLeaf ||
      s.g.s.debugLevel > 0 || s.display.tracing() || p < 2 || p != st.searchDepth - 1 ||
      m.moveWidth < 1 || !groupsGiveChains(m))
    return false;
  const Groups groups = scanGroups(m.chainIndex, st.usableAt[p]);
  if (groups.keepsFive || groups.large > 0) return false;
  // Nothing below reads this node's five-sets now.
  st.fives[p].count = -1;
  st.fivesHanded[p] = 0;
  const uint64_t n = static_cast<uint64_t>(m.chainIndex.edgeCount);
  const int width = m.moveWidth;
  const SmallGroups here = smallGroupsOf(groups);
  const int moves = here.moves < width ? here.moves : width;
  int16_t lo = static_cast<int16_t>(-st.plyHi[p - 1]);
  int16_t best = lostScore;
  if (moves == 0) {
    ++st.chainSearches;
    skipRandom(s.g.rng, searchDraws(n, here.length));
    st.plyLo[p] = lo;
    st.plyBest[p] = st.plyScore[p] = lostScore;
    return true;
  }
  const SmallGroups child = smallGroupsAfterMove(groups);
  const int childMoves = child.moves < width ? child.moves : width;
  const int16_t childScore = child.length < 2 ? lostScore : child.childLength < 2 ? wonScore : 0;
  const uint64_t leafDraws = 2 * searchDraws(n, child.childLength);
  uint64_t draws = 0;
  uint64_t leaves = 0;
  uint32_t services = 0;
  int polls = 0, tried = 0;
  bool records = false, cut = false;
  while (tried < moves && !cut) {
    ++tried;
    ++polls;
    services += 2;  // the try and the child's node
    const int16_t childHi = static_cast<int16_t>(-lo);
    int childLeaves = 0;
    if (child.length >= 2)
      childLeaves = childHi <= 0 || child.childLength < 2 ? 1 : childMoves;
    leaves += static_cast<uint64_t>(childLeaves);
    polls += childLeaves;
    services += 3 * static_cast<uint32_t>(childLeaves);  // the try, the node, the evaluation
    draws += searchDraws(n, child.length) + static_cast<uint64_t>(childLeaves) * leafDraws;
    const int16_t score = static_cast<int16_t>(-childScore);
    if (score > best) {
      best = score;
      records = true;
    }
    if (best >= st.plyHi[p]) cut = true;
    else if (best > lo) lo = best;
  }
  if (services > quietServices(s)) return false;
  ++st.chainSearches;
  if (records) {
    // The list at width 1: its first entry, from the node's own draws. The chain search
    // plans it as the groups show it: below five edges the longest chain is the largest
    // group's size, and a chain of it lies on the groups of that size alone, one per group.
    Longest plan{here.length, groups.edgesOfSize[here.length], true, st.usableAt[p]};
    skipRandom(s.g.rng, searchDraws(n, here.length) - 2 * n);
    shuffle(s.g.rng, m.edgeOrder, static_cast<int>(n));
    listPlanned(m, p, plan, m.edgeOrder, 1);
    st.bestLine[p] = m.plyMoves[p][1];
  } else {
    skipRandom(s.g.rng, searchDraws(n, here.length));
  }
  skipRandom(s.g.rng, draws);
  const auto k = static_cast<uint64_t>(tried);
  st.tries += k + leaves;
  st.nodes += k + leaves;
  st.leaves += leaves;
  st.chainSearches += k + 2 * leaves;
  st.evalCount += static_cast<int64_t>(leaves);
  passQuietly(s, services, polls);
  if (leaves > 0) s.display.evaluationCounter();
  st.streamed[p] = st.counted[p] = false;
  st.tryIndex[p] = static_cast<int16_t>(cut ? tried : tried + 1);
  st.plyLo[p] = lo;
  st.plyBest[p] = st.plyScore[p] = best;
  return true;
}

}  // namespace velmox
