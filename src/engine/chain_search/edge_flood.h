// Connected groups of edges flooded one breadth-first layer at a time: the neighbour masks
// of a layer's edges are read independently of one another, where a flood that adds each
// edge's neighbours before it takes the next waits on every read in turn.
#pragma once

#include <cstdint>

#include "engine/chain_search/edge_bits.h"
#include "engine/tables.h"

namespace velmox::edgebits {

// The masks on two words, or on one where the board's edges fit in it.
struct Wide {
  using Mask = Bits;
  static Mask of(Bits b) { return b; }
  static Mask bit(int e) { return bitOf(e); }
  static int low(Mask m) { return lowest(m); }
  static Mask near(const ChainIndex& ix, int e) { return bits(ix.neighbourMask[e]); }
};
struct Narrow {
  using Mask = uint64_t;
  static Mask of(Bits b) { return static_cast<uint64_t>(b); }
  static Mask bit(int e) { return uint64_t{1} << e; }
  static int low(Mask m) { return __builtin_ctzll(m); }
  static Mask near(const ChainIndex& ix, int e) { return ix.neighbourMask[e].word[0]; }
};

constexpr int wholeGroup = 1 << 30;

// The group of within that holds the edges of seed (edges of within, all in one group), and
// in size its number of edges. Once at least `enough` edges are known to be in it the flood
// may stop: size is then at least enough, and the mask returned is part of the group.
// The index is the board's, or any other W reads neighbours from (a group's own numbering).
template <typename W, typename Index>
inline typename W::Mask floodLayers(const Index& ix, typename W::Mask seed, typename W::Mask within,
                                    int& size, int enough = wholeGroup) {
  using Mask = typename W::Mask;
  Mask group = seed;
  int taken = 0;  // each edge of the group is in one layer, taken once
  for (Mask layer = seed; layer != 0 && taken < enough;) {
    Mask reach = 0;
    for (Mask rest = layer; rest != 0; rest &= rest - 1, ++taken) reach |= W::near(ix, W::low(rest));
    layer = reach & within & ~group;
    group |= layer;
  }
  size = taken;
  return group;
}

inline Bits floodGroup(const ChainIndex& ix, Bits seed, Bits within, int& size,
                       int enough = wholeGroup) {
  return floodLayers<Wide>(ix, seed, within, size, enough);
}

inline Bits floodGroup(const ChainIndex& ix, Bits seed, Bits within) {
  int size = 0;
  return floodLayers<Wide>(ix, seed, within, size);
}

// The largest piece of rest (size edges) capped at five, or floor where that is larger:
// pieces are flooded until too few edges are left for a larger one.
template <typename W, typename Index>
inline int largestPieceOf(const Index& ix, typename W::Mask rest, int size, int floor) {
  int best = floor;
  for (int unseen = size; rest != 0 && unseen > best;) {
    int edges = 0;
    const auto piece = floodLayers<W>(ix, W::bit(W::low(rest)), rest, edges, maxChainLength);
    if (edges >= maxChainLength) return maxChainLength;
    rest &= ~piece;
    unseen -= edges;
    best = edges > best ? edges : best;
  }
  return best;
}

}  // namespace velmox::edgebits
