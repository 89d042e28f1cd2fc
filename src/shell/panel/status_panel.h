// The fixed frame around the board: the command legend on row 25, tallies and side
// settings on row 24, the game header on row 1 and the banner on row 2. One step per field,
// so that a command can redraw just its own; each ends in normal colours (colText on
// colBackground) with the cursor behind the field. Callers that must not disturb the
// interrupted work wrap them in screenState save and restore (ui/board_view.h).
#pragma once

#include "ui/game_context.h"

namespace velmox {

// The whole frame at a game start: clears the screen in normal colours with the border,
// then rows 24 and 25. The clocks and the time of day are drawn by the match loop.
void drawFrame(GameContext& g);

// Row 25.
void showF2(GameContext& g);     // the action F2 would take: "MUTE " or "SOUND"
void showLevel(GameContext& g);  // clamps level into 1..maxLevel first, and keeps it so

// Row 24.
void showPlayerTypes(GameContext& g);
void showTallies(GameContext& g);
// The colour keys; in monochrome they draw nothing and reset the side colours instead.
void showF6(GameContext& g);
void showF9(GameContext& g);

// Row 23, column 77: pauseSeconds to one decimal.
void showPause(GameContext& g);

// Row 2, below a board of fewer than 6 rows; with 6 rows the row is the board's.
void showBanner(GameContext& g);

// Row 1 at the top of every move: game, round and move numbers and the side to move in its
// colour; leaves the cursor parked at row 1, column 69 in normal colours.
void showGameHeader(GameContext& g);

}  // namespace velmox
