// How a cell of the text screen looks on a terminal of 16, 8 or no colours.
#pragma once

#include <cstdint>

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

}  // namespace velmox::platform
