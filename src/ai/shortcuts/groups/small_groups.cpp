#include "ai/shortcuts/groups/small_groups.h"

#include "ai/search/search_steps.h"
#include "ai/shortcuts/groups/edge_groups.h"
#include "ai/shortcuts/leaves/leaf_probe.h"
#include "engine/chain_search/chain_parts.h"
#include "engine/chain_search/chain_search.h"

namespace velmox {

using edgebits::Bits;

namespace {

using Sizes = int[maxChainLength];

// What a node's search did below its entry: its own chain search and everything under it.
struct Subtree {
  int16_t score = lostScore;
  bool records = false;  // its first move raised plyBest, so it set bestLine there
  bool cut = false;
  int tried = 0;
  int16_t lo = 0;  // plyLo at its end
  uint64_t nodes = 0, leaves = 0, chainSearches = 0;
  uint32_t services = 0;
  int polls = 0;

  // A move scored: plyBest, plyLo and the cut as the node's loop sets them.
  void scored(int16_t moveScore, int16_t hi) {
    if (moveScore > score) {
      score = moveScore;
      records = true;
    }
    if (score >= hi) cut = true;
    else if (score > lo) lo = score;
  }
};

// Every move takes one whole group of the largest size.
void sizesAfterMove(const Sizes& ofSize, Sizes& after) {
  for (int k = 0; k < maxChainLength; ++k) after[k] = ofSize[k];
  --after[smallGroupsOfSizes(ofSize).length];
}

// The node's own chain search, as both levels below start: its moves (the groups of the
// largest size, up to the width) and, where it has any, every child's group sizes.
int startNode(Subtree& t, const Sizes& ofSize, int width, int16_t lo, Sizes& after) {
  const SmallGroups here = smallGroupsOfSizes(ofSize);
  const int moves = here.moves < width ? here.moves : width;
  t.chainSearches = 1;
  t.lo = lo;
  if (moves == 0) return 0;
  sizesAfterMove(ofSize, after);
  return moves;
}

// What one try adds to a node's counts: the try, its child and everything below.
struct TryCounts {
  uint64_t nodes = 0, leaves = 0, chainSearches = 0;
  uint32_t services = 0;
  int polls = 0;
};

void addTries(Subtree& t, const TryCounts& c, int times) {
  const auto k = static_cast<uint64_t>(times);
  t.tried += times;
  t.nodes += k * c.nodes;
  t.leaves += k * c.leaves;
  t.chainSearches += k * c.chainSearches;
  t.services += static_cast<uint32_t>(times) * c.services;
  t.polls += times * c.polls;
}

// The node's tries, each one's counts and score given by its child's window (-hi, -lo):
// the loop as written. A try that leaves plyLo and the cut as they were leaves the next
// one the same window, so every try after it adds the same again, and they are added at
// once.
template <typename OneTry>
void tryAll(Subtree& t, int moves, int16_t hi, OneTry oneTry) {
  while (t.tried < moves && !t.cut) {
    int16_t childScore = 0;
    const TryCounts c = oneTry(static_cast<int16_t>(-hi), static_cast<int16_t>(-t.lo), childScore);
    const int16_t lo = t.lo;
    addTries(t, c, 1);
    t.scored(static_cast<int16_t>(-childScore), hi);
    if (t.cut || t.lo != lo || t.tried == moves) continue;
    addTries(t, c, moves - t.tried);
  }
}

// The node lists the groups of the largest size L, min(their number, width) moves, each a
// whole group (edge_groups.h); its own search tries lengths 5 down to L. Every child has
// the same sizes of groups, less one of L edges. With them all alike, a child's score does
// not depend on its window (by induction: every move of a node scores alike, so the first
// one's exact score is the node's), while its counts do.
// A node above the pre-leaf ones: every child, a pre-leaf node, with no chain lists nothing
// and scores lost; else its leaves all have one forced length L2 and score 0, or with
// L2 < 2 -32767, and it tries its first move alone where that cuts (hi <= 0, or a leaf
// lost) and every one otherwise, scoring 0 or +32767.
Subtree aboveLeaves(const Sizes& ofSize, int width, int16_t lo, int16_t hi) {
  Subtree t;
  Sizes after;
  const int moves = startNode(t, ofSize, width, lo, after);
  if (moves == 0) return t;
  const SmallGroups child = smallGroupsOfSizes(after);
  const int childMoves = child.moves < width ? child.moves : width;
  const int16_t score = child.length < 2 ? lostScore : child.childLength < 2 ? wonScore : 0;
  tryAll(t, moves, hi, [&](int16_t, int16_t childHi, int16_t& childScore) {
    TryCounts c;
    int leaves = 0;
    if (child.length >= 2) leaves = childHi <= 0 || child.childLength < 2 ? 1 : childMoves;
    const auto k = static_cast<uint64_t>(leaves);
    c.nodes = 1 + k;  // the child and its leaves
    c.leaves = k;
    c.chainSearches = 1 + 2 * k;
    c.polls = 1 + leaves;
    c.services = 2 + 3 * static_cast<uint32_t>(leaves);  // try and node; try, node, evaluation
    childScore = score;
    return c;
  });
  return t;
}

// The same one ply higher, its children settled as aboveLeaves.
Subtree twoAboveLeaves(const Sizes& ofSize, int width, int16_t lo, int16_t hi,
                       bool& childRecords) {
  Subtree t;
  childRecords = false;
  Sizes after;
  const int moves = startNode(t, ofSize, width, lo, after);
  if (moves == 0) return t;
  tryAll(t, moves, hi, [&](int16_t childLo, int16_t childHi, int16_t& childScore) {
    const Subtree c = aboveLeaves(after, width, childLo, childHi);
    childRecords = c.records;
    childScore = c.score;
    TryCounts counts;
    counts.nodes = 1 + c.nodes;
    counts.leaves = c.leaves;
    counts.chainSearches = c.chainSearches;
    counts.services = 2 + c.services;
    counts.polls = 1 + c.polls;
    return counts;
  });
  return t;
}

// Entry `entry` of the list of the node of this path with these groups, from its stream
// (its chain search shuffles once for each length from 5 down), made on the last ply,
// which is free whenever a line is read. The chain search plans it as the groups show it:
// below five edges the longest chain is the largest group's size L, and a chain of L lies
// on the groups of that size alone, one per group.
MoveRecord listedEntry(Model& m, uint64_t path, int length, Bits usable, int entry) {
  const auto n = static_cast<uint64_t>(m.chainIndex.edgeCount);
  const Bits live = groupsOfSize(m.chainIndex, usable, length);
  Random rng = streamOf(path);
  skipRandom(rng, 2 * n * static_cast<uint64_t>(maxChainLength - (length >= 2 ? length : 2)));
  int16_t order[maxEdges + 1];
  shuffle(rng, order, static_cast<int>(n));
  const Longest plan{length, live, true, usable};
  listPlanned(m, plyCount - 1, plan, order, entry);
  return m.plyMoves[plyCount - 1][entry];
}

// The number of groups of each size 1..4 into ofSize, or false where a group has five
// edges or more. Not kept in the memo: on the boards where this settles most nodes the
// flood costs less than a slot the cache does not hold.
bool smallSizesOf(const ChainIndex& ix, Bits usable, Sizes& ofSize) {
  const Groups g = scanGroups(ix, usable, GroupScan::untilLarge);
  if (g.keepsFive || g.large > 0) return false;
  for (int k = 0; k < maxChainLength; ++k) ofSize[k] = g.ofSize[k];
  return true;
}

// A five-set of the parent's family that the parent's move missed is still a connected set
// of five usable edges here (five_sets.h): a group of five edges or more, found without a
// flood.
bool keepsParentSet(const Search& s, int p) {
  const FiveFamily& parent = s.st.fives[p - 1];
  if (parent.count <= 0) return false;
  const Bits moved = triedEdges(s, p - 1);
  for (int i = 0; i < parent.count; ++i)
    if ((edgebits::bits(parent.set[i]) & moved) == 0) return true;
  return false;
}

}  // namespace

// The counts of the node follow from the groups' sizes (aboveLeaves, twoAboveLeaves); what
// it shows are the moves it records. A node records only its first move, where that scores
// above -32767, and its list's first entry is the list at width 1, from the same draws. One
// ply higher every child records alike, and the one the line keeps is the last child's, on
// the board its move (the node's list at width t, its t-th entry) leaves, from that child's
// own stream, keyed by that move. Those lists depend only on the groups and the node's
// path, so they are made when the lines are next read (writePendingLines): most
// are overwritten before. Each try, child and leaf takes its event services and poll steps
// in the order of the search as written; all pass quietly (quietServices) or the node is
// searched as written.
bool settleSmallGroups(Search& s, int p) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  const bool above = p == st.searchDepth - 1;
  const bool twoAbove = p == st.searchDepth - 2 && st.shortcuts.smallGrandparents;
  if (!st.shortcuts.smallParents || !st.shortcuts.smallGroups || !st.shortcuts.preLeaf ||
      s.g.s.debugLevel > 0 || s.display.tracing() || p < 2 || !(above || twoAbove) ||
      m.moveWidth < 1 || !groupsGiveChains(m))
    return false;
  // Both ways out show a connected five-set, which the node's chain search may then take
  // as known.
  const Bits usable = st.usableAt[p];
  Sizes ofSize;
  if (keepsParentSet(s, p) || !smallSizesOf(m.chainIndex, usable, ofSize)) {
    st.fiveSeen[p] = true;
    return false;
  }
  const int width = m.moveWidth;
  const auto lo = static_cast<int16_t>(-st.plyHi[p - 1]);
  bool childRecords = false;
  const Subtree t = above ? aboveLeaves(ofSize, width, lo, st.plyHi[p])
                          : twoAboveLeaves(ofSize, width, lo, st.plyHi[p], childRecords);
  if (t.services > quietServices(s)) return false;
  // Nothing below reads this node's five-sets now.
  st.fives[p].count = -1;
  st.fivesHanded[p] = 0;
  const SmallGroups here = smallGroupsOfSizes(ofSize);
  // Made in place, only where a line is left: most nodes leave none.
  const auto pendingAt = [&](int q) -> PendingLine& {
    PendingLine& line = st.pendingLines[q];
    line = PendingLine{};
    line.pending = true;
    line.path = st.path[p];
    line.usable = usable;
    line.length = static_cast<int8_t>(here.length);
    st.bestUnmade[q] = false;
    return line;
  };
  if (t.records) pendingAt(p);
  if (childRecords) {
    PendingLine& line = pendingAt(p + 1);
    line.entry = static_cast<int16_t>(t.tried);
    line.child = true;
    Sizes after;
    sizesAfterMove(ofSize, after);
    line.childLength = static_cast<int8_t>(smallGroupsOfSizes(after).length);
  }
  st.tries += t.nodes;  // every node below is reached by a try
  st.nodes += t.nodes;
  st.leaves += t.leaves;
  st.chainSearches += t.chainSearches;
  st.evalCount += static_cast<int64_t>(t.leaves);
  passQuietly(s, t.services, t.polls);
  if (t.leaves > 0) s.display.evaluationCounter();
  st.streamed[p] = st.counted[p] = st.unlisted[p] = false;
  st.tryIndex[p] = static_cast<int16_t>(t.cut ? t.tried : t.tried + 1);
  st.plyLo[p] = t.lo;
  st.plyBest[p] = st.plyScore[p] = t.score;
  return true;
}

void writePendingLines(Search& s) {
  Model& m = s.g.m;
  for (int q = 0; q < plyCount; ++q) {
    PendingLine& line = s.st.pendingLines[q];
    if (!line.pending) continue;
    line.pending = false;
    const MoveRecord move = listedEntry(m, line.path, line.length, line.usable, line.entry);
    if (!line.child) {
      s.st.bestLine[q] = move;
      continue;
    }
    // The last child's board lacks the whole group its move took.
    s.st.bestLine[q] = listedEntry(m, pathAfter(line.path, edgesOf(move)), line.childLength,
                                   line.usable & ~edgesOf(move), 1);
  }
}

}  // namespace velmox
