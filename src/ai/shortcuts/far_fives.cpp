#include "ai/shortcuts/far_fives.h"

#include "ai/shortcuts/edge_groups.h"
#include "ai/shortcuts/five_sets.h"

namespace velmox {

using namespace edgebits;

namespace {

// The edges of within next to an edge of from.
Bits neighboursIn(const ChainIndex& ix, Bits from, Bits within) {
  Bits out = 0;
  for (; from != 0; from &= from - 1) out |= bits(ix.neighbourMask[lowest(from)]);
  return out & within;
}

// The edges of group within four steps of set, the set included.
Bits nearby(const ChainIndex& ix, Bits set, Bits group) {
  Bits seen = set, layer = set;
  for (int steps = 1; steps < maxChainLength; ++steps) {
    layer = neighboursIn(ix, layer, group) & ~seen;
    seen |= layer;
  }
  return seen;
}

// A connected piece of five edges or more of rest, or 0.
Bits pieceOfFive(const ChainIndex& ix, Bits rest) {
  for (Bits remaining = rest; remaining != 0;) {
    const Bits piece = groupAt(ix, lowest(remaining), rest);
    if (population(piece) >= maxChainLength) return piece;
    remaining &= ~piece;
  }
  return 0;
}

// The edges of within farthest from start, by steps inside within.
Bits farthestFrom(const ChainIndex& ix, Bits start, Bits within) {
  Bits seen = start, layer = start;
  for (Bits next; (next = neighboursIn(ix, layer, within) & ~seen) != 0; layer = next) seen |= next;
  return layer;
}

}  // namespace

// A move within a connected group meets two connected five-sets of it only if it holds a
// path from one to the other, which has six edges or more when every edge of the second
// lies five steps or more from the first within the group: the move, five edges, meets one
// of them at most. The first set is taken at an edge farthest from the group's lowest
// edge, each next one at an edge of the rest farthest from the last, where the rest of the
// group tends to lie far from them.
int farFivesIn(const ChainIndex& ix, Bits group, int want) {
  if (group == 0) return 0;
  int size = 0;
  Bits set = growFive(ix, bitOf(lowest(farthestFrom(ix, bitOf(lowest(group)), group))), group, size);
  if (size < maxChainLength) return 0;
  Bits far = group & ~nearby(ix, set, group);
  int found = 1;
  for (; found < want; ++found) {
    const Bits piece = pieceOfFive(ix, far);
    if (piece == 0) break;
    if (found + 1 == want) return want;
    // A piece of five edges or more grows a set of five from any of its edges.
    const Bits away = farthestFrom(ix, set, group) & piece;
    set = growFive(ix, bitOf(lowest(away != 0 ? away : piece)), piece, size);
    far &= ~nearby(ix, set, group);
  }
  return found;
}

}  // namespace velmox
