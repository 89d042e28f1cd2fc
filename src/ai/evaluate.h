// The score of a leaf of the computer's search.
#pragma once

#include <cstdint>

#include "engine/tables.h"

namespace velmox {

// The score of plyBoard[p] for plySide[p], from the chain counts in mobility[1..2]:
// lostScore when the side to move has no chain, wonScore when only its opponent has none,
// else the difference of the counts.
int16_t Evaluate(const Model& m, int p);

}  // namespace velmox
