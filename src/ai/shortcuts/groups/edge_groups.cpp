#include "ai/shortcuts/groups/edge_groups.h"

#include "ai/shortcuts/fives/five_sets.h"
#include "ai/shortcuts/groups/group_index.h"
#include "engine/chain_search/edge_flood.h"
#include "engine/tables.h"

namespace velmox {

using namespace edgebits;

namespace {

// One whole group of size edges into g; true once g keeps five.
bool addGroup(Groups& g, Bits group, int size, int unbroken) {
  if (size >= unbroken) g.keepsFive = true;
  if (size < maxChainLength) {
    g.nextLargest = size > g.nextLargest ? size : g.nextLargest;
    ++g.ofSize[size];
    return g.keepsFive;
  }
  g.largeEdges |= group;
  g.fivesAtLeast += size - (maxChainLength - 1);
  if (g.large < Groups::listed) g.largeList[g.large] = group;
  if (++g.large > 1) g.keepsFive = true;
  g.largeGroup = group;
  g.largeSize = size;
  return g.keepsFive;
}

template <typename W>
void scan(const ChainIndex& ix, Bits usableBits, GroupScan until, Groups& g) {
  using Mask = typename W::Mask;
  const int unbroken = unbrokenGroup(ix, 1);
  const bool whole = until == GroupScan::whole;
  const Mask usable = W::of(usableBits);
  g.clear();
  // Where the scan stops at a group that size, its flood may stop there too.
  const int enough = until == GroupScan::untilLarge ? maxChainLength
                     : whole                        ? wholeGroup
                                                    : unbroken;
  for (Mask remaining = usable; remaining != 0;) {
    int size = 0;
    const Mask group = floodLayers<W>(ix, W::bit(W::low(remaining)), usable, size, enough);
    if (until == GroupScan::untilLarge && size >= maxChainLength) {
      g.large = 1;
      return;
    }
    if (size >= unbroken) {
      g.keepsFive = true;
      if (!whole) return;
    }
    remaining &= ~group;
    if (addGroup(g, static_cast<Bits>(group), size, unbroken) && !whole) return;
  }
  g.complete = true;
}

}  // namespace

void tabulateGroups(const ChainIndex& ix, Bits usable, GroupTable& t) {
  t.made = true;
  t.known = false;
  t.count = 0;
  Bits small = 0;
  for (int8_t& n : t.ofSize) n = 0;
  for (Bits remaining = usable; remaining != 0;) {
    int size = 0;
    const Bits group = floodGroup(ix, bitOf(lowest(remaining)), usable, size);
    remaining &= ~group;
    if (size < maxChainLength) {
      small |= group;
      ++t.ofSize[size];
      continue;
    }
    if (t.count == GroupTable::most) return;
    t.group[t.count] = edgeMask(group);
    t.size[t.count++] = static_cast<int8_t>(size);
  }
  t.small = edgeMask(small);
  t.known = true;
  // The first large groups numbered on their own, as far as each can be.
  t.numberedCount = 0;
  for (int i = 0; i < t.count && i < GroupTable::numberedMost; ++i) {
    if (!indexGroup(ix, bits(t.group[i]), t.numbered[i])) break;
    t.numberedCount = static_cast<int8_t>(i + 1);
  }
}

// A group without a moved edge is a group of usable as it stands; the edges left of the
// others are flooded. Each group is added as scan adds it, in another order, which changes
// nothing once all are in.
Groups groupsAfter(const ChainIndex& ix, const GroupTable& t, Bits usable, Bits moved) {
  Groups g;
  groupsAfterInto(ix, t, usable, moved, g);
  return g;
}

void groupsAfterInto(const ChainIndex& ix, const GroupTable& t, Bits usable, Bits moved,
                     Groups& g) {
  const int unbroken = unbrokenGroup(ix, 1);
  g.clear();
  Bits touched = 0;
  for (int i = 0; i < t.count; ++i) {
    const Bits group = bits(t.group[i]);
    if ((group & moved) == 0) {
      addGroup(g, group, t.size[i], unbroken);
    } else if (i < t.numberedCount) {
      // What the moves leave of a numbered group, flooded on its numbers.
      const GroupIndex& numbered = t.numbered[i];
      for (uint32_t rest = numbered.all() & ~inGroup(numbered, moved); rest != 0;) {
        int size = 0;
        const uint32_t piece =
            floodLayers<InGroup>(numbered, InGroup::bit(InGroup::low(rest)), rest, size);
        rest &= ~piece;
        addGroup(g, edgesNumbered(numbered, piece), size, unbroken);
      }
    } else {
      touched |= group;
    }
  }
  const Bits small = bits(t.small);
  if ((small & moved) != 0) {
    touched |= small;
  } else {
    for (int size = 1; size < maxChainLength; ++size) {
      g.ofSize[size] += t.ofSize[size];
      if (t.ofSize[size] > 0 && size > g.nextLargest) g.nextLargest = size;
    }
  }
  const Bits rest = touched & usable;
  for (Bits remaining = rest; remaining != 0;) {
    int size = 0;
    const Bits piece = floodGroup(ix, bitOf(lowest(remaining)), rest, size);
    remaining &= ~piece;
    addGroup(g, piece, size, unbroken);
  }
  g.complete = true;
}

Bits groupAt(const ChainIndex& ix, int e, Bits within) {
  return floodGroup(ix, bitOf(e), within);
}

Bits groupsOfSize(const ChainIndex& ix, Bits usable, int size) {
  Bits out = 0;
  for (Bits remaining = usable; remaining != 0;) {
    const Bits group = groupAt(ix, lowest(remaining), usable);
    remaining &= ~group;
    if (population(group) == size) out |= group;
  }
  return out;
}

Groups scanGroups(const ChainIndex& ix, Bits usable, GroupScan until) {
  Groups g;
  scanGroupsInto(ix, usable, until, g);
  return g;
}

void scanGroupsInto(const ChainIndex& ix, Bits usable, GroupScan until, Groups& g) {
  if (ix.edgeCount < 64)
    scan<Narrow>(ix, usable, until, g);
  else
    scan<Wide>(ix, usable, until, g);
}

// The move leaves groupSize - 5 edges of group, in pieces no larger, and the other groups
// as they were; with symmetric, claw-free lists the forced length is the largest group's
// size capped at 5 (forcedLengthIn).
int lengthLeftInGroup(const ChainIndex& ix, Bits group, int groupSize, int floor, Bits moved) {
  return largestPiece(ix, group & ~moved, groupSize - maxChainLength, floor);
}

namespace {

// With symmetric, claw-free lists the forced length is the largest group's size L when it
// is below five, and each group of L edges is one chain set: the list holds those groups,
// each once. A move removes one whole group and leaves the others as they were, so after
// any move the largest group left has L edges when there were two such groups or more, else
// the size of the largest smaller group (0 or 1: no chain).
SmallGroups fromSizes(const int (&ofSize)[maxChainLength]) {
  SmallGroups out;
  int length = maxChainLength - 1;
  while (length > 0 && ofSize[length] == 0) --length;
  out.length = length;
  out.moves = length >= 2 ? ofSize[length] : 0;
  int left = length;
  if (length > 0 && ofSize[length] < 2)
    for (--left; left > 0 && ofSize[left] == 0;) --left;
  out.childLength = left;
  return out;
}

}  // namespace

SmallGroups smallGroupsOfSizes(const int (&ofSize)[maxChainLength]) {
  return fromSizes(ofSize);
}

SmallGroups smallGroupsOf(const Groups& g) {
  return fromSizes(g.ofSize);
}

// Every move removes one group of the largest size, so every child has the same sizes.
SmallGroups smallGroupsAfterMove(const Groups& g) {
  int ofSize[maxChainLength];
  for (int k = 0; k < maxChainLength; ++k) ofSize[k] = g.ofSize[k];
  --ofSize[fromSizes(g.ofSize).length];
  return fromSizes(ofSize);
}

bool smallGroupsIn(const ChainIndex& ix, Bits usable, SmallGroups& out) {
  const Groups g = scanGroups(ix, usable, GroupScan::untilLarge);
  if (g.keepsFive || g.large > 0) return false;
  out = smallGroupsOf(g);
  return true;
}

}  // namespace velmox
