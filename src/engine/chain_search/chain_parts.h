// The chain search in two steps, for a caller that walks the list itself: the plan (the
// draws, the shuffle and what the forced length leaves to search) and the listing.
#pragma once

#include "engine/chain_search/chain_search.h"
#include "engine/chain_search/edge_bits.h"
#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// Present at ply p, on the board of ix and not protected.
edgebits::Bits usableEdges(const Model& m, int p, const ChainIndex& ix);

// Bit k set when entry k of list (the list of edge e) is in next.
inline unsigned candidateSlots(const ChainIndex& ix, const ChainIndex::List& list, int e,
                               edgebits::Bits next) {
  unsigned slots = 0;
  if (ix.windowed[e]) {
    const uint64_t window = static_cast<uint64_t>(next >> ix.windowBase[e]);
    for (int k = 0; k < maxNeighbours; ++k)
      slots |= static_cast<unsigned>((window >> list.offset[k]) & 1) << k;
    return slots & ((1u << list.count) - 1);
  }
  for (int k = 0; k < list.count; ++k)
    slots |= static_cast<unsigned>(edgebits::has(next, list.edge[k])) << k;
  return slots;
}

// The bits of value under mask gathered lowest first; only where ix.fastExtract is set.
inline uint64_t extractBits(uint64_t value, uint64_t mask) {
#if defined(__x86_64__)
  uint64_t out;
  __asm__("pextq %2, %1, %0" : "=r"(out) : "r"(value), "rm"(mask));
  return out;
#else
  (void)mask;
  return value;
#endif
}

// candidateSlots for the distinct list of e.
inline unsigned distinctSlots(const ChainIndex& ix, int e, edgebits::Bits next) {
  if (ix.fastExtract && ix.windowed[e])
    return ix.slotsOf[e][extractBits(static_cast<uint64_t>(next >> ix.windowBase[e]),
                                     ix.distinctBits[e])];
  return candidateSlots(ix, ix.distinct[e], e, next);
}
// The same for a board of fewer than 64 edges, next on one word.
inline unsigned distinctSlots(const ChainIndex& ix, int e, uint64_t next) {
  if (ix.fastExtract && ix.windowed[e])
    return ix.slotsOf[e][extractBits(next >> ix.windowBase[e], ix.distinctBits[e])];
  return candidateSlots(ix, ix.distinct[e], e, next);
}

struct Longest {
  int length;  // 0 when no edge is usable, 1 when no two touch, else the longest chain up to 5
  edgebits::Bits live;       // the usable edges a chain of that length can lie on
  bool onePerGroup = false;  // live is made of groups of exactly `length` edges
  edgebits::Bits usable = 0;
};

// Everything findChains does before it lists: plyMoves[p] emptied, the draws taken and
// edgeOrder shuffled as findChains leaves them.
Longest planChains(Model& m, Random& rng, int p);
// The same, and findChains, for a caller that holds usableEdges(m, p) with the index built
// for the geometry (after any chain search on it). fiveKnown: the caller knows of a
// connected set of five usable edges, which on symmetric, claw-free lists makes the longest
// chain 5 on every usable edge, as longestChain would find it.
Longest planChainsOn(Model& m, Random& rng, int p, edgebits::Bits usable, bool fiveKnown = false);
void findChainsOn(Model& m, Random& rng, int p, edgebits::Bits usable, bool fiveKnown = false);
// planChainsOn without edgeOrder: the draws of its shuffle into draws instead
// (shuffleDraws), for a caller whose next reader of edgeOrder shuffles it afresh.
Longest planChainsDrawn(Model& m, Random& rng, int p, edgebits::Bits usable, bool fiveKnown,
                        uint8_t* draws);
// findChainsOn at a width of 1, the same list from the same draws, but edgeOrder left as
// it was: for a caller whose next reader of edgeOrder shuffles it afresh.
void findFirstChainOn(Model& m, Random& rng, int p, edgebits::Bits usable, bool fiveKnown = false);

// The listing of findChains after planChains, at a width of at least 1, from order (the
// edgeOrder planChains left); the count. The list at one width is a prefix of the list at
// any greater width.
int listPlanned(Model& m, int p, const Longest& longest, const int16_t* order, int width);

}  // namespace velmox
