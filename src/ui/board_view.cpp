/*
 * Draws the position and the scores from the model's tables, and keeps cursor and colours for code
 * that interrupts other drawing. Edges are painted one by one at the place edgeNode gives, removed
 * ones included, so drawing over an older board also erases what has gone. Message and score rows
 * are worked out from the grid's screen rows and from which side is shown at the top.
 */
#include "ui/board_view.h"

#include <cstdio>

#include "engine/board_position.h"
#include "platform/pc/screen.h"
#include "ui/messages.h"
#include "util/util.h"

namespace velmox {
namespace {

constexpr uint8_t horizontalLine = 196;
constexpr uint8_t verticalLine = 179;

struct ColourPair {
  int fg, bg;
};

// Fixed pairs, whatever the user's colour settings: the board must read the same on
// every display of its kind.
ColourPair edgeColours(const GameContext& g, const int16_t* board, int e) {
  const bool colour = g.s.colorMode != 0;
  // A removed edge gets equal colours, 4 on 4 or 0 on 0: its characters are still written but
  // cannot be seen.
  if (board[e] != present) return colour ? ColourPair{4, 4} : ColourPair{0, 0};
  if (isProtected(g.m, e)) return colour ? ColourPair{13, 4} : ColourPair{15, 0};
  return colour ? ColourPair{11, 4} : ColourPair{7, 0};
}

void printRepeated(platform::TextScreen& screen, uint8_t ch, int n) {
  for (int i = 0; i < n; ++i) platform::printChar(screen, ch);
}

}  // namespace

void drawBoard(GameContext& g, const int16_t* board) {
  auto& screen = g.p.screen;
  const Model& m = g.m;
  // Cells are 5 columns wide. With boardLeft 10 and boardCols 4, the last cell begins at column 25
  // and the east border stands at 30.
  const int lastCellCol = m.boardLeft + 5 * (m.boardCols - 1);
  const int eastBorderCol = m.boardLeft + 5 * m.boardCols;
  for (int e = 1; e <= m.edgeCount; ++e) {
    const ColourPair c = edgeColours(g, board, e);
    platform::setColour(screen, c.fg, c.bg);
    const int row = m.edgeNode[2][e], col = m.edgeNode[3][e];
    if (m.edgeNode[1][e] == 1) {
      // The blank takes the corner at the left end; the last column's edge also takes
      // the corner on the east border, so every corner has exactly one owner.
      platform::locate(screen, row, col);
      platform::printChar(screen, ' ');
      printRepeated(screen, horizontalLine, 4);
      if (col == lastCellCol) platform::printChar(screen, ' ');
    } else {
      for (int y = row + 1; y <= row + 2; ++y) {
        platform::locate(screen, y, col);
        platform::printChar(screen, verticalLine);
        // The line and four blanks make up the cell's 5 columns; the east border has no cell to
        // its right.
        if (col != eastBorderCol) printRepeated(screen, ' ', 4);  // the cell's interior
      }
    }
  }
}

ScreenPos messageLine(const GameContext& g, int side) {
  const int r = side == white ? displayRow(g.m, g.s, 1) : displayRow(g.m, g.s, g.m.boardRows);
  // The top line lies one row above the grid. The bottom one adds the spacing of a grid row: with
  // rows 1 and 2 at screen rows 3 and 6 and row r at 18, it is 18 - 3 + 6 + 1 = 22.
  const int row = r == 1
                      ? gridScreenRow(g.m, 1) - 1
                      : gridScreenRow(g.m, r) - gridScreenRow(g.m, 1) + gridScreenRow(g.m, 2) + 1;
  return {row, gridScreenColumn(g.m, displayColumn(1))};
}

void showScores(GameContext& g) {
  auto& screen = g.p.screen;
  const int t = gridScreenRow(g.m, 2) - 1;
  const int b = t + 1;
  for (int side = white; side <= black; ++side) {
    // True for exactly one side: white when whiteHomeAtBottom is 0, black otherwise.
    const bool top = (side == white) == (g.s.whiteHomeAtBottom == 0);
    platform::locate(screen, top ? t - 2 : b + 2, g.m.boardLeft - 7);
    setSideColour(g, side, 0);
    char text[8];
    std::snprintf(text, sizeof text, "%6d", g.m.sideScore[side]);
    platform::printText(screen, text);
  }
  platform::setColour(screen, g.s.colText, g.s.colBackground);
}

void screenState(GameContext& g, ScreenState& saved, int mode) {
  auto& screen = g.p.screen;
  constexpr int row = platform::screenRows, col = platform::screenCols;
  if (mode == 1) {
    // Taken first, because the detour through the corner cell moves the cursor.
    saved.row = screen.cursorRow;
    saved.col = screen.cursorCol;
    saved.firstAttr = platform::screenAttr(screen, row, col);
    const uint8_t ch = platform::screenChar(screen, row, col);
    // The current colours are read back through a cell, which then gets its own back.
    platform::locate(screen, row, col);
    platform::printChar(screen, ch);
    saved.secondAttr = platform::screenAttr(screen, row, col);
    platform::locate(screen, row, col);
    // Mode 1 leaves the corner cell's colours current and the cursor moved, so the caller must set
    // both before drawing.
    platform::setColour(screen, attributeForeground(saved.firstAttr),
                        attributeBackground(saved.firstAttr));
    platform::printChar(screen, ch);
  } else if (mode == 2) {
    // Relies on an earlier mode 1 having filled saved; a fresh ScreenState would give row 1,
    // column 1 and attribute 0.
    platform::locate(screen, saved.row, saved.col);
    platform::setColour(screen, attributeForeground(saved.secondAttr),
                        attributeBackground(saved.secondAttr));
  }
}

}  // namespace velmox
