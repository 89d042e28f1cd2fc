// Five-sets of one connected group lying so far apart that no move meets two of them.
#pragma once

#include "ai/search/search.h"
#include "engine/chain_search/chain_index.h"
#include "engine/chain_search/edge_bits.h"

namespace velmox {

// Connected five-sets of group (a connected group of usable edges) that lie pairwise five
// steps or more apart within it, found greedily: how many, at most want, into out (when
// not null). Each move inside the group meets at most one of them, and so does every later
// move there, since removing edges only lengthens the ways between them. Needs
// groupsGiveChains.
// near (when not null) receives the edges of group within four steps of each.
int farFivesIn(const ChainIndex& ix, edgebits::Bits group, int want, edgebits::Bits* out = nullptr,
               edgebits::Bits* near = nullptr);

// Adds set, a connected five-set of usable five steps or more from every set of f, to f.
void addFarFive(const ChainIndex& ix, edgebits::Bits usable, edgebits::Bits set, FarFives& f);

// More connected five-sets of usable for f, each five steps or more from every set of f
// (which lie pairwise so far apart in usable) and from one another, until f has want. The
// edges near the sets of f are taken as noted when each was found.
void addFarFives(const ChainIndex& ix, edgebits::Bits usable, int want, FarFives& f);

// The sets of from that miss moved, into kept.
void keepFarFives(const FarFives& from, edgebits::Bits moved, FarFives& kept);

// How many sets of f miss moved, counted up to enough.
int farFivesMissed(const FarFives& f, edgebits::Bits moved, int enough);

// Called on entry to the inner node at ply p, after its usable edges are noted: the far
// sets of its parent that the move leading here missed, found afresh two and three plies
// above the pre-leaf nodes where too few are left; one ply above them, where at least three
// are kept, noted as leaving every position two moves away a chain of five.
void inheritFarFives(Search& s, int p);

}  // namespace velmox
