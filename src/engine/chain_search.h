// The chain search: the list of legal moves (chains of the forced length) at one ply.
#pragma once

#include <cstdint>

#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// order[i] = i for i = 1..n, then n exchanges of two independently drawn positions.
void shuffle(Random& rng, int16_t* order, int n);

// Rebuilds what the search derives from the geometry tables. Called whenever they change
// (board set-up, a loaded game).
void indexGeometry(Model& m);

// Fills plyMoves[p] with the chains of the forced length, in discovery order, at most
// moveWidth of them (moveWidth 0: the greedy first chain).
void findChains(Model& m, Random& rng, int p);

}  // namespace velmox
