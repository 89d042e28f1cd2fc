// The 80 x 25 text screen: cells of a code page 437 character and an attribute byte
// (foreground bits 0-3, background bits 4-6, blink bit 7), a cursor, the current colours
// and the border colour. Rows and columns count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmox::platform {

constexpr int screenRows = 25;
constexpr int screenCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Software text pointer of the mouse driver: shown over the cell under the mouse as
// (cell word AND andMask) XOR xorMask, the stored cell left as it is.
struct MousePointer {
  bool visible = false;
  // Until the terminal first reports the mouse its place is unknown, and a pointer drawn
  // at a guess would stand where the mouse is not.
  bool placed = false;
  int row = 1, col = 1;
  uint16_t andMask = 0x77FF;
  uint16_t xorMask = 0x7700;
};

struct TextScreen {
  Cell cells[screenRows][screenCols];
  int cursorRow = 1, cursorCol = 1;
  int foreground = 7;  // 0..31, 16 and above blink
  int background = 0;  // 0..7
  int border = 0;      // 0..15
  bool cursorVisible = false;
  bool colourSignal = true;  // off: a colour terminal draws as a monochrome monitor
  MousePointer pointer;
  uint64_t version = 0;  // bumped on every change, so a flush can tell nothing changed
};

// (fg & 15) | (bg & 7) << 4 | blink bit for fg >= 16.
uint8_t makeAttribute(int foreground, int background);

void setColour(TextScreen& s, int foreground, int background);
void setBorder(TextScreen& s, int colour);
void locate(TextScreen& s, int row, int col);
// Writes code page 437 bytes at the cursor in the current colours; the cursor moves on and
// wraps to the next row; a print that reaches (25, 80) leaves the screen unscrolled.
void printText(TextScreen& s, std::string_view cp437);
void printChar(TextScreen& s, uint8_t cp437);
// Fills the screen with blanks in the current colours; cursor to (1, 1).
void clearScreen(TextScreen& s);

uint8_t screenChar(const TextScreen& s, int row, int col);
uint8_t screenAttr(const TextScreen& s, int row, int col);

// Runs of cells in reading order, crossing row ends, as a region save and restore needs.
void copyCellsOut(const TextScreen& s, int row, int col, int count, Cell* out);
void copyCellsIn(TextScreen& s, int row, int col, int count, const Cell* in);

// The cell as the user sees it: the stored one, or under a visible mouse pointer the
// pointer's masks applied to it.
Cell displayedCell(const TextScreen& s, int row, int col);

// Tests and diagnostics: a row as UTF-8 text without its trailing blanks, and the whole
// screen with row numbers.
std::string rowText(const TextScreen& s, int row);
std::string screenDump(const TextScreen& s);

}  // namespace velmox::platform
