// Positions for the computer's search in tests and benchmarks: a board set-up, then plies
// of play, each a chain drawn uniformly from the list at width 46.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/tables.h"

namespace velmox {

// A rows x cols game from the set-up of seed, after plies moves of play drawn from
// playSeed; gameBoard, sideToMove and ply 0 hold the position. Fewer plies are played
// when the game ends first; played tells how many were.
std::unique_ptr<Model> makeSearchPosition(int rows, int cols, uint64_t seed, int plies,
                                          uint64_t playSeed, int* played = nullptr);

}  // namespace velmox
