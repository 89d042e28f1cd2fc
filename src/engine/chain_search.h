// The chain search: the list of legal moves (chains of the forced length) at one ply.
#pragma once

#include <cstdint>

#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// order[i] = i for i = 1..n, then n exchanges of two independently drawn positions.
void shuffle(Random& rng, int16_t* order, int n);

// The same shuffle in two steps, for a caller that may need only its first positions:
// the 2n draws taken (n from 1 to maxEdges), then the order made whole or read one
// position at a time.
struct ShuffleDraws {
  int32_t blocks[2 * (maxEdges + 4)];
  int first = 0;  // exchange j swaps blocks[first + 2j] and blocks[first + 2j + 1]
  int n = 0;
};
void shuffleDraws(Random& rng, int n, ShuffleDraws& out);
void shuffleFrom(const ShuffleDraws& d, int16_t* order);
int shuffledAt(const ShuffleDraws& d, int position);

// Rebuilds m.chainIndex from edgeCount and edgeNeighbours and records the geometry stamp
// it was built for. findChains calls it itself whenever m.geometryStamp (or edgeCount)
// differs from the index's, so a writer of the geometry need only call geometryChanged
// (tables.h); calling this as well rebuilds at once.
void indexGeometry(Model& m);

// Fills plyMoves[p] with the chains of the forced length, in discovery order, at most
// moveWidth of them (moveWidth 0 searches as moveWidth 1: the first chain of the forced
// length). Reads plyBoard[p] and
// protectedEdges afresh on every call; leaves edgeOrder and the generator exactly as the
// plain enumeration with a shuffle for every length would.
void findChains(Model& m, Random& rng, int p);

}  // namespace velmox
