// The board on the text screen: the edges in their fixed colours, where each side's
// message line and score stand, and the save and restore of cursor and colours that the
// key handlers wrap around what they draw.
#pragma once

#include <cstdint>

#include "ui/game_context.h"

namespace velmox {

struct ScreenPos {
  int row = 0, col = 0;
};

// Draws every edge of board (a gameBoard or a plyBoard row: -1 present, else removed).
void drawBoard(GameContext& g, const int16_t* board);
// Row and start column of a side's one-line messages.
ScreenPos messageLine(const GameContext& g, int side);
// sideScore[1..2] beside the board; leaves colText on colBackground set.
void showScores(GameContext& g);

// Cursor and colours saved by mode 1 and given back by mode 2; other modes do nothing.
struct ScreenState {
  int row = 1, col = 1;
  uint8_t firstAttr = 0;   // cell (25, 80) as it was
  uint8_t secondAttr = 0;  // the current colours, as an attribute
};
void screenState(GameContext& g, ScreenState& saved, int mode);

}  // namespace velmox
