// Positions for chain-search tests and benchmarks.
#pragma once

#include <memory>

#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// A rows x cols board after the set-up drawn from seed, every ply a copy of the game board.
// With noProtected the protected list is emptied, which makes the board "full".
std::unique_ptr<Model> makeBoard(int rows, int cols, uint64_t seed, bool noProtected = false);

// Removes randomly chosen unprotected edges of ply p until `usable` of them are left usable.
void keepUsable(Model& m, int p, int usable, Random& rng);

// Number of usable edges at ply p.
int usableCount(const Model& m, int p);

}  // namespace velmox
