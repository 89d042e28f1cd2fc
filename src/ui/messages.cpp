/*
 * Runs the dialogue on a side's message line. Text goes out in the side's colour, and readYesNo
 * takes the reply from keys or mouse in one loop; the confirmations combine the two and leave the
 * outcome in the settings or in the caller's answer. Clicks are matched by their distance from the
 * cursor, so a question must end in "(Y/N)? " with the cursor right behind it.
 */
#include "ui/messages.h"

#include "platform/pc/platform.h"
#include "platform/pc/screen.h"
#include "platform/sound/speaker.h"
#include "ui/board_view.h"
#include "ui/mouse_input.h"
#include "util/util.h"

namespace velmox {

void setSideColour(GameContext& g, int side, int mode) {
  const int colour = side == white ? g.s.colWhiteSide : g.s.colBlackSide;
  // With a side colour of 2 and colBright 8, modes 0, 1 and 2 set foreground 2, 10 and 26.
  switch (mode) {
    case 0:
      platform::setColour(g.p.screen, colour, g.s.colBackground);
      break;
    case 1:
      platform::setColour(g.p.screen, colour + g.s.colBright, g.s.colBackground);
      break;
    case 2:
      platform::setColour(g.p.screen, colour + g.s.colBright + 16, g.s.colBackground);
      break;
    default:
      break;
  }
}

void showSideMessage(GameContext& g, int side, std::string_view text, int mode) {
  auto& screen = g.p.screen;
  const ScreenPos line = messageLine(g, side);
  platform::locate(screen, line.row, line.col);
  setSideColour(g, side, mode);
  platform::printText(screen, text);
  // Noted before the blanks below move the cursor on.
  const int after = screen.cursorCol;
  if (screen.cursorRow == line.row) {
    platform::setColour(screen, g.s.colText, g.s.colBackground);
    for (int x = after; x <= platform::screenCols; ++x) platform::printChar(screen, ' ');
  }
  platform::locate(screen, line.row, after);
}

void clearSideMessage(GameContext& g, int side) {
  const ScreenPos line = messageLine(g, side);
  // Counts both ends: from column 61 to 80 that is 80 - 61 + 1 = 20 blanks.
  showSideMessage(g, side, std::string(platform::screenCols - line.col + 1, ' '), 0);
}

void readYesNo(GameContext& g, std::string& answer) {
  auto& screen = g.p.screen;
  const int row = screen.cursorRow, col = screen.cursorCol;
  // A key typed before the question must not answer it.
  platform::discardKeys(g.p);
  // Set while a chord's buttons are down: the next pass goes on waiting for their release,
  // which may already be queued, and the click is where they come up.
  bool held = false;
  for (;;) {
    answer.clear();
    while (answer.empty()) {
      platform::serviceEvents(g.p);
      // A quit while the question stands leaves it unanswered: the caller's next look at
      // quitRequested ends what it was doing.
      if (g.s.quitRequested || g.p.quitPending) {
        mouseHide(g);
        answer = "N";
        return;
      }
      answer = platform::inkey(g.p);
      if (isLowerLetter(answer)) answer = upperLetter(answer);
      mouseShow(g);
      if (!held) mousePoll(g);
      if (g.s.mouseButtons != 0) {
        mouseWaitRelease(g);
        // A click counts only once every button is up. With the cursor at column 21, the "Y" is at
        // 15 and the "N" at 17.
        if (g.s.mouseButtons == 0) yesNoHit(g, answer, row, col);
        held = g.s.mouseButtons != 0 && !g.s.quitRequested;
      }
      if (answer.empty()) platform::idleWait(g.p);
    }
    // Any other key comes through here too: it prints nothing, and the outer loop clears it and
    // waits again.
    mouseHide(g);
    platform::locate(screen, row, col);
    setSideColour(g, g.m.sideToMove, 1);
    if (answer == "Y") {
      // "YES" needs three columns, so 78 is the last start that fits in 80; from 79 on the letter
      // stands alone.
      platform::printText(screen, col < 79 ? "YES" : "Y");
      return;
    }
    if (answer == "N") {
      platform::printText(screen, col < 80 ? "NO" : "N");
      return;
    }
  }
}

void confirmResignOrAbort(GameContext& g, int kind) {
  const std::string question = std::string(kind == 1 ? "RESIGN" : "ABORT GAME") + " (Y/N)? ";
  showSideMessage(g, g.m.sideToMove, question, 1);
  if (g.s.soundOn) {
    platform::sound(g.p, 900, 1);
    platform::sound(g.p, 0, 0.5);
    beep(g.p, 900, 0.5);
  }
  platform::waitForQueue(g.p);
  std::string answer;
  readYesNo(g, answer);
  // A quit during either question also comes back as "N", so gameOver and winner stay untouched.
  if (answer != "Y") return;
  showSideMessage(g, g.m.sideToMove, "ARE YOU SURE (Y/N)? ", 1);
  readYesNo(g, answer);
  if (answer != "Y") return;
  g.s.gameOver = -1;
  // Resigning gives the win to the other side; aborting stores 0, which is neither side.
  g.s.winner = static_cast<int16_t>(kind == 1 ? otherSide(g.m.sideToMove) : 0);
}

void confirmAbortAndRestart(GameContext& g, std::string& answer) {
  const ScreenPos line = messageLine(g, g.m.sideToMove);
  std::string chars, attrs;
  // Must come before the question overwrites these cells; they are put back whatever the answer.
  saveLineCells(g, line.row, line.col, chars, attrs);
  showSideMessage(g, g.m.sideToMove, "ABORT GAME AND START ANOTHER (Y/N)? ", 1);
  if (g.s.soundOn) beep(g.p, 1600, 1);
  platform::waitForQueue(g.p);
  readYesNo(g, answer);
  restoreLineCells(g, line.row, line.col, chars, attrs);
}

void saveLineCells(GameContext& g, int row, int col, std::string& chars, std::string& attrs) {
  chars.clear();
  attrs.clear();
  for (int x = col; x <= platform::screenCols; ++x) {
    // Both strings grow by one byte per cell, so index 0 is column col. A col beyond the last
    // column leaves both empty.
    chars += static_cast<char>(platform::screenChar(g.p.screen, row, x));
    attrs += static_cast<char>(platform::screenAttr(g.p.screen, row, x));
  }
}

void restoreLineCells(GameContext& g, int row, int col, const std::string& chars,
                      const std::string& attrs) {
  auto& screen = g.p.screen;
  platform::locate(screen, row, col);
  for (int x = col; x <= platform::screenCols; ++x) {
    const size_t k = static_cast<size_t>(x - col);
    // Strings shorter than the line end the restore early and leave the remaining cells as they
    // are.
    if (k >= chars.size() || k >= attrs.size()) break;
    // The cast matters where char is signed: attribute 0xF0 would otherwise arrive as -16 instead
    // of 240.
    const int a = static_cast<uint8_t>(attrs[k]);
    platform::setColour(screen, attributeForeground(a), attributeBackground(a));
    platform::printChar(screen, static_cast<uint8_t>(chars[k]));
  }
}

}  // namespace velmox
