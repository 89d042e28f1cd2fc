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

  // A neighbour list in its own order, and each entry's distance from the list's window
  // base, so that one 64-bit window of a mask covers the whole list.
  struct List {
    uint8_t count = 0;
    uint8_t edge[6] = {};
    uint8_t offset[6] = {};
  };

  // The geometry the index was built for: Model::geometryStamp and the edge count then;
  // edgeCount is 0 until indexGeometry runs.
  uint32_t geometryStamp = 0;
  int16_t edgeCount = 0;
  bool symmetric = false;  // every neighbour lists the edge back, as the set-up makes them
  // No edge touches three edges none of which touches another: in the grid two of any
  // three neighbours share a corner.
  bool clawFree = false;
  // Two edges touch exactly when they share a corner of the grid, each edge joining two
  // corners given by its orientation, row and column; then the edges left at a corner all
  // touch one another.
  bool corners = false;
  EdgeMask boardMask;  // edges 1..edgeCount
  // The lists as given (the set-up repeats one entry in some of them) and without repeats.
  List given[slots] = {};
  List distinct[slots] = {};
  uint8_t windowBase[slots] = {};
  bool windowed[slots] = {};  // false when a list spans more than 64 edge numbers
  EdgeMask neighbourMask[slots] = {};
  // Where the processor extracts bits fast: for a windowed edge, the bits of its distinct
  // list's offsets, and for each pattern of them gathered lowest first, the list's slots.
  bool fastExtract = false;
  uint64_t distinctBits[slots] = {};
  uint8_t slotsOf[slots][64] = {};

  // Edge sets of the list being built. Bits 112..127, which no edge uses, hold the stamp
  // of the search that stored the set; a slot with another stamp is empty.
  uint16_t stamp = 0;
  EdgeMask seen[seenSlots] = {};
};

}  // namespace velmox
