/*
 * Draws the status fields around the board from the values in Settings and Model, each at a fixed
 * place on the 80 x 25 screen. drawFrame clears the screen and draws the fields of the lower rows;
 * after that each step can be called alone to refresh its own. Fields are padded to a fixed width
 * so that a new value covers the old one. Some steps also write to Settings: showLevel corrects
 * the level, and the colour keys reset the side colours in monochrome.
 */
#include "shell/panel/status_panel.h"

#include <cstdio>

#include "platform/pc/screen.h"
#include "shell/banner.h"
#include "ui/messages.h"
#include "ui/mouse_input.h"
#include "util/util.h"

namespace velmox {
namespace {

void normal(GameContext& g) {
  platform::setColour(g.p.screen, g.s.colText, g.s.colBackground);
}

void colour(GameContext& g, int foreground) {
  platform::setColour(g.p.screen, foreground, g.s.colBackground);
}

void printAt(GameContext& g, int row, int col, const char* text) {
  platform::locate(g.p.screen, row, col);
  platform::printText(g.p.screen, text);
}

// "F6=" or "F9=" and the side's face; a face in the background colour would vanish, so it
// stands on black then.
void showColourKey(GameContext& g, int col, const char* label, uint8_t face, int sideColour) {
  auto& screen = g.p.screen;
  normal(g);
  printAt(g, 24, col, label);
  const int back = sideColour == g.s.colBackground ? g.s.colBlack : g.s.colBackground;
  platform::setColour(screen, sideColour, back);
  platform::printChar(screen, face);
  normal(g);
}

// Monochrome has one colour for everything; the slots go back to their fixed names.
void resetSideColours(Settings& s) {
  s.colWhiteSide = s.colCyan;
  s.colBlackSide = s.colRed;
  s.colTie = s.colGreen;
  s.colReserved = s.colMagenta;
}

}  // namespace

void drawFrame(GameContext& g) {
  auto& screen = g.p.screen;
  mouseHide(g);
  normal(g);
  platform::setBorder(screen, g.s.colBorder);
  platform::clearScreen(screen);
  printAt(g, 25, 1, "F1=QUIT ");
  showF2(g);
  printAt(g, 25, 18, "F3/F4=WHITE/BLACK");
  showPlayerTypes(g);
  // This text covers columns 36 to 46 and the level field starts at 46, so showLevel has to come
  // later or its first letter would be blanked.
  printAt(g, 25, 36, "  F5=HELP  ");
  showPause(g);
  showLevel(g);
  showF6(g);
  showF9(g);
  showTallies(g);
}

void showF2(GameContext& g) {
  normal(g);
  printAt(g, 25, 9, "F2=");
  // The blank after MUTE covers the D of SOUND when the word changes.
  platform::printText(g.p.screen, g.s.soundOn ? "MUTE " : "SOUND");
}

void showLevel(GameContext& g) {
  // The corrected value is stored, so a level stepped to 0 becomes 1 and one past maxLevel falls
  // back to it.
  if (g.s.level < 1) g.s.level = 1;
  if (g.s.level > g.s.maxLevel) g.s.level = g.s.maxLevel;
  char text[24];
  std::snprintf(text, sizeof text, "F7/F8=LEVEL (%1d)", g.s.level);
  normal(g);
  printAt(g, 25, 46, text);
}

void showPlayerTypes(GameContext& g) {
  auto& screen = g.p.screen;
  colour(g, g.s.colWhiteSide);
  printAt(g, 24, 55, "F3:WHITE=");
  // Any type but 2 uses name 1, which keeps the index valid. The F4 part follows at the cursor, so
  // the length of WHITE's name decides where it starts; the two names share the seven cells left
  // up to column 80.
  platform::printText(screen, g.s.playerTypeName[g.s.playerType[white] == 2 ? 2 : 1]);
  colour(g, g.s.colBlackSide);
  platform::printText(screen, " F4:BLACK=");
  platform::printText(screen, g.s.playerTypeName[g.s.playerType[black] == 2 ? 2 : 1]);
  normal(g);
}

// The parts are printed one behind the other. With side tallies up to 9999 the line ends at column
// 43, just short of the F6 key at 45.
void showTallies(GameContext& g) {
  auto& screen = g.p.screen;
  char text[24];
  colour(g, g.s.colMagenta);
  printAt(g, 24, 1, "MATCHES: ");
  colour(g, g.s.colTie);
  std::snprintf(text, sizeof text, "TIE:%6d", g.s.tally[0]);
  platform::printText(screen, text);
  colour(g, g.s.colWhiteSide);
  std::snprintf(text, sizeof text, "  WHITE:%4d", g.s.tally[1]);
  platform::printText(screen, text);
  colour(g, g.s.colBlackSide);
  std::snprintf(text, sizeof text, "  BLACK:%4d", g.s.tally[2]);
  platform::printText(screen, text);
  normal(g);
}

void showF6(GameContext& g) {
  // Either key resets all four colour slots, so in monochrome a changed side colour lasts only
  // until one of them is next drawn.
  if (!g.s.colorMode) {
    resetSideColours(g.s);
    return;
  }
  showColourKey(g, 45, "F6=", 2, g.s.colWhiteSide);
}

void showF9(GameContext& g) {
  if (!g.s.colorMode) {
    resetSideColours(g.s);
    return;
  }
  showColourKey(g, 50, "F9=", 1, g.s.colBlackSide);
}

void showPause(GameContext& g) {
  char text[16];
  std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(g.s.pauseSeconds));
  normal(g);
  printAt(g, 23, 77, text);
}

void showBanner(GameContext& g) {
  // Depends on boardRows, so at a game start it must follow the choice of board size.
  if (g.m.boardRows >= 6) return;
  auto& screen = g.p.screen;
  normal(g);
  platform::locate(screen, 2, 1);
  for (int c = 1; c <= platform::screenCols; ++c) platform::printChar(screen, ' ');
  colour(g, g.s.colMagenta);
  printAt(g, 2, centreColumn(bannerText), bannerText);
  normal(g);
}

void showGameHeader(GameContext& g) {
  auto& screen = g.p.screen;
  char text[64];
  std::snprintf(text, sizeof text, "GAME:%5d  ROUND:%5d  MOVE:%5d  PLAYER: ", g.s.gameNo,
                g.s.roundNo, g.s.moveNo);
  normal(g);
  printAt(g, 1, 1, text);
  // Any value but black is shown as white. Both names have five letters, so each fully covers the
  // other.
  const int side = g.m.sideToMove == black ? black : white;
  setSideColour(g, side, 0);
  platform::printText(screen, side == white ? "WHITE" : "BLACK");
  normal(g);
  platform::locate(screen, 1, 69);
}

}  // namespace velmox
