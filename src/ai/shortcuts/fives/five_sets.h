// Disjoint five-sets carried down the search tree, one family per ply: a certificate for
// the pre-leaf shortcuts that a node mostly inherits instead of finding afresh.
#pragma once

#include "ai/search/search.h"
#include "engine/chain_search/edge_bits.h"

namespace velmox {

// Disjoint five-sets that leave every child one whole, and, a move breaking at most five
// of them, the number that leaves every child that many.
constexpr int childNeeds = 6;
constexpr int parentHands = childNeeds + maxChainLength;

// A connected set grown breadth first from the edge start within within, up to five
// edges; size tells how many it reached.
edgebits::Bits growFive(const ChainIndex& ix, edgebits::Bits start, edgebits::Bits within,
                        int& size);

// Greedy disjoint connected five-sets within remaining, at most need of them, into out
// (when not null); their number. Needs symmetric, claw-free lists for a set to be a chain.
int collectFives(const ChainIndex& ix, edgebits::Bits remaining, int need, EdgeMask* out);

// The number of connected sets of five edges within usable, counted up to cap: each set
// once, not each chain. With symmetric, claw-free lists it is the length of the list of
// five-edge chains at a width of cap, when the forced length is 5.
int connectedFives(const ChainIndex& ix, edgebits::Bits usable, int cap);

// A lower bound of the connected five-sets among usable, from the sets of f that miss
// moved (the family's sets lie on usable edges, but for those of moved); the count stops
// once it reaches cap.
int familyFives(const FiveFamily& f, edgebits::Bits usable, edgebits::Bits moved,
                int cap = 1 << 30);

// The size of the largest connected piece of rest (size edges), capped at 5, or floor
// (at most 4) when that is larger.
int largestPiece(const ChainIndex& ix, edgebits::Bits rest, int size, int floor);

// The connected five-sets within group, a connected group of usable edges, each once: how
// many there are, or -1 when more than cap (at most maxChains). byLength[L] counts those whose
// removal leaves L = max(floor, the largest piece of group left, capped at 5); floor is at most 4.
int fivesByLength(const ChainIndex& ix, edgebits::Bits group, int floor, int cap,
                  int byLength[maxChainLength + 1]);

// Bit i for each of the count sets that misses moved (count at most 32).
inline uint32_t setsMissing(const EdgeMask* sets, int count, edgebits::Bits moved) {
  uint32_t whole = 0;
  for (int i = 0; i < count; ++i) whole |= ((edgebits::bits(sets[i]) & moved) == 0 ? 1u : 0u) << i;
  return whole;
}
// The sets of parent that miss moved (the edges a move removed, or none), with their groups.
void keepUnbroken(const FiveFamily& parent, edgebits::Bits moved, FiveFamily& child);

// Adds greedy sets among the usable edges at ply p that f does not cover, up to want in
// all, and numbers the groups of all of them afresh. Needs groupsGiveChains.
void fillFives(Model& m, int p, FiveFamily& f, int want);
void fillFivesIn(const ChainIndex& ix, edgebits::Bits usable, FiveFamily& f, int want);

// Called on entry to the inner node at ply p. With the trace off and the pre-leaf and
// handed-down shortcuts on, above the pre-leaf nodes, the family holds the parent's sets
// that the move leading here left whole; where those do not settle every child, it is
// filled up greedily and its groups found afresh. Else the family is unknown (count -1).
void inheritFives(Search& s, int p);

// The family leaves every position one move away a chain of five: six sets, or sets in
// two groups (a move lies in one group and breaks at most five sets).
bool keepsFives(const FiveFamily& f);

// keepsFives of the family at ply p as keepUnbroken would hand it down from ply p - 1,
// without making it; false when the parent's family is unknown.
bool movedKeepsFives(const Search& s, int p);

// keepsFives of the sets of the family that miss moved (the edges of one move or none).
bool keptKeepFives(const FiveFamily& f, edgebits::Bits moved);

// The same holds for every position one move away, so two moves away a chain of five.
bool everyChildKeepsFives(const FiveFamily& f);
// The same for the sets of f with their bit set in kept.
bool everyChildKeepsFivesOf(const FiveFamily& f, uint32_t kept);
// keepsFives for the sets of f with their bit set in kept.
bool keepsFivesOf(const FiveFamily& f, uint32_t kept);

}  // namespace velmox
