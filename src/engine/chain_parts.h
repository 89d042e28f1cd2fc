// The chain search in two steps, for a caller that walks the list itself: the plan (the
// draws, the shuffle and what the forced length leaves to search) and the listing.
#pragma once

#include "engine/chain_search.h"
#include "engine/edge_bits.h"
#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

struct FiveChainTable;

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

// The first chain of length L from s in depth-first order, into path[1..L] (the listing's
// walk from that start, stopped at its first path of L edges); false if none.
template <int L>
bool firstChainFrom(const ChainIndex& ix, edgebits::Bits usable, int s, int* path) {
  unsigned slotsAt[L + 1];
  edgebits::Bits inPath[L + 1];
  path[1] = s;
  inPath[1] = edgebits::bitOf(s);
  slotsAt[1] = distinctSlots(ix, s, edgebits::bits(ix.neighbourMask[s]) & usable & ~inPath[1]);
  for (int d = 1; d >= 1;) {
    if (slotsAt[d] == 0) {
      --d;
      continue;
    }
    const int x = ix.distinct[path[d]].edge[__builtin_ctz(slotsAt[d])];
    slotsAt[d] &= slotsAt[d] - 1;
    path[d + 1] = x;
    if (d + 1 == L) return true;
    inPath[d + 1] = inPath[d] | edgebits::bitOf(x);
    ++d;
    slotsAt[d] = distinctSlots(ix, x, edgebits::bits(ix.neighbourMask[x]) & usable & ~inPath[d]);
  }
  return false;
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
// table: the geometry's five-edge chains (chain_table.h), read instead of walking where
// they are for this geometry; the same list either way.
void findChainsOn(Model& m, Random& rng, int p, edgebits::Bits usable, bool fiveKnown = false,
                  const FiveChainTable* table = nullptr);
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
int listPlanned(Model& m, int p, const Longest& longest, const int16_t* order, int width,
                const FiveChainTable* table = nullptr);

}  // namespace velmox
