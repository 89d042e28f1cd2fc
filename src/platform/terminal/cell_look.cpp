/*
 * Splits a PC attribute byte into text colour, background and blink, then expresses them with what
 * the terminal's colour depth offers.
 */
#include "platform/terminal/cell_look.h"

#include <cmath>

namespace velmox::platform {
namespace {

constexpr int pcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int ansiColour(int pcColour) {
  return pcToAnsi[pcColour & 7] | (pcColour & 8);
}

CellLook cellLook(uint8_t attr, bool blinkOff, ColourDepth depth) {
  int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  // Hidden text takes the background colour, so the blank test below catches it at each depth.
  if ((attr & 0x80) && blinkOff) fg = bg;
  CellLook look;
  // Tested before colours are reduced: 0x19 is 9 on 1, not blank, though with eight colours both
  // become 4 and only bold differs.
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
  // At 0.30 s the quotient 1.2 floors to 1, which is odd: hidden.
  return static_cast<long long>(std::floor(monotonicSeconds / 0.25)) % 2 != 0;
}

}  // namespace velmox::platform
