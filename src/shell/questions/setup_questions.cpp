#include "shell/questions/setup_questions.h"

#include <cmath>
#include <string>

#include "platform/pc/platform.h"
#include "platform/sound/speaker.h"
#include "ui/mouse_input.h"
#include "util/util.h"

namespace velmox {
namespace {

void normal(GameContext& g) {
  platform::setColour(g.p.screen, g.s.colText, g.s.colBackground);
}

void answerColour(GameContext& g) {
  platform::setColour(g.p.screen, static_cast<int>(std::lround(g.s.colPrompt)), g.s.colBackground);
}

// 80 blanks in the current colours.
void clearRow(GameContext& g, int row) {
  platform::locate(g.p.screen, row, 1);
  for (int c = 1; c <= platform::screenCols; ++c) platform::printChar(g.p.screen, ' ');
}

// "label (lo,...,hi)? "
std::string question(std::string_view label, int lo, int hi) {
  std::string text(label);
  text += " (";
  // With the label "DIFFICULTY LEVEL" and the range 1 to 3 this gives "DIFFICULTY LEVEL (1,2,3)?
  // ".
  for (int d = lo; d <= hi; ++d) {
    if (d > lo) text += ',';
    text += std::to_string(d);
  }
  text += ")? ";
  return text;
}

bool offered(const std::string& answer, int lo, int hi) {
  // The length test matters to the callers, which turn only answer[0] into the number.
  return answer.size() == 1 && digitInRange(answer, lo, hi);
}

// One key or one click on the question's row; empty when neither came. A click only
// answers on an offered digit up to col. held carries a chord from one pass to the next:
// its buttons are still down, and the next pass goes on waiting for their release, which
// may already be queued, to test the click where they came up.
std::string takeKeyOrClick(GameContext& g, int row, int col, int lo, int hi, bool& held) {
  std::string answer = platform::inkey(g.p);
  mouseShow(g);
  if (!held) mousePoll(g);
  if (g.s.mouseButtons != 0) {
    mouseWaitRelease(g);
    held = g.s.mouseButtons != 0 && !g.s.quitRequested;
    if (g.s.mouseButtons != 0) return answer;
    mouseHide(g);
    pickDigitWithMouse(g, answer, row, col, lo, hi);
  }
  return answer;
}

}  // namespace

void readDigit(GameContext& g, std::string_view prompt, int row, int low, int high, int& result) {
  auto& screen = g.p.screen;
  mouseHide(g);
  clearRow(g, row);
  platform::locate(screen, row, 1);
  platform::printText(screen, prompt);
  const int answerRow = screen.cursorRow, answerCol = screen.cursorCol;

  platform::discardKeys(g.p);
  std::string answer;
  bool held = false;
  while (!offered(answer, low, high)) {
    answer = takeKeyOrClick(g, row, answerCol, low, high, held);
    if (!offered(answer, low, high)) platform::idleWait(g.p);
  }

  mouseHide(g);
  platform::locate(screen, answerRow, answerCol);
  answerColour(g);
  platform::printText(screen, answer);
  result = answer[0] - '0';
  platform::waitForQueue(g.p);
  waitSeconds(g.p, 0.5);
  normal(g);
}

void askBoardSize(GameContext& g) {
  mouseHide(g);
  if (bothSidesComputer(g.s)) {
    // The model starts a run holding the largest size, so the run's first game is told by
    // its number as well as by a size out of range.
    const bool unset = g.m.boardRows < 1 || g.m.boardRows > maxBoardRows || g.m.boardCols < 1 ||
                       g.m.boardCols > maxBoardCols;
    if (unset || g.s.gameNo <= 1) {
      g.m.boardRows = static_cast<int16_t>(4 + randomUpTo(g.rng, 2));
      g.m.boardCols = static_cast<int16_t>(4 + randomUpTo(g.rng, 4));
    }
    // Later games between two computers keep the size already in the model.
    return;
  }

  int rows = 0, cols = 0;
  platform::setColour(g.p.screen, g.s.colCyan + g.s.colBright, g.s.colBackground);
  readDigit(g, question("NO. OF BOARD ROWS", minBoardRows, maxBoardRows), 5, minBoardRows,
            maxBoardRows, rows);
  g.m.boardRows = static_cast<int16_t>(rows);
  // Set again because the first readDigit ended in normal colours.
  platform::setColour(g.p.screen, g.s.colCyan + g.s.colBright, g.s.colBackground);
  readDigit(g, question("NO. OF BOARD COLS", minBoardCols, maxBoardCols), 6, minBoardCols,
            maxBoardCols, cols);
  g.m.boardCols = static_cast<int16_t>(cols);

  waitSeconds(g.p, 0.5);
  normal(g);
  // Wiped only after the pause, so that both answers can be read, and in normal colours, so that
  // no prompt colour stays behind.
  clearRow(g, 5);
  clearRow(g, 6);
}

void askLevel(GameContext& g) {
  auto& screen = g.p.screen;
  const std::string prompt = question("DIFFICULTY LEVEL", 1, g.s.maxLevel);
  std::string answer;
  int row = 1, col = 1;
  bool held = false;
  for (;;) {
    answerColour(g);
    clearRow(g, 1);
    if (g.s.soundOn) beep(g.p, 432, 0.5);
    platform::locate(screen, 1, 1);
    platform::printText(screen, prompt);
    row = screen.cursorRow;
    col = screen.cursorCol;
    platform::waitForQueue(g.p);
    platform::discardKeys(g.p);

    answer.clear();
    while (answer.empty()) {
      answer = takeKeyOrClick(g, 1, col, 1, g.s.maxLevel, held);
      if (isLowerLetter(answer)) answer = upperLetter(answer);
      if (answer.empty()) platform::idleWait(g.p);
    }
    mouseHide(g);
    platform::locate(screen, row, col);
    if (offered(answer, 1, g.s.maxLevel)) break;
  }

  answerColour(g);
  platform::printText(screen, answer);
  waitSeconds(g.p, 0.25);
  g.s.level = static_cast<int16_t>(answer[0] - '0');
  normal(g);
  clearRow(g, 1);
}

void setOrientation(GameContext& g) {
  // Nothing is asked: the orientation is set to the same value on every call.
  g.s.whiteHomeAtBottom = 0;
}

}  // namespace velmox
