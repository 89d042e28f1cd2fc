/*
 * Keeps the text screen as plain memory: printing and block copies write cells, and nothing here
 * draws. Positions are clamped to the screen rather than rejected, so a bad row or column lands on
 * the nearest edge. Each function that changes the screen also raises version, even if the new
 * contents are the same. The mouse pointer is never stored in the cells; displayedCell mixes it in
 * on reading, so copies and dumps are free of it.
 */
#include "platform/pc/screen.h"

#include <algorithm>
#include <cstdio>

#include "platform/pc/cp437.h"

namespace velmox::platform {
namespace {

int clampRow(int row) {
  return std::clamp(row, 1, screenRows);
}
int clampCol(int col) {
  return std::clamp(col, 1, screenCols);
}

// Cells in reading order: index 0 is (1, 1), 1999 is (25, 80).
int cellIndex(int row, int col) {
  return (row - 1) * screenCols + (col - 1);
}
Cell* flatCells(TextScreen& s) {
  return &s.cells[0][0];
}
const Cell* flatCells(const TextScreen& s) {
  return &s.cells[0][0];
}

}  // namespace

uint8_t makeAttribute(int foreground, int background) {
  // Foreground 17 on background 4 gives 1 | 0x40 | 0x80 = 0xC1.
  return static_cast<uint8_t>((foreground & 15) | (background & 7) << 4 |
                              (foreground >= 16 ? 0x80 : 0));
}

void setColour(TextScreen& s, int foreground, int background) {
  // Kept up to 31, not cut to 15, because makeAttribute takes the blink bit from 16 and above.
  s.foreground = std::clamp(foreground, 0, 31);
  s.background = std::clamp(background, 0, 7);
  ++s.version;
}

void setBorder(TextScreen& s, int colour) {
  s.border = colour & 15;
  ++s.version;
}

void locate(TextScreen& s, int row, int col) {
  s.cursorRow = clampRow(row);
  s.cursorCol = clampCol(col);
  ++s.version;
}

void printChar(TextScreen& s, uint8_t cp437) {
  s.cells[s.cursorRow - 1][s.cursorCol - 1] =
      Cell{cp437, makeAttribute(s.foreground, s.background)};
  ++s.version;
  if (s.cursorCol < screenCols) {
    ++s.cursorCol;
  } else if (s.cursorRow < screenRows) {
    s.cursorCol = 1;
    ++s.cursorRow;
  }
  // The last cell keeps the cursor: the screen never scrolls.
}

void printText(TextScreen& s, std::string_view cp437) {
  // Each byte fills a cell, control codes included: a newline byte does not move to the next row.
  for (char c : cp437) printChar(s, static_cast<uint8_t>(c));
}

void clearScreen(TextScreen& s) {
  const Cell blank{' ', makeAttribute(s.foreground, s.background)};
  std::fill_n(flatCells(s), screenRows * screenCols, blank);
  s.cursorRow = 1;
  s.cursorCol = 1;
  ++s.version;
}

uint8_t screenChar(const TextScreen& s, int row, int col) {
  return s.cells[clampRow(row) - 1][clampCol(col) - 1].ch;
}

uint8_t screenAttr(const TextScreen& s, int row, int col) {
  return s.cells[clampRow(row) - 1][clampCol(col) - 1].attr;
}

void copyCellsOut(const TextScreen& s, int row, int col, int count, Cell* out) {
  const int from = cellIndex(clampRow(row), clampCol(col));
  // The run stops at the end of the screen: from (25, 71), index 1990, at most 10 cells are
  // copied. A negative count copies none. The buffer needs room only for the cells left after this
  // cut.
  const int n = std::clamp(count, 0, screenRows * screenCols - from);
  std::copy_n(flatCells(s) + from, n, out);
}

void copyCellsIn(TextScreen& s, int row, int col, int count, const Cell* in) {
  const int to = cellIndex(clampRow(row), clampCol(col));
  const int n = std::clamp(count, 0, screenRows * screenCols - to);
  std::copy_n(in, n, flatCells(s) + to);
  ++s.version;
}

Cell displayedCell(const TextScreen& s, int row, int col) {
  const Cell cell = s.cells[clampRow(row) - 1][clampCol(col) - 1];
  const MousePointer& m = s.pointer;
  if (!m.visible || !m.placed || m.row != row || m.col != col) return cell;
  // The attribute is the high byte, as the masks expect. With the default masks, 0x0741 stays
  // 0x0741 after the AND and becomes 0x7041 after the XOR: the same character with its colours
  // swapped.
  const uint16_t word = static_cast<uint16_t>(cell.attr << 8 | cell.ch);
  const uint16_t shown = static_cast<uint16_t>((word & m.andMask) ^ m.xorMask);
  return Cell{static_cast<uint8_t>(shown & 0xFF), static_cast<uint8_t>(shown >> 8)};
}

std::string rowText(const TextScreen& s, int row) {
  const Cell* line = s.cells[clampRow(row) - 1];
  int end = screenCols;
  while (end > 0 && (line[end - 1].ch == ' ' || line[end - 1].ch == 0)) --end;
  std::string out;
  // A glyph can take up to three bytes, so the length of the result is not a column count.
  for (int c = 0; c < end; ++c) out += cp437Utf8(line[c].ch);
  return out;
}

std::string screenDump(const TextScreen& s) {
  std::string out;
  // With the colours and positions in range the longest line is 44 characters, which fits with its
  // NUL.
  char label[48];
  std::snprintf(label, sizeof label, "cursor (%d, %d), colours %d on %d, border %d\n", s.cursorRow,
                s.cursorCol, s.foreground, s.background, s.border);
  out += label;
  for (int r = 1; r <= screenRows; ++r) {
    std::snprintf(label, sizeof label, "%2d|", r);
    out += label;
    out += rowText(s, r);
    out += '\n';
  }
  return out;
}

}  // namespace velmox::platform
