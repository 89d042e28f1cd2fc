/*
 * Empties a board and greedily puts back up to k pairs of touching edges, blocking each pair's
 * neighbours so that no two pairs join into one chain.
 */
#include "search_fixture.h"

#include "engine/moves.h"
#include "support/positions/chain_positions.h"

namespace velmox::testing {

std::unique_ptr<Model> pairsBoard(int k) {
  auto m = makeBoard(6, 8, 3, true);
  for (int e = 1; e <= m->edgeCount; ++e) m->gameBoard[e] = removed;
  bool blocked[maxEdges + 1] = {};
  // An edge next to a pair's edge would join it.
  auto block = [&](int e) {
    blocked[e] = true;
    for (int j = 1; j <= m->edgeNeighbours[0][e]; ++j) blocked[m->edgeNeighbours[j][e]] = true;
  };
  int made = 0;
  // The scan may run out of unblocked edges before k pairs are made, so callers that need the
  // exact number must count the chains.
  for (int a = 1; a <= m->edgeCount && made < k; ++a) {
    if (blocked[a]) continue;
    for (int j = 1; j <= m->edgeNeighbours[0][a]; ++j) {
      const int b = m->edgeNeighbours[j][a];
      if (blocked[b]) continue;
      m->gameBoard[a] = m->gameBoard[b] = present;
      block(a);
      block(b);
      ++made;
      break;
    }
  }
  m->sideToMove = white;
  loadPlies(*m, m->gameBoard);
  return m;
}

}  // namespace velmox::testing
