/*
 * Plays a seeded game forward and hands back the position reached. Board and play draw from
 * separate generators, so one board can be continued in many ways.
 */
#include "support/positions/search_positions.h"

#include "engine/chain_search/chain_search.h"
#include "engine/moves.h"
#include "support/positions/chain_positions.h"

namespace velmox {

std::unique_ptr<Model> makeSearchPosition(int rows, int cols, uint64_t seed, int plies,
                                          uint64_t playSeed, int* played) {
  auto m = makeBoard(rows, cols, seed);
  m->sideToMove = white;
  Random play;
  seedRandom(play, playSeed);
  m->moveWidth = 46;
  int done = 0;
  for (; done < plies; ++done) {
    // Reloaded each turn because the chains are searched on ply 1 while the move is applied to the
    // game board.
    loadPlies(*m, m->gameBoard);
    findChains(*m, play, 1);
    const int count = chainCount(m->plyMoves[1]);
    if (count == 0) break;
    m->pendingMove = m->plyMoves[1][randomUpTo(play, count)];
    applyPendingMove(*m, m->gameBoard);
    m->sideToMove = static_cast<int16_t>(otherSide(m->sideToMove));
  }
  loadPlies(*m, m->gameBoard);
  m->pendingMove[0] = 0;
  // Back to 0, the state before a computer move.
  m->moveWidth = 0;
  if (played) *played = done;
  return m;
}

}  // namespace velmox
