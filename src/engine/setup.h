// The board set-up of a new game: geometry, neighbour lists, protected edges.
#pragma once

#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// Builds the boardRows x boardCols grid in m, draws the protected edges from rng and makes
// every edge of board present. Entries beyond the current board keep what they held.
// Throws std::invalid_argument for a board size outside 4..6 x 4..8, and std::logic_error
// if a neighbour list would exceed six entries (the construction never makes one).
void setUpBoard(Model& m, Random& rng, BoardState& board);

// The parts of the set-up, for callers and tests that need one of them alone. The two
// that write geometry tables call geometryChanged (tables.h), so the next chain search
// rebuilds its index.
void buildGeometry(Model& m);
void chooseProtectedEdges(Model& m, Random& rng);
// Drops entries off the board or equal to the edge itself, compacts every list and adds
// each missing reverse entry. Throws std::logic_error when a list would exceed six entries.
void tidyNeighbourLists(Model& m);

}  // namespace velmox
