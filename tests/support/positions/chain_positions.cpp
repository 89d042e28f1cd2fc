/*
 * Builds seeded boards and thins out single plies for the chain search. The plies are copied last,
 * once the set-up has filled the game board.
 */
#include "support/positions/chain_positions.h"

#include "engine/chain_search/chain_search.h"
#include "engine/chains.h"
#include "engine/setup.h"

namespace velmox {

std::unique_ptr<Model> makeBoard(int rows, int cols, uint64_t seed, bool noProtected) {
  auto m = std::make_unique<Model>();
  m->boardRows = static_cast<int16_t>(rows);
  m->boardCols = static_cast<int16_t>(cols);
  Random rng;
  seedRandom(rng, seed);
  setUpBoard(*m, rng, m->gameBoard);
  if (noProtected) {
    m->protectedEdges[0] = 0;
    // Called after the list is emptied, so that the index matches it.
    indexGeometry(*m);
  }
  for (auto& ply : m->plyBoard)
    for (int e = 0; e <= maxEdges; ++e) ply[e] = m->gameBoard[e];
  return m;
}

int usableCount(const Model& m, int p) {
  int n = 0;
  for (int e = 1; e <= m.edgeCount; ++e) n += edgeUsable(m, p, e) != 0;
  return n;
}

void keepUsable(Model& m, int p, int usable, Random& rng) {
  int left = usableCount(m, p);
  // Draws of unusable edges are repeated, so usable must not be negative; at or above the current
  // count nothing is removed.
  while (left > usable) {
    const int e = randomUpTo(rng, m.edgeCount);
    if (!edgeUsable(m, p, e)) continue;
    m.plyBoard[p][e] = removed;
    --left;
  }
}

}  // namespace velmox
