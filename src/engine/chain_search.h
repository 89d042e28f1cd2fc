// The chain search: the list of legal moves (chains of the forced length) at one ply.
#pragma once

#include <cstdint>

#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// order[i] = i for i = 1..n, then n exchanges of two independently drawn positions.
void shuffle(Random& rng, int16_t* order, int n);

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
