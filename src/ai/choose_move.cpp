#include <cmath>

#include "ai/computer_move.h"
#include "engine/chain_search/chain_search.h"
#include "engine/moves.h"

namespace velmox {

bool chooseComputerMove(Search& s, BoardState& board) {
  GameContext& g = s.g;
  SearchState& st = s.st;
  st.searchInterrupted = 0;
  for (MoveRecord& line : st.bestLine) line[0] = 0;
  for (PendingLine& line : st.pendingLines) line.pending = false;
  g.m.pendingMove[0] = 0;
  st.chosenScore = 0;
  st.searchStart = platform::timeOfDay(g.p);
  loadPlies(g.m, board);
  RunSearch(s);
  s.display.drawGameBoard(board);
  if (st.searchInterrupted && st.interruptCode != 5) return false;
  // pauseSeconds is read on every pass: a change made meanwhile applies to this move. Past
  // midnight the difference is large and the wait ends.
  for (;;) {
    const double elapsed = std::fabs(platform::timeOfDay(g.p) - st.searchStart);
    if (st.searchInterrupted || g.p.quitPending || elapsed >= g.s.pauseSeconds) break;
    platform::idleWaitSeconds(g.p, g.s.pauseSeconds - elapsed);
  }
  st.searchInterrupted = 0;
  if (g.m.pendingMove[0] == 0) {
    copyPly(g.m, 1);
    findChains(g.m, g.rng, 1);
    if (chainCount(g.m.plyMoves[1]) > 0) g.m.pendingMove = g.m.plyMoves[1][1];
  }
  if (g.m.pendingMove[0] != 0) return true;
  s.display.noMoveFound();
  return false;
}

}  // namespace velmox
