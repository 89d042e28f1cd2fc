// What the chain search derives from the geometry: per-edge neighbour lists in compact form
// and as bit masks, plus the scratch table it uses to recognise a repeated edge set.
#pragma once

#include <cstdint>

namespace velmox {

// Edges 1..110 as bits 1..110 of two words.
struct EdgeMask {
  uint64_t word[2] = {0, 0};
};

struct ChainIndex {
  static constexpr int slots = 111;      // edge numbers 0..110
  static constexpr int seenSlots = 256;  // dedup table, a power of two above 2 x 100

  int16_t edgeCount = 0;  // board the index was built for; 0 until indexGeometry runs
  // The neighbour lists in their own order, once with the repeated entry the set-up leaves
  // in some lists and once without it.
  uint8_t listCount[slots] = {};
  uint8_t list[slots][6] = {};
  uint8_t distinctCount[slots] = {};
  uint8_t distinct[slots][6] = {};
  EdgeMask neighbourMask[slots] = {};

  // Edge sets stored in the current list; a slot is live when its stamp is the current one.
  struct Seen {
    EdgeMask set;
    uint32_t stamp = 0;
  };
  Seen seen[seenSlots] = {};
  uint32_t stamp = 0;
};

}  // namespace velmox
