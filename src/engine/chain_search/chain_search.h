// The chain search: the list of legal moves (chains of the forced length) at one ply.
#pragma once

#include <cstdint>

#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// order[i] = i for i = 1..n, then n exchanges of two independently drawn positions.
void shuffle(Random& rng, int16_t* order, int n);

// The 2n positions shuffle draws for its exchanges, in order, as bytes (n at most
// maxEdges), with the generator advanced as shuffle advances it. out holds at least
// shuffleDrawBytes bytes; those past 2n are 0.
constexpr int shuffleDrawBytes = 256;
void shuffleDraws(Random& rng, int n, uint8_t* out);

// order[k] after the exchanges of those draws: followed back through them, since only
// the exchanges that moved what ends at k matter.
int shuffledAt(const uint8_t* draws, int n, int k);
// order[1..n] after them all.
void orderFromDraws(const uint8_t* draws, int n, int16_t* order);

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
