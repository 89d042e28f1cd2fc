// The computer's turn: search, the minimum think time, and the move made on the board.
#pragma once

#include "ai/search/search.h"

namespace velmox {

// Loads board into the plies, searches, waits until pauseSeconds have passed since the
// start (unless a best move was accepted) and makes pendingMove on board. Afterwards
// searchInterrupted and interruptCode tell the match loop what happened: not set, a move
// was made or there was none; code 1 restart the turn, 2 abort the game, 3 quit.
void ComputerMove(Search& s, BoardState& board);
// The same with the thinking display on the text screen, as the match loop calls it, with
// the threads that may share the search.
void ComputerMove(GameContext& g, BoardState& board, SearchState& st,
                  SearchHelpers* helpers = nullptr);

// Everything before the move is made; true when the move is to be made.
bool chooseComputerMove(Search& s, BoardState& board);

}  // namespace velmox
