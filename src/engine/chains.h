// Legality of single edges and chains, and their names as the players read them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/tables.h"

namespace velmox {

// Present, unprotected and on the board at ply p.
int16_t edgeUsable(const Model& m, int p, int e);
// chain[0] = length, chain[1..n] = edges. The length is not compared with the forced one.
int16_t validateChain(const Model& m, int p, const int16_t* chain);
// "11N", "23E", ... ; "" for an edge no cell holds.
std::string edgeName(const Model& m, int e);
// The names of move[1..move[0]], edges off the board left out, "," between them when asked.
std::string moveText(const Model& m, const int16_t* move, bool withCommas);

}  // namespace velmox
