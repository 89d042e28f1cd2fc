// The match: games one after another, each move handed to the keyboard or the computer,
// the result and the tallies, and the exit sequence that saves what must survive.
#pragma once

#include "shell/run/program.h"

namespace velmox {

// Never returns: ends in exitProgram.
[[noreturn]] void runMatch(Program& g);
// The turn of sideToMove; aborted is true when the program must stop now.
void playTurn(Program& g, BoardState& position, bool& aborted);
// "WHITE WINS GAME NUMBER 3 IN 12 ROUNDS (TIME: 345 SEC)" and the like.
std::string resultText(int winner, int gameNo, int roundNo, double gameTime);
// Saves a game in progress, the scores and the settings, then throws ProgramExit.
[[noreturn]] void exitProgram(Program& g);

}  // namespace velmox
