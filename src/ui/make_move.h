// The screen side of the rules: making a move on the game board with its announcement,
// pause, tone and redraw; scoring with the scores shown; the set-up's diagnostic listing.
#pragma once

#include "ui/game_context.h"

namespace velmox {

// Makes pendingMove on board. byComputer adds the bracketed score to the announcement:
// sideScore(other) - sideScore(mover) + chosenScore.
void makeMove(GameContext& g, BoardState& board, bool byComputer, int chosenScore = 0);
// The engine's scoring of board, then the scores shown beside it.
void scoreSidesShown(GameContext& g, const BoardState& board);
// The new game's board set-up, followed by the geometry listing while debugLevel > 0.
void setUpBoardShown(GameContext& g, BoardState& board);
// One line per edge from row 1 down, in 7 on 1, a key wait after every 23 lines.
void showGeometryListing(GameContext& g);

}  // namespace velmox
