#include "ai/shortcuts/fives/five_sets.h"

#include "ai/search/search_steps.h"
#include "ai/shortcuts/groups/group_index.h"
#include "ai/shortcuts/leaves/leaf_probe.h"
#include "ai/shortcuts/leaves/pre_leaf.h"
#include "engine/chain_search/edge_flood.h"

namespace velmox {

using namespace edgebits;

namespace {

constexpr int grandparentHands = parentHands + maxChainLength;

// Group numbers from the connected groups of usable: equal exactly when in one group.
void numberGroups(const ChainIndex& ix, Bits usable, FiveFamily& f) {
  Bits unnumbered = 0;
  for (int i = 0; i < f.count; ++i) unnumbered |= bits(f.set[i]);
  for (uint8_t id = 0; unnumbered != 0; ++id) {
    const Bits group = floodGroup(ix, bitOf(lowest(unnumbered)), usable);
    for (int i = 0; i < f.count; ++i)
      if ((bits(f.set[i]) & group) != 0) f.group[i] = id;
    unnumbered &= ~group;
  }
}

// Each connected set once, from its lowest edge v (Wernicke's enumeration): a set grows
// only by edges above v that neighbour its newest edge and no edge it had before, so every
// connected set is reached by one sequence of additions alone.
// Count: the population count used, the processor's own where it has one.
// On the board's masks (W Wide, Index the ChainIndex) or a numbered group's (group_index.h).
template <typename Count, typename W = Wide, typename Index = ChainIndex>
struct FiveCount {
  using Mask = typename W::Mask;
  const Index& ix;
  Mask above;  // the usable edges above v (or after v, in the order of the starts)
  int cap;
  Count count;
  int found = 0;

  // ext: edges that may join the set of Size edges; near: the set and its neighbours.
  template <int Size>
  [[gnu::always_inline]] inline bool extend(Mask ext, Mask near) {
    if constexpr (Size == maxChainLength - 1) {
      found += count(ext);
      return found >= cap;
    } else {
      while (ext != 0) {
        const int w = W::low(ext);
        ext &= ext - 1;
        const Mask nw = W::near(ix, w) & above;
        if (extend<Size + 1>(ext | (nw & ~near), near | nw)) return true;
      }
      return false;
    }
  }
};

}  // namespace

// For a set S of the family and a usable edge x touching it, S and x make a connected set
// of six, whose spanning tree has a leaf y other than x; without y it is a connected
// five-set holding x and four edges of S. So is S less any edge y whose removal leaves S
// connected (r of them, at least 2: the leaves of any tree spanning S), with x, when x
// touches an edge of S other than y: every such y where x touches two edges of S, all but one where
// it touches one. Those sets differ for different x and y (each holds its own x, outside S, and
// lacks its own y), differ from S, and, the sets being disjoint, a set holding four edges of S is
// neither another set of the family nor made from one.
namespace {

// The counts that run at most nodes take the processor's own population count where it has
// one, in a copy of their code built for it (the lambda inside inherits its target); the
// program itself keeps the base set.
bool processorCounts() {
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
}

struct PortableCount {
  int operator()(Bits b) const { return population(b); }
};

template <typename Count>
inline int familyFivesCounted(const FiveFamily& f, Bits usable, Bits moved, int cap, Count count) {
  int sets = 0;
  for (int i = 0; i < f.count && sets < cap; ++i) {
    const Bits set = bits(f.set[i]);
    if ((set & moved) != 0) continue;
    const int once = f.removable[i] - 1;  // at least 1
    sets += 1 + once * count(bits(f.near[i]) & usable) + count(bits(f.multi[i]) & usable);
  }
  return sets;
}

__attribute__((target("popcnt"))) int familyFivesByInstruction(const FiveFamily& f, Bits usable,
                                                               Bits moved, int cap) {
  return familyFivesCounted(f, usable, moved, cap, [](Bits b) {
    return __builtin_popcountll(static_cast<uint64_t>(b)) +
           __builtin_popcountll(static_cast<uint64_t>(b >> 64));
  });
}

}  // namespace

int familyFives(const FiveFamily& f, Bits usable, Bits moved, int cap) {
  if (processorCounts()) return familyFivesByInstruction(f, usable, moved, cap);
  return familyFivesCounted(f, usable, moved, cap, PortableCount{});
}

int largestPiece(const ChainIndex& ix, Bits rest, int size, int floor) {
  return largestPieceOf<Wide>(ix, rest, size, floor);
}

namespace {

// The same enumeration, each set kept; they are weighed only once it is known that there
// are no more than cap, since most groups asked about hold more.
template <typename W, typename Index>
struct FiveSets {
  using Mask = typename W::Mask;
  const Index& ix;
  int cap;
  Mask* out;
  Mask above = 0;
  int found = 0;

  template <int Size>
  bool extend(Mask set, Mask ext, Mask near) {
    if constexpr (Size == maxChainLength - 1) {
      for (; ext != 0; ext &= ext - 1) {
        if (found == cap) return true;
        out[found++] = set | W::bit(W::low(ext));
      }
      return false;
    } else {
      while (ext != 0) {
        const int w = W::low(ext);
        ext &= ext - 1;
        const Mask nw = W::near(ix, w) & above;
        if (extend<Size + 1>(set | W::bit(w), ext | (nw & ~near), near | nw)) return true;
      }
      return false;
    }
  }
};

// The group's edges as W numbers them: the board's own, or the group's (group_index.h).
template <typename W, typename Index>
int fivesByLengthOf(const Index& ix, typename W::Mask group, int floor, int cap, int* byLength) {
  using Mask = typename W::Mask;
  for (int k = 0; k <= maxChainLength; ++k) byLength[k] = 0;
  Mask sets[maxChains];
  FiveSets<W, Index> c{ix, cap < maxChains ? cap : maxChains, sets};
  for (Mask rest = group; rest != 0;) {
    const int v = W::low(rest);
    rest &= rest - 1;
    c.above = rest;
    const Mask nv = W::near(ix, v) & rest;
    if (nv != 0 && c.template extend<1>(W::bit(v), nv, nv | W::bit(v))) return -1;
  }
  int size = 0;
  for (Mask rest = group; rest != 0; rest &= rest - 1) ++size;
  const int left = size - maxChainLength;
  for (int i = 0; i < c.found; ++i)
    ++byLength[largestPieceOf<W>(ix, group & ~sets[i], left, floor)];
  return c.found;
}

}  // namespace

// On the group's own numbering where it has one: the sets and their pieces are the same.
int fivesByLength(const ChainIndex& ix, Bits group, int floor, int cap, int* byLength) {
  GroupIndex numbered;
  if (indexGroup(ix, group, numbered))
    return fivesByLengthOf<InGroup>(numbered, numbered.all(), floor, cap, byLength);
  return fivesByLengthOf<Wide>(ix, group, floor, cap, byLength);
}

// Any order of the starts counts each set once, from the first of its edges taken as a
// start: `above` holds the edges not yet taken. The edges from the middle of the numbering
// on are taken first, where the board's rows are fullest and the cap is reached soonest.
// A set's first start has four edges of the set after it, so the last four start none.
namespace {

template <typename Count>
[[gnu::always_inline]] inline int connectedFivesCounted(const ChainIndex& ix, Bits usable, int cap,
                                                        Count count) {
  FiveCount<Count> c{ix, 0, cap, count};
  Bits rest = usable;
  const Bits middle = ~((static_cast<Bits>(1) << (ix.edgeCount / 2)) - 1);
  for (int starts = population(usable) - (maxChainLength - 1); starts > 0; --starts) {
    const int v = lowest((rest & middle) != 0 ? rest & middle : rest);
    rest &= ~bitOf(v);
    c.above = rest;
    const Bits nv = bits(ix.neighbourMask[v]) & rest;
    if (nv != 0 && c.template extend<1>(nv, nv | bitOf(v))) return cap;
  }
  return c.found < cap ? c.found : cap;
}

__attribute__((target("popcnt"))) int connectedFivesByInstruction(const ChainIndex& ix, Bits usable,
                                                                  int cap) {
  return connectedFivesCounted(ix, usable, cap, [](Bits b) {
    return __builtin_popcountll(static_cast<uint64_t>(b)) +
           __builtin_popcountll(static_cast<uint64_t>(b >> 64));
  });
}

// The same on the edges numbered on their own, where they are few (group_index.h): the
// starts go lowest first, which counts each set once as well.
__attribute__((target("popcnt"))) int connectedFivesNumbered(const GroupIndex& g, int cap) {
  const auto count = [](uint32_t b) { return __builtin_popcount(b); };
  FiveCount<decltype(count), InGroup, GroupIndex> c{g, 0, cap, count};
  uint32_t rest = g.all();
  for (int starts = g.count - (maxChainLength - 1); starts > 0; --starts) {
    const int v = __builtin_ctz(rest);
    rest &= rest - 1;
    c.above = rest;
    const uint32_t nv = g.near[v] & rest;
    if (nv != 0 && c.template extend<1>(nv, nv | InGroup::bit(v))) return cap;
  }
  return c.found < cap ? c.found : cap;
}

}  // namespace

int connectedFives(const ChainIndex& ix, Bits usable, int cap) {
  if (cap <= 0) return 0;
  GroupIndex numbered;
  if (processorCounts() && indexGroup(ix, usable, numbered))
    return connectedFivesNumbered(numbered, cap);
  if (processorCounts()) return connectedFivesByInstruction(ix, usable, cap);
  return connectedFivesCounted(ix, usable, cap, PortableCount{});
}

Bits growFive(const ChainIndex& ix, Bits start, Bits within, int& size) {
  // Breadth first: every prefix of the order is connected.
  Bits set = start;
  size = 1;
  for (Bits frontier = set; frontier != 0 && size < maxChainLength;) {
    Bits added = bits(ix.neighbourMask[lowest(frontier)]) & within & ~set;
    frontier &= frontier - 1;
    for (; added != 0 && size < maxChainLength; added &= added - 1, ++size) {
      set |= bitOf(lowest(added));
      frontier |= bitOf(lowest(added));
    }
  }
  return set;
}

int collectFives(const ChainIndex& ix, Bits remaining, int need, EdgeMask* out) {
  int found = 0;
  while (remaining != 0 && found < need) {
    int size = 0;
    const Bits set = growFive(ix, bitOf(lowest(remaining)), remaining, size);
    remaining &= ~set;
    if (size == maxChainLength) {
      if (out != nullptr) out[found] = edgeMask(set);
      ++found;
    }
  }
  return found;
}

// The parent's sets lie on usable edges of its board, and this board is the parent's with
// the tried move's edges removed (none when the try failed), so every set that misses
// those edges is still a connected set of five usable edges here, disjoint from the other
// kept ones. Removing edges never joins two groups, so sets of different groups stay in
// different groups.
void keepUnbroken(const FiveFamily& parent, Bits moved, FiveFamily& child) {
  // The sets kept are found before any is copied: a copy placed by a count that waits on
  // each set's test holds up the reads after it.
  static_assert(FiveFamily::most <= 32);
  uint32_t whole = setsMissing(parent.set, parent.count, moved);
  int kept = 0;
  for (; whole != 0; whole &= whole - 1, ++kept) {
    const int i = __builtin_ctz(whole);
    child.set[kept] = parent.set[i];
    child.near[kept] = parent.near[i];
    child.multi[kept] = parent.multi[i];
    child.removable[kept] = parent.removable[i];
    child.group[kept] = parent.group[i];
  }
  child.count = static_cast<int8_t>(kept);
}

// The additions come from edges no kept set covers, so the family stays disjoint. Group
// numbers claim only that sets lie apart; with every set given the same one they claim
// nothing, which is all a family of eleven needs (it settles every child by count).
void fillFives(Model& m, int p, FiveFamily& f, int want) {
  fillFivesIn(m.chainIndex, usableEdges(m, p), f, want);
}

namespace {

// For each graph on five slots (bit q for the q-th of the pairs (0, 1), (0, 2), ...,
// (3, 4)), how many slots can each go and leave the other four connected.
constexpr auto removableSlots = [] {
  struct {
    uint8_t count[1 << 10];
  } t{};
  for (int graph = 0; graph < (1 << 10); ++graph) {
    int touching[maxChainLength] = {};
    for (int a = 0, pair = 0; a < maxChainLength; ++a)
      for (int b = a + 1; b < maxChainLength; ++b, ++pair)
        if ((graph >> pair) & 1) {
          touching[a] |= 1 << b;
          touching[b] |= 1 << a;
        }
    int count = 0;
    for (int gone = 0; gone < maxChainLength; ++gone) {
      const int rest = ((1 << maxChainLength) - 1) & ~(1 << gone);
      int reached = rest & -rest;
      for (int step = 0; step < maxChainLength; ++step) {
        int next = reached;
        for (int a = 0; a < maxChainLength; ++a)
          if ((reached >> a) & 1) next |= touching[a];
        reached = next & rest;
      }
      count += reached == rest ? 1 : 0;
    }
    t.count[graph] = static_cast<uint8_t>(count);
  }
  return t;
}();

}  // namespace

void fillFivesIn(const ChainIndex& ix, Bits usable, FiveFamily& f, int want) {
  Bits covered = 0;
  for (int i = 0; i < f.count; ++i) covered |= bits(f.set[i]);
  const int kept = f.count;
  if (kept < want)
    f.count =
        static_cast<int8_t>(kept + collectFives(ix, usable & ~covered, want - kept, f.set + kept));
  for (int i = kept; i < f.count; ++i) {
    const Bits set = bits(f.set[i]);
    Bits around[maxChainLength];
    int edge[maxChainLength];
    int k = 0;
    for (Bits rest = set; rest != 0; rest &= rest - 1, ++k) {
      edge[k] = lowest(rest);
      around[k] = bits(ix.neighbourMask[edge[k]]);
    }
    // Every edge whose removal leaves the set connected, not only the leaves of the tree it
    // grew by: each one more adds a set for every edge touching the set.
    int graph = 0;
    for (int a = 0, pair = 0; a < maxChainLength; ++a)
      for (int b = a + 1; b < maxChainLength; ++b, ++pair)
        graph |= ((around[a] & bitOf(edge[b])) != 0 ? 1 : 0) << pair;
    f.removable[i] = removableSlots.count[graph];
    Bits near = 0, twice = 0;
    for (k = 0; k < maxChainLength; ++k) {
      twice |= near & around[k];
      near |= around[k];
    }
    f.near[i] = edgeMask(near & ~set);
    f.multi[i] = edgeMask(twice & ~set);
  }
  if (f.count >= parentHands) {
    for (int i = 0; i < f.count; ++i) f.group[i] = 0;
  } else {
    numberGroups(ix, usable, f);
  }
}

// Which sets make up the family decides only whether a certificate is seen, never what a
// node then does.
void inheritFives(Search& s, int p) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  FiveFamily& mine = st.fives[p];
  mine.count = -1;
  if (!st.shortcuts.preLeaf || !st.shortcuts.handedFives || s.g.s.debugLevel > 0 ||
      !groupsGiveChains(m))
    return;
  // A pre-leaf node's children are leaves: nothing is handed on, so the family is only
  // read through the parent's (movedKeepsFives).
  if (p >= st.searchDepth) return;
  const FiveFamily& parent = st.fives[p - 1];
  const bool handed = p >= 2 && parent.count >= 0;
  mine.count = 0;
  if (handed)
    keepUnbroken(parent, triedEdges(s, p - 1), mine);
  // Only the nodes above the pre-leaf ones read a family. The root fills up for the whole
  // tree, and the nodes two plies above the pre-leaf ones for their children, which would
  // otherwise each fill up alike: sixteen leave every child the eleven that settle its own.
  if (p == st.searchDepth - 2 && handed) {
    // Too few edges for twelve sets, and no child could keep eleven. A node with hi <= 0
    // mostly has one child, which fills up for itself as cheaply.
    const bool room = population(st.usableAt[p]) >= (parentHands + 1) * maxChainLength;
    if (mine.count < grandparentHands && room && st.plyHi[p] > 0)
      fillFivesIn(m.chainIndex, st.usableAt[p], mine, FiveFamily::most);
    return;
  }
  if (p == st.searchDepth - 3 && handed && st.plyHi[p] > 0 && m.edgeCount > smallBoardEdges) {
    fillFivesIn(m.chainIndex, st.usableAt[p], mine, FiveFamily::most);
    return;
  }
  if (p < st.searchDepth - 1 && handed) return;
  // A node with hi <= 0 cuts after its first move where its child scores 0, and lists the
  // moves one by one as its tries reach them: a certificate here would spare only one
  // check in that child, which makes its own more cheaply (one move away, not two).
  if (p == st.searchDepth - 1 && handed && st.plyHi[p] <= 0 && st.shortcuts.lazyList) return;
  // The far five-sets may have shown it already; then nothing below fills up.
  if (p == st.searchDepth - 1 && st.groupsKeepFives[p]) return;
  if (everyChildKeepsFives(mine)) return;
  // The groups may tell it without filling up; they are asked only where the sets kept do
  // not tell it, since flooding them costs more than keeping sets.
  if (p == st.searchDepth - 1) {
    noteGroupsForGrandchildren(s, p);
    if (st.groupsKeepFives[p]) return;
  }
  fillFivesIn(m.chainIndex, st.usableAt[p], mine, handed ? parentHands : FiveFamily::most);
}

bool movedKeepsFives(const Search& s, int p) {
  const SearchState& st = s.st;
  const FiveFamily& parent = st.fives[p - 1];
  if (p < 2 || parent.count < 0) return false;
  if (parent.count >= parentHands) return true;
  if (!st.tryRemoved[p - 1]) return keepsFives(parent);
  return keptKeepFives(parent, triedEdges(s, p - 1));
}

bool keptKeepFives(const FiveFamily& parent, Bits moved) {
  if (parent.count < 0) return false;
  if (parent.count >= parentHands) return true;
  int kept = 0, group = -1;
  bool twoGroups = false;
  for (int i = 0; i < parent.count; ++i) {
    if ((bits(parent.set[i]) & moved) != 0) continue;
    ++kept;
    if (group < 0) group = parent.group[i];
    twoGroups = twoGroups || parent.group[i] != group;
  }
  return kept >= childNeeds || twoGroups;
}

bool keepsFives(const FiveFamily& f) {
  if (f.count >= childNeeds) return true;
  for (int i = 1; i < f.count; ++i)
    if (f.group[i] != f.group[0]) return true;
  return false;
}

// A move lies in one group g and breaks at most five of its n(g) sets, leaving the
// others; the child then keeps six sets, or sets of two groups, or it does not.
bool everyChildKeepsFives(const FiveFamily& f) {
  if (f.count < 1) return false;
  return everyChildKeepsFivesOf(f, f.count >= 32 ? ~0u : (1u << f.count) - 1);
}

bool keepsFivesOf(const FiveFamily& f, uint32_t kept) {
  if (population32(kept) >= childNeeds) return true;
  const int first = kept != 0 ? f.group[__builtin_ctz(kept)] : 0;
  for (uint32_t rest = kept; rest != 0; rest &= rest - 1)
    if (f.group[__builtin_ctz(rest)] != first) return true;
  return false;
}

bool everyChildKeepsFivesOf(const FiveFamily& f, uint32_t kept) {
  const int count = population32(kept);
  if (count < 1) return false;
  // Eleven sets leave six after any move, whatever their groups.
  if (count >= parentHands) return true;
  uint8_t inGroup[FiveFamily::most] = {};  // narrow: zeroed without a string store
  int groups = 0;
  for (uint32_t rest = kept; rest != 0; rest &= rest - 1)
    if (inGroup[f.group[__builtin_ctz(rest)]]++ == 0) ++groups;
  // Six sets, or sets of two groups, leave every position one move away a chain of five.
  if (count < childNeeds && groups < 2) return false;
  // A move in a group without sets breaks none.
  for (int g = 0; g < FiveFamily::most; ++g) {
    const int n = inGroup[g];
    if (n == 0) continue;
    const int left = count - n + (n > maxChainLength ? n - maxChainLength : 0);
    const int otherGroups = groups - 1 + (n > maxChainLength ? 1 : 0);
    if (left < childNeeds && otherGroups < 2) return false;
  }
  return true;
}

}  // namespace velmox
