// One connected group of at most 32 edges numbered on its own, lowest edge first, so that
// the floods inside it run on one word and read their neighbours from a table that stays
// in cache: what its moves leave of it is found many times over at a node.
#pragma once

#include <cstdint>

#include "engine/chain_search/chain_index.h"
#include "engine/chain_search/edge_bits.h"

namespace velmox {

struct GroupIndex {
  static constexpr int most = 32;
  edgebits::Bits group = 0;
  int count = 0;
  int lowWord = 0;           // the group's edges in the board's first word
  // Each edge's neighbours in the group, by number: set as far as count reaches, and left
  // unset before, since a node makes one on its stack for every list it weighs.
  uint32_t near[most];
  uint32_t all() const { return count == most ? ~0u : (1u << count) - 1; }
};

// Numbers group (usable edges, most often one connected group) into g; false, with g
// unusable, where it has more than 32 edges or the processor gathers bits slowly.
bool indexGroup(const ChainIndex& ix, edgebits::Bits group, GroupIndex& g);

// The edges of g's group among edges, by their numbers in g.
uint32_t inGroup(const GroupIndex& g, edgebits::Bits edges);
// The edges numbered so in g.
edgebits::Bits edgesNumbered(const GroupIndex& g, uint32_t numbers);

// Masks of the edges of one group by their numbers in it, for floods (edge_flood.h).
struct InGroup {
  using Mask = uint32_t;
  static Mask bit(int e) { return 1u << e; }
  static int low(Mask m) { return __builtin_ctz(m); }
  static Mask near(const GroupIndex& g, int e) { return g.near[e]; }
};

}  // namespace velmox
