// Five-sets of one connected group lying so far apart that no move meets two of them.
#pragma once

#include "engine/chain_index.h"
#include "engine/edge_bits.h"

namespace velmox {

// Connected five-sets of group (a connected group of usable edges) that lie pairwise five
// steps or more apart within it, found greedily: how many, at most want (2 or 3). Each
// move inside the group meets at most one of them, and so does every later move there,
// since removing edges only lengthens the ways between them. Needs groupsGiveChains.
int farFivesIn(const ChainIndex& ix, edgebits::Bits group, int want);

}  // namespace velmox
