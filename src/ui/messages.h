// Each side's message line beside the board, the yes/no reader and the confirmation
// dialogs of resigning and aborting.
#pragma once

#include <string>
#include <string_view>

#include "ui/game_context.h"

namespace velmox {

// Mode 0 the side colour, 1 bright, 2 bright and blinking, on colBackground; any other
// mode leaves the colours alone.
void setSideColour(GameContext& g, int side, int mode);
// Writes text at the side's message line and blanks the rest of the line; the cursor
// stays right after the text, where an answer goes.
void showSideMessage(GameContext& g, int side, std::string_view text, int mode);
void clearSideMessage(GameContext& g, int side);

// Waits for Y or N, typed or clicked on the "Y" or "N" of a "(Y/N)? " just before the
// cursor, and writes "YES"/"NO" (or the letter alone where the line ends).
void readYesNo(GameContext& g, std::string& answer);
// kind 1 resign, 2 abort: two questions; two "Y" answers end the game.
void confirmResignOrAbort(GameContext& g, int kind);
// Asks on sideToMove's line and gives the line back as it was; answer "Y" or "N".
void confirmAbortAndRestart(GameContext& g, std::string& answer);

// The cells from col to 80 of row: characters and attribute bytes, one per cell.
void saveLineCells(GameContext& g, int row, int col, std::string& chars, std::string& attrs);
void restoreLineCells(GameContext& g, int row, int col, const std::string& chars,
                      const std::string& attrs);

}  // namespace velmox
