// What each screen cell of the grid should hold, worked out from the edge numbering alone
// (not from the set-up's screen tables), for comparing a drawn board cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/tables.h"
#include "platform/pc/screen.h"

namespace velmox::testing {

constexpr int gridLeft = 36;
inline int gridTop(int rows) {
  return 3 + 2 * (6 - rows);
}

// The edge whose drawing covers (row, col); 0 outside the grid rectangle.
inline int cellOwner(int rows, int cols, int row, int col) {
  const int dy = row - gridTop(rows), dx = col - gridLeft;
  if (dy < 0 || dx < 0 || dy > 3 * rows || dx > 5 * cols) return 0;
  const int r = dy / 3 + 1, c = dx / 5 + 1, w = 2 * cols + 1;
  if (dy % 3 == 0) {
    const int hc = c > cols ? cols : c;  // the east-border corner goes with the edge to its left
    return r <= rows ? (r - 1) * w + 2 * (hc - 1) + 1 : rows * w + hc;
  }
  return c > cols ? r * w : (r - 1) * w + 2 * (c - 1) + 2;
}

inline uint8_t expectedChar(int rows, int row, int col) {
  const bool lineRow = (row - gridTop(rows)) % 3 == 0, cornerCol = (col - gridLeft) % 5 == 0;
  if (lineRow) return cornerCol ? ' ' : 196;
  return cornerCol ? 179 : ' ';
}

inline uint8_t expectedAttr(const Model& m, const int16_t* board, int e, bool colour) {
  bool isProt = false;
  for (int i = 1; i <= m.protectedEdges[0]; ++i) isProt |= m.protectedEdges[i] == e;
  if (board[e] != present) return colour ? 0x44 : 0x00;
  if (isProt) return colour ? 0x4D : 0x0F;
  return colour ? 0x4B : 0x07;
}

// Every cell of the grid rectangle as the board says; with frame, the cells around it
// untouched (still the '.' of UiWorld::fillScreen), which the message lines are not.
inline void expectBoardDrawn(const platform::TextScreen& s, const Model& m, const int16_t* board,
                             bool colour, bool frame = true) {
  const int rows = m.boardRows, cols = m.boardCols, top = gridTop(rows), edge = frame ? 1 : 0;
  for (int row = top - edge; row <= top + 3 * rows + edge; ++row) {
    for (int col = gridLeft - 1; col <= gridLeft + 5 * cols + 1; ++col) {
      const int e = cellOwner(rows, cols, row, col);
      const platform::Cell cell = s.cells[row - 1][col - 1];
      if (e == 0) {
        ASSERT_EQ(cell.ch, '.') << "outside the grid at " << row << "," << col;
        continue;
      }
      ASSERT_EQ(cell.ch, expectedChar(rows, row, col)) << row << "," << col;
      ASSERT_EQ(cell.attr, expectedAttr(m, board, e, colour))
          << "edge " << e << " at " << row << "," << col;
    }
  }
}

// A row as the user sees it: a cell whose foreground is its background shows as a blank.
// '-' and '|' stand for the line characters, '.' for UiWorld's untouched cells.
inline std::string visibleRow(const platform::TextScreen& s, int row, int from, int to) {
  std::string out;
  for (int col = from; col <= to; ++col) {
    const platform::Cell c = s.cells[row - 1][col - 1];
    const bool hidden = (c.attr & 0x0F) == (c.attr >> 4 & 0x07);
    out += hidden ? ' ' : c.ch == 196 ? '-' : c.ch == 179 ? '|' : static_cast<char>(c.ch);
  }
  return out;
}

}  // namespace velmox::testing
