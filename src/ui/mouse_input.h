// The game's uses of the mouse: pointer, polling in text cells, and the hit tests that turn
// a click into an edge, a yes/no answer or a digit. Without a mouse (or with letter D)
// everything here does nothing.
#pragma once

#include <string>

#include "ui/game_context.h"

namespace velmox {

// Once at start-up: reset the driver and set the pointer to the bright diamond.
void mouseStart(GameContext& g);
void mouseShow(GameContext& g);
void mouseHide(GameContext& g);  // clears mouseVisible even without a mouse
// mouseButtons, mouseCol, mouseRow from the driver (column and row 0 while the pointer is
// on no cell, which no hit test answers); the raw state on row 23 while debugLevel > 0.
void mousePoll(GameContext& g);
// Polls until every button is up, and then the position is the click's. It ends early,
// buttons still down, when left and right are both down after it began with only one of
// them (a chord), or once quitRequested is set.
void mouseWaitRelease(GameContext& g);
// The edge whose drawing covers the pointer's cell (first three characters of a
// horizontal edge, both rows of a vertical one), or 0.
int edgeUnderMouse(const GameContext& g);
// With the cursor (row, col) right after "(Y/N)? ": col - 6 is "Y", col - 4 is "N".
void yesNoHit(const GameContext& g, std::string& answer, int row, int col);
// A click on a digit lo..hi shown on the question's row up to col answers with it.
void pickDigitWithMouse(GameContext& g, std::string& answer, int row, int col, int lo, int hi);

}  // namespace velmox
