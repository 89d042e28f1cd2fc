#include "ai/shortcuts/leaves/pre_leaf.h"

#include "ai/search/search_steps.h"
#include "ai/shortcuts/groups/edge_groups.h"
#include "ai/shortcuts/fives/far_fives.h"
#include "ai/shortcuts/fives/five_sets.h"
#include "ai/shortcuts/leaves/leaf_probe.h"
#include "ai/shortcuts/leaves/leaf_runs.h"
#include "engine/chain_search/edge_bits.h"
#include "engine/chain_search/edge_flood.h"

namespace velmox {

using namespace edgebits;

namespace {

int disjointFivesIn(const ChainIndex& ix, Bits remaining, int need) {
  return collectFives(ix, remaining, need, nullptr);
}

}  // namespace

int disjointFives(const Model& m, int p, int need) {
  return disjointFivesIn(m.chainIndex, usableEdges(m, p), need);
}

// Every position `moves` moves away (1 or 2) still has a chain of five, by the connected
// groups here: a move lies inside one group, so a group of five edges or more that it
// misses keeps a five-set whole. A group hit by a move falls into pieces, each holding an
// edge next to one of the move's edges. The neighbours of an edge fall into at most two
// pieces (three would be a claw), so one move leaves at most ten pieces; with corners
// (chain_index.h) at most six, one per corner the move touches (its edges each touch the
// next, and the edges left at a corner touch one another). After k moves a group of s
// edges keeps s - 5k edges in at most 1 + 9k (with corners 1 + 5k) pieces, one of which
// has five when s - 5k > 4 (1 + 9k), that is s >= 41k + 5 (with corners 25k + 5).
// With far, a group also outlasts one move with two five-sets no move meets both of, and
// two moves with three such sets (far_fives.h): of two groups of five or more, two moves
// either miss one of them or hit each once.
bool groupsKeepFive(const ChainIndex& ix, Bits usable, int moves, bool far) {
  const int whole = unbrokenGroup(ix, moves);
  const int once = unbrokenGroup(ix, 1);
  int large = 0, largest = 0;
  Bits first = 0, second = 0;
  for (Bits remaining = usable; remaining != 0;) {
    int size = 0;
    const Bits group = floodGroup(ix, bitOf(lowest(remaining)), usable, size, whole);
    if (size >= whole) return true;
    remaining &= ~group;
    if (size < maxChainLength) continue;
    ++large;
    (large == 1 ? first : second) = group;
    largest = size > largest ? size : largest;
    // Each move breaks at most one group; a group no single move breaks outlasts one hit.
    if (large > moves || (moves == 2 && large == 2 && largest >= once)) return true;
  }
  if (!far || large == 0) return false;
  if (large == 2) return farFivesIn(ix, first, 2) == 2 || farFivesIn(ix, second, 2) == 2;
  return farFivesIn(ix, first, moves + 1) == moves + 1;
}

namespace {

// At least `want` distinct connected five-sets at ply p. A group of s edges holds s - 4 of
// them: in a breadth-first order of the group every prefix is connected, so each edge from
// the fifth on has a neighbour in the prefix before it, which lies in a connected set of
// four within that prefix; with the edge it makes a five-set whose last edge in the order
// is that edge, a different one for each. Where the bound falls short, large (when not
// null) receives the groups of five edges or more.
// The large groups one by one, where they are few: listed counts them all.
struct LargeGroups {
  Bits group[Groups::listed];
  int listed = 0;
};

bool boundReaches(const ChainIndex& ix, Bits usable, int want, Bits* large,
                  LargeGroups* each = nullptr) {
  int sets = 0;
  for (Bits remaining = usable; remaining != 0;) {
    int size = 0;
    const Bits group =
        floodGroup(ix, bitOf(lowest(remaining)), usable, size, want - sets + maxChainLength - 1);
    if (sets + size - (maxChainLength - 1) >= want) return true;
    remaining &= ~group;
    if (size < maxChainLength) continue;
    sets += size - (maxChainLength - 1);
    if (large != nullptr) *large |= group;
    if (each != nullptr) {
      if (each->listed < Groups::listed) each->group[each->listed] = group;
      ++each->listed;
    }
  }
  return false;
}

}  // namespace

bool fiveSetsAtLeast(const ChainIndex& ix, Bits usable, int want) {
  return boundReaches(ix, usable, want, nullptr);
}

namespace {

// The groups of usable, the board of the pre-leaf node of ply p, which is its parent's less
// moved (the edges of the parent's move, tried or about to be), from the table of its
// parent or grandparent where that node tries many moves (hi > 0), made when first asked
// for; false where none serves.
bool groupsByTable(Search& s, int p, Bits usable, Bits moved, Groups& out) {
  SearchState& st = s.st;
  const ChainIndex& ix = s.g.m.chainIndex;
  const int farthest = ix.edgeCount > smallBoardEdges ? p - 2 : p;  // no tables on small boards
  for (int q = p - 1; q >= farthest && q >= 1; --q) {
    if (st.plyHi[q] <= 0) continue;
    GroupTable& t = st.groupTables[q];
    if (!t.made) tabulateGroups(ix, st.usableAt[q], t);
    if (!t.known) return false;
    for (int k = q; k < p - 1; ++k) moved |= triedEdges(s, k);
    groupsAfterInto(ix, t, usable, moved, out);
    return true;
  }
  return false;
}

// The groups at the pre-leaf node of ply p into g, from a table (groupsByTable), or
// flooded here.
void groupsHere(Search& s, int p, GroupScan until, Groups& g) {
  if (!groupsByTable(s, p, s.st.usableAt[p], triedEdges(s, p - 1), g))
    scanGroupsInto(s.g.m.chainIndex, s.st.usableAt[p], until, g);
}

// The five-sets of a board whose groups are all known, counted up to cap: each set lies
// in one group of five edges or more, and those hold at least fivesAtLeast of them, so
// they alone are counted, each group's count from the memo where they are few (a group
// comes back far more often than the same union of groups).
int fivesOfGroups(GroupMemo* memo, const ChainIndex& ix, const Groups& g, int cap);

// Two of the parent's far five-sets (far_fives.h) that the move leading here missed: each
// move from here meets one of them at most, so every child keeps the other, a chain of five.
bool keepsTwoFarFives(const Search& s, int p) {
  const FarFives& parent = s.st.farFives[p - 1];
  return s.st.shortcuts.farFamily && parent.count >= 2 &&
         farFivesMissed(parent, triedEdges(s, p - 1), 2) == 2;
}

bool applies(const Search& s, int p) {
  return s.st.shortcuts.preLeaf && s.g.s.debugLevel <= 0 && !s.display.tracing() && p >= 2 &&
         p == s.st.searchDepth && s.g.m.moveWidth >= 1;
}

}  // namespace

bool keepsFive(Model& m, int p) {
  return groupsGiveChains(m) && keepsFiveIn(m.chainIndex, usableEdges(m, p));
}

bool keepsFiveIn(const ChainIndex& ix, Bits usable) {
  const int count = population(usable);
  if (count < 2 * maxChainLength) return false;
  if (groupsKeepFive(ix, usable, 1, false)) return true;
  return count >= childNeeds * maxChainLength &&
         disjointFivesIn(ix, usable, childNeeds) >= childNeeds;
}

namespace {

// A node with a group of five or more edges has forced length 5, so each move is a
// connected five-set, inside one group. With that group B the only one of five or more,
// the move lies in B and leaves |B| - 5 of its edges, so no piece of B has more; the other
// groups stay as they were, the largest with m edges. With |B| - 5 <= m the largest group
// left has m edges after every move, and that is every child's forced length.
int childLengthOf(const ChainIndex& ix, Bits usable, const Groups& g, bool even, bool far,
                  GroupMemo* memo = nullptr) {
  if (g.keepsFive) return maxChainLength;
  if (even && g.large == 1 && g.largeSize - maxChainLength <= g.nextLargest) return g.nextLargest;
  if (far && g.large == 1 && memoised(memo, MemoKind::farPair, 0, g.largeGroup, [&] {
                               return static_cast<uint64_t>(farFivesIn(ix, g.largeGroup, 2) == 2);
                             }) != 0)
    return maxChainLength;
  // Six disjoint five-sets, each within one group, would need 30 edges in the one large
  // group; scanGroups says no group of that size is there when the grid has corners.
  if (g.large == 1 && g.largeSize >= childNeeds * maxChainLength &&
      disjointFivesIn(ix, usable, childNeeds) >= childNeeds)
    return maxChainLength;
  return -1;
}

}  // namespace

int childLengthIn(const ChainIndex& ix, Bits usable, bool even, bool far) {
  return childLengthOf(ix, usable, scanGroups(ix, usable), even, far);
}

bool handsFivesToGrandchildren(const SearchState& st, int p) {
  return st.groupsKeepFives[p] || st.fivesHanded[p] >= parentHands ||
         everyChildKeepsFives(st.fives[p]);
}

void noteGroupsForGrandchildren(Search& s, int p) {
  SearchState& st = s.st;
  if (st.groupsKeepFives[p]) return;  // the far five-sets showed it
  st.groupsKeepFives[p] =
      st.shortcuts.groupBounds && applies(s, p + 1) && groupsGiveChains(s.g.m) &&
      groupsKeepFive(s.g.m.chainIndex, st.usableAt[p], 2, st.shortcuts.farGroups);
}

void noteFivesForChildren(Search& s, int p) {
  s.st.fivesHanded[p] = 0;
  if (!applies(s, p + 1) || s.st.fives[p].count >= 0 || s.st.groupsKeepFives[p] ||
      !groupsGiveChains(s.g.m))
    return;
  const Bits usable = s.st.usableAt[p];
  if (population(usable) < parentHands * maxChainLength) return;
  s.st.fivesHanded[p] = static_cast<int8_t>(disjointFivesIn(s.g.m.chainIndex, usable, parentHands));
}

// A five-set is connected, so it lies in a group of five edges or more: where the groups'
// bound falls short, those groups alone are counted.
int fivesUpTo(const ChainIndex& ix, Bits usable, int cap) {
  Bits large = 0;
  return boundReaches(ix, usable, cap, &large) ? cap : connectedFives(ix, large, cap);
}

namespace {

constexpr int fullBoard = 30;

// The count of one large group, kept in the memo.
int groupFives(GroupMemo* memo, const ChainIndex& ix, Bits group, int cap) {
  return static_cast<int>(memoised(memo, MemoKind::fives, 0, group, [&] {
    return static_cast<uint64_t>(connectedFives(ix, group, cap));
  }));
}

// The five-sets of these groups, up to cap: each set lies in one group, so the count is
// their counts summed.
int groupsFives(GroupMemo* memo, const ChainIndex& ix, const Bits* groups, int count, int cap) {
  int sets = 0;
  for (int k = 0; k < count && sets < cap; ++k) sets += groupFives(memo, ix, groups[k], cap);
  return sets < cap ? sets : cap;
}

}  // namespace

// fivesUpTo, each group's count from the memo where the groups are few: each set lies in
// one group, so the count is their counts summed.
int fivesUpToAfter(GroupMemo* memo, const ChainIndex& ix, const FiveFamily& family, Bits usable,
                   Bits moved, int cap) {
  if (family.count > 0 && familyFives(family, usable, moved, cap) >= cap) return cap;
  return fivesUpToKept(memo, ix, usable, cap);
}

int fivesAfterMove(Search& s, int p, Bits moved, int cap) {
  const SearchState& st = s.st;
  const Bits usable = st.usableAt[p] & ~moved;
  const FiveFamily& family = st.fives[p];
  if (family.count > 0 && familyFives(family, usable, moved, cap) >= cap) return cap;
  Groups g;
  if (groupsByTable(s, p + 1, usable, moved, g))
    return fivesOfGroups(memoOf(st), s.g.m.chainIndex, g, cap);
  return fivesUpToKept(memoOf(st), s.g.m.chainIndex, usable, cap);
}

int fivesUpToKept(GroupMemo* memo, const ChainIndex& ix, Bits usable, int cap) {
  // On a full board the count reaches cap within the sets of a few starts, sooner than
  // the groups are flooded; small groups hold no five-set, so it is the same count.
  if (population(usable) >= fullBoard) return connectedFives(ix, usable, cap);
  if (memo == nullptr) return fivesUpTo(ix, usable, cap);
  Bits large = 0;
  LargeGroups each;
  if (boundReaches(ix, usable, cap, &large, &each)) return cap;
  if (each.listed > Groups::listed) return connectedFives(ix, large, cap);
  return groupsFives(memo, ix, each.group, each.listed, cap);
}

namespace {

// The parent's family less the sets its move broke bounds the count first, cheaply. With
// every group known, a five-set is connected and so lies in one group of five edges or
// more, and those hold at least the bound fiveSetsAtLeast finds (the same groups): they
// alone are counted.
int fivesHere(const Search& s, int p, const Groups* groups) {
  const SearchState& st = s.st;
  const int width = s.g.m.moveWidth;
  const FiveFamily& parent = st.fives[p - 1];
  if (parent.count > 0 && familyFives(parent, st.usableAt[p], triedEdges(s, p - 1), width) >= width)
    return width;
  if (groups != nullptr && groups->complete)
    return fivesOfGroups(memoOf(st), s.g.m.chainIndex, *groups, width);
  return fivesUpToKept(memoOf(st), s.g.m.chainIndex, st.usableAt[p], width);
}

int fivesOfGroups(GroupMemo* memo, const ChainIndex& ix, const Groups& g, int cap) {
  if (g.fivesAtLeast >= cap) return cap;
  if (memo != nullptr && g.large <= Groups::listed)
    return groupsFives(memo, ix, g.largeList, g.large, cap);
  return connectedFives(ix, g.largeEdges, cap);
}

// fivesByLength, kept in the memo: the count in seven bits (127: more than cap), each
// length's in six (cap is a width, at most 46).
int setsByLength(GroupMemo* memo, const ChainIndex& ix, Bits group, int floor, int cap,
                 int byLength[maxChainLength + 1]) {
  const uint64_t packed = memoised(memo, MemoKind::setLengths, floor, group, [&] {
    int counts[maxChainLength + 1];
    const int sets = fivesByLength(ix, group, floor, cap, counts);
    uint64_t v = sets < 0 ? 127 : static_cast<uint64_t>(sets);
    for (int k = 0; k <= maxChainLength; ++k) v |= static_cast<uint64_t>(counts[k]) << (7 + 6 * k);
    return v;
  });
  for (int k = 0; k <= maxChainLength; ++k)
    byLength[k] = static_cast<int>(packed >> (7 + 6 * k) & 63);
  return (packed & 127) == 127 ? -1 : static_cast<int>(packed & 127);
}

// hi > 0 with one group B of five edges or more: the node has forced length 5 and lists
// the connected five-sets of B, each once, up to the width. With no more sets than the
// width it lists all of them and tries every one, in an order that decides only which
// leaf comes when: a leaf with a chain of two or more scores 0, so none cuts (hi > 0) and
// every one is reached. Each leaf's forced length is the largest of the next group and the
// pieces its move leaves of B, and while the services of all the leaves pass quietly
// nothing can poll a key or send the screen between them: the node's counts are those
// sums, whatever the order.
// bestLine(p) is left alone as above.
bool settleBySets(Search& s, int p, const Groups& g) {
  Model& m = s.g.m;
  SearchState& st = s.st;
  const int width = m.moveWidth;
  if (st.plyHi[p] <= 0 || g.large != 1 || width >= maxChains || quietLeafCount(s, width) < 1)
    return false;
  // The bound of the group's sets, where the scan was whole, spares most enumerations.
  if (g.complete && g.fivesAtLeast > width) return false;
  int byLength[maxChainLength + 1];
  const int sets = setsByLength(width < 64 ? memoOf(st) : nullptr, m.chainIndex, g.largeGroup,
                                g.nextLargest, width, byLength);
  if (sets < 1 || byLength[0] + byLength[1] > 0 || quietLeafCount(s, sets) < sets) return false;
  ++st.chainSearches;
  countQuietLeaves(s, sets);
  st.plyLo[p] = static_cast<int16_t>(-st.plyHi[p - 1]);
  if (st.plyLo[p] < 0) st.plyLo[p] = 0;
  st.plyBest[p] = 0;
  st.plyScore[p + 1] = 0;
  st.plyScore[p] = 0;
  st.tryIndex[p] = static_cast<int16_t>(sets + 1);
  return true;
}

// The trace came on at a counted leaf's event service (runLeaves returned next): the later
// tries show their moves and the list's count, so they go on as written, on the list as
// written, made now where the node only counted it, from the draws it took on entry
// (listAt). Nothing read edgeOrder in between: the skipped listings leave it to the next.
void goOnAsWritten(Search& s, int p, int next, bool listed, const Random& listAt) {
  if (next == 0) return;
  SearchState& st = s.st;
  if (!listed) {
    Random from = listAt;
    findChainsOn(s.g.m, from, p, st.usableAt[p]);
  }
  st.streamed[p] = st.counted[p] = st.unlisted[p] = st.firstOnly[p] = false;
  searchMovesFrom(s, p, next < 0 ? -next : next, next < 0);
}

// The one group B of five edges or more, its sets not settled otherwise: the list is made
// as the search makes it (one chain with hi <= 0, where the first move cuts whatever it
// scores, as cutsAtFirstMove shows), and each leaf's forced length is read off what its
// move leaves of B (LeafLengths), so the leaves are counted, not visited.
void settleByList(Search& s, int p, const Groups& g) {
  Model& m = s.g.m;
  SearchState& st = s.st;
  const int16_t width = m.moveWidth;
  const bool first = st.plyHi[p] <= 0;
  if (first) m.moveWidth = 1;
  ++st.chainSearches;
  const Random listAt = s.st.rng;
  // B, a group of five edges or more, holds every chain of five: a walk from an edge outside
  // it never reaches five, and one inside never leaves it, so the list on B alone is the
  // same, from the same draws.
  findChainsOn(m, s.st.rng, p, g.largeGroup, true);
  m.moveWidth = width;
  LeafLengths lengths;
  lengths.group = g.largeGroup;
  lengths.groupSize = g.largeSize;
  lengths.floor = g.nextLargest;
  // Many leaves make the group worth numbering, or else the sets worth finding.
  GroupIndex numbered;
  if (!first && indexGroup(m.chainIndex, g.largeGroup, numbered)) {
    lengths.numbered = &numbered;
  } else if (!first) {
    EdgeMask found[LeafLengths::mostWhole];
    lengths.wholeCount = collectFives(m.chainIndex, g.largeGroup, LeafLengths::mostWhole, found);
    for (int k = 0; k < lengths.wholeCount; ++k) lengths.whole[k] = bits(found[k]);
  }
  // The list at width 1 is made whole if the trace shows it.
  goOnAsWritten(s, p, runLeaves(s, p, chainCount(m.plyMoves[p]), lengths, true), !first, listAt);
}

}  // namespace

// With symmetric, claw-free lists every connected set of five usable edges is a chain, so
// K disjoint ones mean forced length 5. A move removes at most five edges, each from at
// most one of the sets, so with K >= 6 every child keeps one (and a parent with K >= 11
// hands its children six each); the groups above give the same. Then each child leaf lists chains
// of five for both sides and scores 0 (equal counts, at least 1), and the node itself has
// forced length 5; the leaves draw from streams of their own, which nothing reads after
// them, so what they would draw need not be known. Then:
// - hi <= 0: the first move scores 0 >= hi and cuts. Only its leaf is reached, so the node
//   needs no list at all. bestLine(p) would hold that move; at p = searchDepth it is never
//   shown and the next iteration clears it, so it is left alone.
// - hi > 0: every listed move scores 0; the list gives their count, or the five-sets do
//   (bestLine(p) left alone as above).
// Where every child has one forced length L below 5 (childLengthIn) the same holds with
// chains of L; with L < 2 every leaf has no chain and scores -32767, so the
// first move scores +32767 >= hi and cuts whatever hi is.
// The tries then run as runLeaves shows.
bool settlePreLeaf(Search& s, int p) {
  Model& m = s.g.m;
  SearchState& st = s.st;
  st.nextGroupSize[p] = -1;
  if (!applies(s, p)) return false;
  // Six sets here, or sets in two groups, kept from the parent's family (five_sets.h);
  // else six by the parent's count, or found afresh (a set of five is a chain, so the
  // forced length is 5 too), or one length for every child read off the groups.
  int length = maxChainLength;  // every child's forced length
  int smallMoves = -1;  // the list's length, where no group reaches five edges
  Groups groups;
  bool scanned = false;
  if (!st.groupsKeepFives[p - 1] && !movedKeepsFives(s, p) && !keepsTwoFarFives(s, p) &&
      st.fivesHanded[p - 1] < parentHands) {
    if (!groupsGiveChains(m)) return false;
    // Where the node's list is counted, every group is flooded for it (fivesHere).
    const bool counting = st.plyHi[p] > 0 && st.shortcuts.countFives;
    groupsHere(s, p, counting ? GroupScan::whole : GroupScan::untilKeepsFive, groups);
    scanned = true;
    length = childLengthOf(m.chainIndex, st.usableAt[p], groups, st.shortcuts.evenLeaves,
                           st.shortcuts.farFives, memoOf(st));
    if (length >= 0) {
    } else if (st.shortcuts.smallGroups && !groups.keepsFive && groups.large == 0) {
      // No group of five edges: the list is the groups of the largest size L, up to the
      // width, and every child has one forced length (smallGroupsOf), so the node is
      // settled as below from those counts; its own search tries lengths 5 down to L. With
      // no chain (L < 2) it lists nothing and scores lost, trying no move.
      const SmallGroups small = smallGroupsOf(groups);
      length = small.childLength;
      smallMoves = small.moves < m.moveWidth ? small.moves : m.moveWidth;
    } else if (st.shortcuts.setLeaves && settleBySets(s, p, groups)) {
      return true;
    } else {
      if (groups.large != 1 || groups.keepsFive) return false;
      if (st.shortcuts.listedLeaves) {
        settleByList(s, p, groups);
        return true;
      }
      st.largeGroup[p] = groups.largeGroup;
      st.largeGroupSize[p] = static_cast<int8_t>(groups.largeSize);
      st.nextGroupSize[p] = static_cast<int8_t>(groups.nextLargest);
      return false;
    }
  }
  if (smallMoves == 0) {
    // No chain: the search lists nothing, scores the node lost and tries no move.
    ++st.chainSearches;
    st.plyLo[p] = static_cast<int16_t>(-st.plyHi[p - 1]);
    st.plyBest[p] = lostScore;
    st.plyScore[p] = lostScore;
    return true;
  }
  const bool cut = st.plyHi[p] <= 0 || length < 2;
  int count = 1;
  ++st.chainSearches;
  // Every connected five-set is a chain and the list holds each set once, up to the width:
  // its length is the number of sets up to the width, and the moves are not needed.
  // Where no group reaches five edges the groups of the largest size are the list.
  const bool counts = st.shortcuts.countFives || smallMoves >= 0;
  int listed = 0;
  if (cut)
    listed = 1;
  else if (smallMoves >= 0)
    listed = smallMoves;
  else if (counts)
    listed = fivesHere(s, p, scanned ? &groups : nullptr);
  const bool full = !cut && listed == m.moveWidth;
  const Random listAt = s.st.rng;
  if (cut || full || counts) {
    count = listed;
  } else {
    findChainsOn(m, s.st.rng, p, st.usableAt[p]);
    count = chainCount(m.plyMoves[p]);
  }
  LeafLengths lengths;
  lengths.every = length;
  const bool record = !cut && !full && !counts;
  goOnAsWritten(s, p, runLeaves(s, p, count, lengths, record), record, listAt);
  return true;
}

}  // namespace velmox
