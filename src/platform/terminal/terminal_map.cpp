// Translates between the PC's text-screen conventions and the terminal's: cell attributes become
// ANSI colours and styles, the terminal's size becomes offsets, and curses codes or wide
// characters become the program's key events. The functions share no changing state and never
// touch the terminal, so each result follows from the arguments alone.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal_map.h"

#include <curses.h>

#include <cmath>

#include "platform/pc/cp437.h"
#include "platform/pc/keys.h"
#include "platform/pc/screen.h"

namespace velmox::platform {
namespace {

// Indexed by the PC's low three bits; the table is its own inverse.
constexpr int pcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

InputEvent character(uint8_t ch) {
  InputEvent e;
  e.ch = ch;
  return e;
}

InputEvent extended(uint8_t scanCode) {
  InputEvent e;
  e.scan = scanCode;
  return e;
}

}  // namespace

int ansiColour(int pcColour) {
  // The mask keeps the index within the table, and bit 3 passes through: 12 gives entry 4, which
  // is 1, then 1 | 8 = 9.
  return pcToAnsi[pcColour & 7] | (pcColour & 8);
}

CellLook cellLook(uint8_t attr, bool blinkOff, ColourDepth depth) {
  int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  // Bit 7 is blink, so the background has only three bits. 0x9E is 14 on 1; in the off phase both
  // become 1 and the cell is blank.
  if ((attr & 0x80) && blinkOff) fg = bg;
  CellLook look;
  look.blank = fg == bg;
  switch (depth) {
    case ColourDepth::sixteen:
      look.fg = ansiColour(fg);
      look.bg = ansiColour(bg);
      break;
    case ColourDepth::eight:
      look.fg = ansiColour(fg & 7);
      look.bg = ansiColour(bg);
      look.bold = (fg & 8) != 0;
      break;
    case ColourDepth::none:
      // A monochrome monitor: a light background is reverse video, bright is bold.
      look.fg = 7;
      look.bg = 0;
      look.reverse = bg != 0;
      look.bold = (fg & 8) != 0;
      break;
  }
  return look;
}

bool blinkOffPhase(double monotonicSeconds) {
  // 0.3 s falls in quarter 1, odd, so hidden; 0.6 s falls in quarter 2, so shown.
  return static_cast<long long>(std::floor(monotonicSeconds / 0.25)) % 2 != 0;
}

Layout layoutFor(int rows, int cols) {
  Layout l;
  l.tooSmall = rows < screenRows || cols < screenCols;
  if (!l.tooSmall) {
    // An odd spare row goes below: 30 rows leave 5, so top is 2. When too small, both offsets stay
    // 0.
    l.top = (rows - screenRows) / 2;
    l.left = (cols - screenCols) / 2;
  }
  return l;
}

const char* tooSmallMessage(int cols) {
  static const char* const wordings[] = {
      "Velmox needs a terminal of at least 80 x 25: please enlarge this one.",
      "Velmox needs 80 x 25: please enlarge.",
      "Need 80 x 25",
  };
  // Longest first, so the first fit wins: 40 columns get the second wording, under 12 the empty
  // string.
  for (const char* w : wordings) {
    int n = 0;
    while (w[n]) ++n;
    if (n <= cols) return w;
  }
  return "";
}

bool keyFromTerminal(int code, bool functionKey, InputEvent& out) {
  if (functionKey) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
      out = extended(static_cast<uint8_t>(scan::f1 + (code - KEY_F(1))));
      return true;
    }
    switch (code) {
      case KEY_UP:
        out = extended(scan::up);
        return true;
      case KEY_DOWN:
        out = extended(scan::down);
        return true;
      case KEY_LEFT:
        out = extended(scan::left);
        return true;
      case KEY_RIGHT:
        out = extended(scan::right);
        return true;
      case KEY_HOME:
        out = extended(scan::home);
        return true;
      case KEY_END:
        out = extended(scan::end);
        return true;
      case KEY_PPAGE:
        out = extended(scan::pageUp);
        return true;
      case KEY_NPAGE:
        out = extended(scan::pageDown);
        return true;
      case KEY_IC:
        out = extended(scan::insert);
        return true;
      case KEY_DC:
        out = extended(scan::del);
        return true;
      case KEY_BACKSPACE:
        out = character(8);
        return true;
      case KEY_ENTER:
        out = character(13);
        return true;
      default:
        return false;
    }
  }
  // Negative codes must go before the casts below, which would turn them into other characters.
  if (code == 3 || code == 26 || code < 0) return false;
  if (code == 127) {
    out = character(8);  // the Backspace key of most terminals
    return true;
  }
  if (code == '\n') {
    out = character(13);
    return true;
  }
  if (code < 128) {
    if (code == 0) return false;
    out = character(static_cast<uint8_t>(code));
    return true;
  }
  const uint8_t cp = unicodeToCp437(static_cast<char32_t>(code));
  // 0 means code page 437 has no such character, so the key is dropped.
  if (cp == 0) return false;
  out = character(cp);
  return true;
}

}  // namespace velmox::platform
