// A human's move, typed as row digit, column digit and side letter per edge, or clicked.
#pragma once

#include "ui/game_context.h"

namespace velmox {

// One turn of the keyboard side sideToMove. moved is true when a move was made on
// position. Otherwise the side went to the computer, a quit was confirmed, or the game
// ended (gameOver set, winner set by the dialog, 0 after "!").
void enterMove(GameContext& g, BoardState& position, bool& moved);

}  // namespace velmox
