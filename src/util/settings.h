// The program-wide settings and flags shared by the subsystems. The key and clock handlers
// change them; the main flow reads them at its next point of use.
#pragma once

#include <cstdint>

namespace velmox {

struct Settings {
  int16_t debugLevel = 0;
  int16_t noMouse = 0;
  int16_t colorMode = -1;
  int16_t soundOn = -1;
  int16_t gameInProgress = 0;
  int16_t quitRequested = 0;
  int16_t maxLevel = 9;
  int16_t level = 0;
  float pauseSeconds = 1.0f;
  int16_t playerType[3] = {0, 1, 2};
  const char* playerTypeName[3] = {"", "KBD", "CMP"};
  int16_t firstSide = 1;
  int16_t whiteHomeAtBottom = 0;

  // The match and the game under way. The dialogs set gameOver and winner; the match
  // loop acts on them. The clocks hold whole seconds that only the clock tick adds.
  int16_t gameOver = 0;
  int16_t winner = 0;  // 0 none (tie or aborted), 1 WHITE, 2 BLACK
  int16_t gameNo = 0;
  int16_t resumedGame = 0;
  int16_t moveNo = 0;
  int16_t roundNo = 0;
  int16_t tally[3] = {};  // ties, WHITE wins, BLACK wins
  double gameTime = 0.0;
  double sideTime[3] = {};
  double moveTime[3] = {};
  // Saved with a game and read back; this game never sets them.
  int16_t drawCountdownFlag = 0, drawCountdownSide = 0, drawCountdownRound = 0;
  int16_t drawCountdown[3] = {};

  // The mouse as the game sees it at its last poll (all zero without a mouse).
  int16_t mousePresent = 0;
  int16_t mouseVisible = 0;
  int16_t mouseButtons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int16_t mouseCol = 1, mouseRow = 1;

  int16_t colBlack = 0;
  int16_t colBlue = 1;
  int16_t colGreen = 2;
  int16_t colCyan = 3;
  int16_t colRed = 4;
  int16_t colMagenta = 5;
  int16_t colBrown = 6;
  int16_t colText = 7;
  int16_t colBright = 8;
  float colPrompt = 14.0f;
  int16_t colBackground = 1;
  int16_t colBorder = 1;
  int16_t colWhiteSide = 7;
  int16_t colBlackSide = 4;
  int16_t colTie = 2;
  int16_t colReserved = 5;
  int16_t colSpare = 3;
};

// The start values for the chosen display; colorMode, soundOn and noMouse are kept, and
// firstSide is drawn by the caller.
void applyStartValues(Settings& s);

}  // namespace velmox
