#include "ui/mouse_input.h"

#include <cstdio>

#include "platform/pc/mouse.h"
#include "util/util.h"

namespace velmox {

void mouseStart(GameContext& g) {
  g.s.mousePresent = 0;
  g.s.mouseVisible = 0;
  if (g.s.noMouse) return;
  g.s.mousePresent = flag(platform::mouseReset(g.p) != 0);
  // The bright diamond on the cell's own background, never blinking.
  if (g.s.mousePresent) platform::mouseTextPointer(g.p, 0x7000, 0x0F04);
}

void mouseShow(GameContext& g) {
  if (!g.s.mousePresent) return;
  platform::mouseShow(g.p);
  g.s.mouseVisible = -1;
}

void mouseHide(GameContext& g) {
  if (g.s.mousePresent) platform::mouseHide(g.p);
  g.s.mouseVisible = 0;
}

void mousePoll(GameContext& g) {
  if (!g.s.mousePresent) return;
  int buttons = 0, x = 0, y = 0;
  platform::mouseStatus(g.p, buttons, x, y);
  g.s.mouseButtons = static_cast<int16_t>(buttons);
  // The driver counts 8 units to a cell from 0, while cells count from 1: x = 79 gives 79 / 8 + 1
  // = 10.
  g.s.mouseCol = static_cast<int16_t>(x / 8 + 1);
  g.s.mouseRow = static_cast<int16_t>(y / 8 + 1);
  if (g.s.debugLevel <= 0) return;
  // Numbers as the old PRINT wrote them: a sign position, the digits, a blank.
  auto& screen = g.p.screen;
  // The cursor and colours are put back after the debug text, since callers poll in the middle of
  // writing a line.
  const int row = screen.cursorRow, col = screen.cursorCol;
  const int fg = screen.foreground, bg = screen.background;
  char text[32];
  std::snprintf(text, sizeof text, " %d  %d  %d ", g.s.mouseButtons, g.s.mouseCol, g.s.mouseRow);
  platform::locate(screen, 23, 1);
  platform::setColour(screen, 15, 0);
  platform::printText(screen, text);
  platform::setColour(screen, fg, bg);
  platform::locate(screen, row, col);
}

void mouseWaitRelease(GameContext& g) {
  // Nobody presses two buttons within the same few milliseconds: left and right down
  // after a wait that began on one of them is a chord, and the caller sees it at once.
  // A quit never waits for a release the device may have lost.
  const bool oneHeld = (g.s.mouseButtons & 3) != 3;
  while (g.s.mouseButtons != 0 && !g.s.quitRequested && !g.p.quitPending) {
    mousePoll(g);
    if (g.s.mouseButtons == 0 || (oneHeld && (g.s.mouseButtons & 3) == 3)) return;
    platform::idleWait(g.p);
  }
}

int edgeUnderMouse(const GameContext& g) {
  const Model& m = g.m;
  const int row = g.s.mouseRow, col = g.s.mouseCol;
  for (int e = 1; e <= m.edgeCount; ++e) {
    const int r = m.edgeNode[2][e], c = m.edgeNode[3][e];
    // Only the first three characters of a horizontal edge answer, so that the fourth
    // leaves room between it and the next edge's corner.
    const bool hit = m.edgeNode[1][e] == 1 ? row == r && col >= c + 1 && col <= c + 3
                                           : col == c && row >= r + 1 && row <= r + 2;
    if (hit) return e;
  }
  return 0;
}

void yesNoHit(const GameContext& g, std::string& answer, int row, int col) {
  if (g.s.mouseRow != row) return;
  // With the cursor at column 30, "Y" is at 24 and "N" at 26. A miss leaves answer alone, so a key
  // read in the same round still counts.
  if (g.s.mouseCol == col - 6) answer = "Y";
  if (g.s.mouseCol == col - 4) answer = "N";
}

void pickDigitWithMouse(GameContext& g, std::string& answer, int row, int col, int lo, int hi) {
  if (g.s.mouseRow != row || g.s.mouseCol < 1 || g.s.mouseCol > col) return;
  // The pointer stays hidden on return even when the cell holds no fitting digit; showing it again
  // is up to the caller.
  mouseHide(g);
  const std::string shown(1,
                          static_cast<char>(platform::screenChar(g.p.screen, row, g.s.mouseCol)));
  if (digitInRange(shown, lo, hi)) answer = shown;
}

}  // namespace velmox
