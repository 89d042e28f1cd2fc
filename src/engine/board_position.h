// Where the board's grid lines and edges stand, for the screen and for checking entered edges.
#pragma once

#include <cstdint>

#include "engine/tables.h"
#include "util/settings.h"

namespace velmox {

// Screen row of grid line r (1..boardRows+1) and column of grid line 1 or boardCols+1.
int gridScreenRow(const Model& m, int r);
int gridScreenColumn(const Model& m, int c);
int displayRow(const Model& m, const Settings& s, int r);
int displayColumn(int c);

int16_t isValidEdge(const Model& m, int e);

}  // namespace velmox
