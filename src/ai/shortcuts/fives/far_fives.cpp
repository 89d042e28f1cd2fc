#include "ai/shortcuts/fives/far_fives.h"

#include "ai/search/search_steps.h"
#include "ai/shortcuts/groups/edge_groups.h"
#include "ai/shortcuts/fives/five_sets.h"
#include "ai/shortcuts/leaves/leaf_probe.h"
#include "engine/chain_search/edge_flood.h"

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

// A connected piece of five edges or more of rest, or 0. A piece flooded only until it
// shows five (enough = maxChainLength) holds the first layers of the flood from its lowest
// edge, and so every edge a growth of five from there takes.
Bits pieceOfFive(const ChainIndex& ix, Bits rest, int enough = wholeGroup) {
  for (Bits remaining = rest; population(remaining) >= maxChainLength;) {
    int size = 0;
    const Bits piece = floodGroup(ix, bitOf(lowest(remaining)), rest, size, enough);
    if (size >= maxChainLength) return piece;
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
int farFivesIn(const ChainIndex& ix, Bits group, int want, Bits* out, Bits* near) {
  if (group == 0) return 0;
  int size = 0;
  Bits set =
      growFive(ix, bitOf(lowest(farthestFrom(ix, bitOf(lowest(group)), group))), group, size);
  if (size < maxChainLength) return 0;
  if (out != nullptr) out[0] = set;
  Bits close = nearby(ix, set, group);
  if (near != nullptr) near[0] = close;
  Bits far = group & ~close;
  int found = 1;
  for (; found < want; ++found) {
    const Bits piece = pieceOfFive(ix, far);
    if (piece == 0) break;
    if (found + 1 == want && out == nullptr) return want;
    // A piece of five edges or more grows a set of five from any of its edges.
    const Bits away = farthestFrom(ix, set, group) & piece;
    set = growFive(ix, bitOf(lowest(away != 0 ? away : piece)), piece, size);
    if (out != nullptr) out[found] = set;
    close = nearby(ix, set, group);
    if (near != nullptr) near[found] = close;
    far &= ~close;
  }
  return found;
}

void addFarFive(const ChainIndex& ix, Bits usable, Bits set, FarFives& f) {
  f.set[f.count] = edgeMask(set);
  f.near[f.count++] = edgeMask(nearby(ix, set, usable));
}

namespace {

// Sets of different groups lie apart too: a move lies in one group.
void findFarFives(const ChainIndex& ix, Bits usable, int want, FarFives& f) {
  Bits found[FarFives::most], near[FarFives::most];
  f.count = 0;
  for (Bits remaining = usable; remaining != 0 && f.count < want;) {
    int size = 0;
    const Bits group = floodGroup(ix, bitOf(lowest(remaining)), usable, size);
    remaining &= ~group;
    if (size < maxChainLength) continue;
    // A group is all of usable that lies within reach of its sets.
    const int n = farFivesIn(ix, group, want - f.count, found, near);
    for (int i = 0; i < n; ++i) {
      f.set[f.count] = edgeMask(found[i]);
      f.near[f.count++] = edgeMask(near[i]);
    }
  }
}

}  // namespace

void keepFarFives(const FarFives& from, Bits moved, FarFives& kept) {
  // As keepUnbroken: the sets kept are found first, then copied.
  uint32_t whole = setsMissing(from.set, from.count, moved);
  int count = 0;
  for (; whole != 0; whole &= whole - 1, ++count) {
    const int i = __builtin_ctz(whole);
    kept.set[count] = from.set[i];
    kept.near[count] = from.near[i];
  }
  kept.count = static_cast<int8_t>(count);
}

int farFivesMissed(const FarFives& f, Bits moved, int enough) {
  int missed = 0;
  for (int i = 0; i < f.count && missed < enough; ++i)
    if ((bits(f.set[i]) & moved) == 0) ++missed;
  return missed;
}

void addFarFives(const ChainIndex& ix, Bits usable, int want, FarFives& f) {
  Bits far = usable;
  for (int i = 0; i < f.count; ++i) far &= ~bits(f.near[i]);
  while (f.count < want) {
    const Bits piece = pieceOfFive(ix, far, maxChainLength);
    if (piece == 0) return;
    int size = 0;
    const Bits set = growFive(ix, bitOf(lowest(piece)), piece, size);
    if (size < maxChainLength) return;
    addFarFive(ix, usable, set, f);
    far &= ~bits(f.near[f.count - 1]);
  }
}

// The sets missed by the move are still connected five-sets of usable edges here, and the
// ways between them within their groups are no shorter than before, so each move still
// meets one of them at most. With k + 1 of them kept, k moves leave one whole, a chain of
// five. One ply above the pre-leaf nodes three are needed, so a node h plies higher wants
// h + 3.
void inheritFarFives(Search& s, int p) {
  SearchState& st = s.st;
  FarFives& mine = st.farFives[p];
  mine.count = -1;
  const int above = st.searchDepth - 1 - p;  // plies above the pre-leaf nodes' parents
  if (above < 0 || above > 2 || s.g.m.edgeCount <= smallBoardEdges || !st.shortcuts.farFamily ||
      !st.shortcuts.preLeaf || s.g.s.debugLevel > 0 || s.display.tracing() || s.g.m.moveWidth < 1 ||
      !groupsGiveChains(s.g.m))
    return;
  const FarFives& parent = st.farFives[p - 1];
  if (p >= 2 && parent.count >= 0) keepFarFives(parent, triedEdges(s, p - 1), mine);
  const int want = above + 3;
  // A node with hi > 0 tries every move, so its children share the search; one ply above
  // the pre-leaf nodes it would flood its groups otherwise.
  if (mine.count < want && st.plyHi[p] > 0) {
    FarFives& given = st.farGiven[p];
    if (above == 0 && given.count >= 0 && st.farGivenFor[p] == st.usableAt[p]) {
      // Sets of this very board, none of them fewer than those kept: a certificate as good.
      if (given.count > mine.count) mine = given;
      given.count = -1;
    } else if (mine.count > 0) {
      addFarFives(s.g.m.chainIndex, st.usableAt[p], want, mine);
    }
    if (above > 0 && mine.count < want) {
      FarFives fresh;
      findFarFives(s.g.m.chainIndex, st.usableAt[p], want, fresh);
      if (fresh.count > mine.count) mine = fresh;
    }
  }
  if (above == 0 && mine.count >= 3) st.groupsKeepFives[p] = true;
}

}  // namespace velmox
