// How the terminal backend shows cells and reads keys, apart from the terminal itself.
#pragma once

#include <cstdint>

#include "platform/device/backend.h"

namespace velmox::platform {

// PC colour number (0..15) to the ANSI colour number: the low three bits swap red and
// blue; bit 3 stays bright (8..15).
int ansiColour(int pcColour);

enum class ColourDepth : uint8_t { none, eight, sixteen };

// What a cell attribute looks like on the terminal. blank: draw a space (the glyph is
// invisible: foreground equals background, or a blinking cell in its off phase).
struct CellLook {
  int fg = 7, bg = 0;  // ANSI colours; unused without colour
  bool bold = false, reverse = false, blank = false;
  bool operator==(const CellLook&) const = default;
};
CellLook cellLook(uint8_t attr, bool blinkOff, ColourDepth depth);

// Blinking cells alternate every 250 ms; true in the phase where they are not shown.
bool blinkOffPhase(double monotonicSeconds);

// Where the 80 x 25 screen sits in a terminal of rows x cols (0-based offsets, centred).
struct Layout {
  int top = 0, left = 0;
  bool tooSmall = false;
};
Layout layoutFor(int rows, int cols);

// The message shown while the terminal is too small, one line of at most cols characters
// (the longest of three wordings that fits).
const char* tooSmallMessage(int cols);

// A key read from the terminal as the program's key: code is a character (wide character
// from the terminal) or, with functionKey, a curses key code. Ctrl-C and Ctrl-Z are not
// keys (the backend acts on them). false when the key means nothing to the program.
bool keyFromTerminal(int code, bool functionKey, InputEvent& out);

}  // namespace velmox::platform
