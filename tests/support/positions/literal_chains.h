// A slow chain search written plainly on the position tables, to check the fast one against.
#pragma once

#include <array>
#include <cstdint>

#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// order(i) = i, then n exchanges of two positions drawn one after the other.
void shuffleLiteral(Random& rng, int16_t* order, int n);

// The chain search on plyBoard(p): same results, same draws and the same edgeOrder as
// findChains, without any derived index.
void findChainsLiteral(Model& m, Random& rng, int p);

// Number of distinct edge sets that form a chain of each length 2..5 at ply p, counted by
// listing every path; index 0 and 1 stay 0.
std::array<long, maxChainLength + 1> countChainSets(const Model& m, int p);

}  // namespace velmox
