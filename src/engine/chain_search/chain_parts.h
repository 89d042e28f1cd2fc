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

// The low bits of value spread over the bits of mask, lowest first; only where
// ix.fastExtract is set.
inline uint64_t depositBits(uint64_t value, uint64_t mask) {
#if defined(__x86_64__)
  uint64_t out;
  __asm__("pdepq %2, %1, %0" : "=r"(out) : "r"(value), "rm"(mask));
  return out;
#else
  (void)mask;
  return value;
#endif
}

// candidateSlots for the distinct list of e; next on one word where the board has fewer
// than 64 edges.
template <typename Mask>
inline unsigned distinctSlots(const ChainIndex& ix, int e, Mask next) {
  if (ix.fastExtract && ix.windowed[e])
    return ix.slotsOf[e][extractBits(static_cast<uint64_t>(next >> ix.windowBase[e]),
                                     ix.distinctBits[e])];
  return candidateSlots(ix, ix.distinct[e], e, next);
}

// The listing's walk for chains of five, its loops written out so that the path, the masks
// and the neighbours left at each edge stay in registers; on W's masks (edge_flood.h). The
// starts come from start() (0: none left). leaf(set, p1, .., p5) is called with each path
// of five edges in walk order, and true pauses the walk there: its place goes into path,
// inPath and slots (slots 1..4), and given back with resume it takes up after that path.
// False once the starts are done.
template <typename W, typename Start, typename Leaf>
bool walkFives(const ChainIndex& ix, edgebits::Bits usableEdges, bool resume, int* path,
               edgebits::Bits* inPath, unsigned* slots, Start start, Leaf leaf) {
  using Mask = typename W::Mask;
  const Mask usable = W::of(usableEdges);
  const auto left = [&](int e, Mask in) {
    return distinctSlots(ix, e, W::near(ix, e) & usable & ~in);
  };
  int p1 = 0, p2 = 0, p3 = 0, p4 = 0;
  Mask in1 = 0, in2 = 0, in3 = 0, in4 = 0;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (resume) {
    p1 = path[1], p2 = path[2], p3 = path[3], p4 = path[4];
    in1 = W::of(inPath[1]), in2 = W::of(inPath[2]), in3 = W::of(inPath[3]);
    in4 = W::of(inPath[4]);
    a = slots[1], b = slots[2], c = slots[3], d = slots[4];
    goto resumed;
  }
  while ((p1 = start()) != 0) {
    in1 = W::bit(p1);
    for (a = left(p1, in1); a != 0;) {
      p2 = ix.distinct[p1].edge[__builtin_ctz(a)];
      a &= a - 1;
      in2 = in1 | W::bit(p2);
      for (b = left(p2, in2); b != 0;) {
        p3 = ix.distinct[p2].edge[__builtin_ctz(b)];
        b &= b - 1;
        in3 = in2 | W::bit(p3);
        for (c = left(p3, in3); c != 0;) {
          p4 = ix.distinct[p3].edge[__builtin_ctz(c)];
          c &= c - 1;
          in4 = in3 | W::bit(p4);
          d = left(p4, in4);
        resumed:
          while (d != 0) {
            const int p5 = ix.distinct[p4].edge[__builtin_ctz(d)];
            d &= d - 1;
            if (!leaf(static_cast<edgebits::Bits>(in4 | W::bit(p5)), p1, p2, p3, p4, p5)) continue;
            path[1] = p1, path[2] = p2, path[3] = p3, path[4] = p4, path[5] = p5;
            inPath[1] = in1, inPath[2] = in2, inPath[3] = in3, inPath[4] = in4;
            slots[1] = a, slots[2] = b, slots[3] = c, slots[4] = d;
            return true;
          }
        }
      }
    }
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
// The same into out, for a caller that keeps the plan (built where it stays, not copied).
void planChainsOn(Model& m, Random& rng, int p, edgebits::Bits usable, bool fiveKnown,
                  Longest& out);
void findChainsOn(Model& m, Random& rng, int p, edgebits::Bits usable, bool fiveKnown = false);
// planChainsOn without edgeOrder: the draws of its shuffle into draws instead
// (shuffleDraws), for a caller whose next reader of edgeOrder shuffles it afresh.
Longest planChainsDrawn(Model& m, Random& rng, int p, edgebits::Bits usable, bool fiveKnown,
                        uint8_t* draws);
void planChainsDrawn(Model& m, Random& rng, int p, edgebits::Bits usable, bool fiveKnown,
                     uint8_t* draws, Longest& out);
// findChainsOn at a width of 1, the same list from the same draws, but edgeOrder left as
// it was: for a caller whose next reader of edgeOrder shuffles it afresh.
void findFirstChainOn(Model& m, Random& rng, int p, edgebits::Bits usable, bool fiveKnown = false);

// The listing of findChains after planChains, at a width of at least 1, from order (the
// edgeOrder planChains left); the count. The list at one width is a prefix of the list at
// any greater width.
int listPlanned(Model& m, int p, const Longest& longest, const int16_t* order, int width);

}  // namespace velmox
