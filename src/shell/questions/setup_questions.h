// The questions before a game: board size, difficulty level and the board's orientation.
// Each takes one key, or a click on one of the digits the question offers; function keys
// keep working while they wait.
#pragma once

#include <string_view>

#include "ui/game_context.h"

namespace velmox {

// Rows on row 5 and columns on row 6. With the computer on both sides nothing is asked:
// the first game of a run (or a size out of range) gets a random 5 or 6 rows by 5 to 8
// columns, later games keep the size.
void askBoardSize(GameContext& g);

// Clears row, prints prompt from column 1 in the caller's colours and waits for a digit
// low..high (single digits) typed or clicked on the prompt; echoes it in the answer
// colour. Every other key is ignored.
void readDigit(GameContext& g, std::string_view prompt, int row, int low, int high, int& result);

// Row 1; any key but an offered digit clears the question, beeps and asks again.
void askLevel(GameContext& g);

// WHITE's home is always at the top; the settings file's value does not survive this.
void setOrientation(GameContext& g);

}  // namespace velmox
