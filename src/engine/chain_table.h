// The chains of five edges of one geometry, as the chain search's depth-first walk meets
// them from each start on the whole board, kept so that a listing on any board of that
// geometry reads them instead of walking.
//
// Why that is the same list: from a start the walk meets the paths of five edges in one
// fixed order, by the neighbour-list slot taken at each step. On fewer edges it meets the
// paths that lie on them, in that same order. A set is listed at the first of its paths
// met; every path of a set lies on the set itself, so on any board that holds the set the
// first path is the one met first on the whole board. A set met from an earlier start was
// listed there, and it is met from exactly the starts from which a path covers it (its
// ends). So the walk from a start lists, in order, the table's sets of that start that lie
// on the board and have no end among the starts walked before.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/chain_index.h"
#include "engine/tables.h"

namespace velmox {

struct FiveChainTable {
  static constexpr int mostSets = 1 << 15;    // a 6 x 8 board has 30,536
  static constexpr int mostBlocks = 1 << 13;  // and 2,508 blocks

  // The sets of a start whose first paths share their second and third edges, one after
  // another: all of them lie off the board where either of those edges does.
  struct Block {
    uint8_t edge[2];
    uint16_t count;
    int32_t first;
  };

  bool made = false;  // false also where the geometry has more sets than the table holds
  uint32_t geometryStamp = 0;
  int16_t edgeCount = 0;
  ChainIndex::List lists[ChainIndex::slots] = {};  // the distinct lists it was made from
  // Start e's blocks are begin[e] .. begin[e + 1] - 1, their sets in the order its walk
  // first meets them: each set's edges, the rest of its first path from e, and its other
  // ends (0 where it has fewer).
  int32_t begin[ChainIndex::slots + 1] = {};
  Block block[mostBlocks];
  EdgeMask set[mostSets];
  uint8_t path[mostSets][maxChainLength - 1];
  uint8_t ends[mostSets][maxChainLength - 1];
};

// Made once with the search state that keeps it, outside any search; copies make a table of
// their own.
struct FiveChainTableHolder {
  std::unique_ptr<FiveChainTable> table = std::make_unique<FiveChainTable>();
  FiveChainTableHolder() = default;
  FiveChainTableHolder(const FiveChainTableHolder&) : table(std::make_unique<FiveChainTable>()) {}
  FiveChainTableHolder& operator=(const FiveChainTableHolder&) { return *this; }
};

// Makes t for ix's geometry unless it holds it already (the same lists); the table, or
// null where the geometry has more sets than it holds.
const FiveChainTable* prepareFiveChainTable(FiveChainTable& t, const ChainIndex& ix);

// t, where it was made for ix's geometry as it stands; else null.
inline const FiveChainTable* tableFor(const FiveChainTable* t, const ChainIndex& ix) {
  return t != nullptr && t->made && t->geometryStamp == ix.geometryStamp &&
                 t->edgeCount == ix.edgeCount
             ? t
             : nullptr;
}

// The listing from one start, taken up where it stopped: the blocks of the start from
// `block` on and the sets of the block under way from `next` on are still to be looked at,
// and those of `pending` (bit k: set base + k) lie on the board.
struct FiveChainWalk {
  int start = 0;
  int block = 0, blockEnd = 0;
  int next = 0, setEnd = 0;
  int base = 0;
  uint64_t pending = 0;
};

inline void beginWalk(const FiveChainTable& t, FiveChainWalk& w, int start) {
  w.start = start;
  w.block = t.begin[start];
  w.blockEnd = t.begin[start + 1];
  w.next = w.setEnd = 0;
  w.pending = 0;
}

// The next set of the start on the board (`off`: the edges not on it, as two words) that
// no start walked before (`earlier`) has met, its path into path[1..5]; false once the
// start has none left.
bool nextFromStart(const FiveChainTable& t, FiveChainWalk& w, const uint64_t (&off)[2],
                   const uint64_t (&earlier)[2], int* path);

}  // namespace velmox
