/*
 * Copies positions between the game board and the ply tables, removes the edges of a move, and
 * scores both sides by counting their chains. The ply tables are shared scratch: applyPendingMove
 * and scoreSides both overwrite plies 0 and 1 through loadPlies.
 */
#include "engine/moves.h"

#include <cassert>
#include <cstring>

#include "engine/chain_search/chain_search.h"

namespace velmox {

void loadPlies(Model& m, const BoardState& board) {
  std::memcpy(m.plyBoard[0], board.data(), sizeof m.plyBoard[0]);
  m.plySide[0] = m.sideToMove;
  int side = m.sideToMove;
  for (int p = 1; p < plyCount; ++p) {
    m.plySide[p] = static_cast<int16_t>(side);
    side = otherSide(side);
  }
  copyPly(m, 1);
}

void copyPly(Model& m, int p) {
  std::memcpy(m.plyBoard[p], m.plyBoard[p - 1], sizeof(int16_t) * (m.edgeCount + 1));
}

void applyMove(Model& m, int p, const int16_t* move) {
  for (int k = 1; k <= move[0]; ++k) {
    assert(move[k] >= 0 && move[k] <= maxEdges);
    m.plyBoard[p][move[k]] = removed;
  }
}

void applyPendingMove(Model& m, BoardState& board) {
  loadPlies(m, board);
  applyMove(m, 1, m.pendingMove.data());
  std::memcpy(board.data(), m.plyBoard[1], sizeof m.plyBoard[1]);
}

int16_t sideScoreOf(const Model& m, int s) {
  // A side without a chain scores -32767 instead of 0.
  return m.mobility[s] >= 1 ? m.mobility[s] : lostScore;
}

void scoreSides(Model& m, Random& rng, const BoardState& board) {
  const int16_t mover = m.sideToMove;
  for (int pass = 0; pass < 2; ++pass) {
    // loadPlies takes the sides from sideToMove, so it is flipped before each count: with white to
    // move, black is counted first, then white.
    m.sideToMove = static_cast<int16_t>(otherSide(m.sideToMove));
    loadPlies(m, board);
    findChains(m, rng, 1);
    m.mobility[m.sideToMove] = static_cast<int16_t>(chainCount(m.plyMoves[1]));
  }
  m.sideToMove = mover;
  for (int s = 1; s <= 2; ++s) m.sideScore[s] = sideScoreOf(m, s);
}

void recordPosition(Model& m, const BoardState& board) {
  // The index may come from a saved file: anything outside the ring restarts it.
  int i = m.positionHistory[0][0] + 1;
  // Row 0 slot 0 holds the last index written, so after 10 comes 11, which wraps to 1 and
  // overwrites the oldest position.
  if (i < 1 || i > 10) i = 1;
  m.positionHistory[0][0] = static_cast<int16_t>(i);
  std::memcpy(m.positionHistory[i], board.data(), sizeof m.positionHistory[i]);
}

}  // namespace velmox
