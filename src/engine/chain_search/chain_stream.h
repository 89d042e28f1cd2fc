// The chain search's list made one entry at a time, for a caller that may need only the
// first few: the same draws, edgeOrder and entries, in the same order, as findChains.
#pragma once

#include "engine/chain_search/chain_parts.h"

namespace velmox {

// The walk's place: the next start, the path and the neighbours left at each of its
// edges, and the sets listed so far (bits 112..127 hold the stamp of this list).
struct ChainStream {
  static constexpr int seenSlots = 256;
  Longest plan{};
  int width = 1;
  int next = 1;
  int depth = 0;
  bool done = true;
  int path[maxChainLength + 1] = {};
  unsigned slots[maxChainLength + 1] = {};
  edgebits::Bits inPath[maxChainLength + 1] = {};
  int16_t order[maxEdges + 1] = {};
  uint16_t stamp = 0;
  EdgeMask seen[seenSlots] = {};
  // Where the order is made only when the walk reaches far into it (ordered false): the
  // shuffle's draws, from which its first starts are read one by one.
  bool ordered = true;
  int traced = 0;  // how many starts are read off the draws before the order is made
  uint8_t draws[shuffleDrawBytes] = {};
};

// False, with nothing done, where the list can overflow (a width above 99) and must be
// made whole by findChains. Else takes findChains' draws and shuffle and lists nothing
// yet: plyMoves[p] is empty.
bool openChains(Model& m, Random& rng, int p, ChainStream& cs);
// The same for a caller that holds usableEdges(m, p) with the index built for the geometry.
// fiveKnown as planChainsOn takes it.
// orderLater: edgeOrder is left as it was (planChainsDrawn), for a caller whose next
// reader of edgeOrder shuffles it afresh; the walk makes the order for itself.
bool openChainsOn(Model& m, Random& rng, int p, ChainStream& cs, edgebits::Bits usable,
                  bool fiveKnown = false, bool orderLater = false);

// Appends the next entry of findChains' list to plyMoves[p] (its count in slot 0); false
// when the list is complete.
bool nextChain(Model& m, int p, ChainStream& cs);

}  // namespace velmox
