/*
 * Resets the shared Settings to their start values and derives the colour slots from colorMode,
 * which must therefore be set before the call.
 */
#include "util/settings.h"

namespace velmox {

void applyStartValues(Settings& s) {
  const bool colour = s.colorMode != 0;
  s.debugLevel = 0;
  s.gameInProgress = 0;
  s.quitRequested = 0;
  s.maxLevel = 9;
  s.level = 0;
  s.pauseSeconds = 1.0f;
  s.playerType[1] = 1;
  s.playerType[2] = 2;
  s.playerTypeName[1] = "KBD";
  s.playerTypeName[2] = "CMP";
  s.whiteHomeAtBottom = 0;

  // On a monochrome display every colour slot but black, blue and bright is normal white.
  s.colBlack = 0;
  s.colBlue = 1;
  s.colGreen = colour ? 2 : 7;
  s.colCyan = colour ? 3 : 7;
  s.colRed = colour ? 4 : 7;
  s.colMagenta = colour ? 5 : 7;
  s.colBrown = colour ? 6 : 7;
  s.colText = 7;
  s.colBright = 8;
  // Bright is added to brown: 8 + 6 = 14 in colour, 8 + 7 = 15 on monochrome.
  s.colPrompt = static_cast<float>(s.colBright + s.colBrown);
  s.colBackground = colour ? 1 : 0;
  s.colBorder = colour ? 1 : 0;
  // These roles copy the slots above, so they must be assigned after them.
  s.colWhiteSide = s.colText;
  s.colBlackSide = s.colRed;
  s.colTie = s.colGreen;
  s.colReserved = s.colMagenta;
  s.colSpare = s.colCyan;
}

}  // namespace velmox
