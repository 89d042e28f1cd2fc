// What the chain search derives from the geometry: the neighbour lists in compact form and
// as bit masks, and the scratch table in which it recognises a repeated edge set.
#pragma once

#include <cstdint>

namespace velmox {

// Edges 1..110 as bits 1..110 of two words.
struct EdgeMask {
  uint64_t word[2] = {0, 0};
};

struct ChainIndex {
  static constexpr int slots = 111;      // edge numbers 0..110
  static constexpr int seenSlots = 256;  // a power of two, well above the 99 sets it holds

  int16_t edgeCount = 0;  // board the index was built for; 0 until indexGeometry runs
  EdgeMask boardMask;     // edges 1..edgeCount
  // Each neighbour list in its own order: as given (the set-up repeats one entry in some
  // lists), and with repeats dropped.
  uint8_t listCount[slots] = {};
  uint8_t list[slots][6] = {};
  uint8_t distinctCount[slots] = {};
  uint8_t distinct[slots][6] = {};
  EdgeMask neighbourMask[slots] = {};

  // Edge sets of the list being built: slot i is live while seenStamp[i] == stamp.
  uint32_t stamp = 0;
  uint32_t seenStamp[seenSlots] = {};
  EdgeMask seenSet[seenSlots] = {};
};

}  // namespace velmox
