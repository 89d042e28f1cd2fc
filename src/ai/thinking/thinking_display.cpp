#include "ai/thinking/thinking_display.h"

#include <string>

#include "ai/thinking/thinking_lines.h"
#include "platform/speaker.h"
#include "ui/board_view.h"
#include "ui/messages.h"
#include "util/util.h"

namespace velmox {

void ThinkingDisplay::flushCounter() {
  if (!counterPending_) return;
  counterPending_ = false;
  writeEvalCounter(g_, st_.evalCount);
}

void ThinkingDisplay::clearPrincipalLines() {
  flushCounter();
  clearPrincipalLinesOn(g_);
}

void ThinkingDisplay::showPrincipalLines() {
  flushCounter();
  showPrincipalLinesOn(g_, st_);
}

void ThinkingDisplay::drawPly(int p) {
  if (traceLevel_ <= 0) return;
  flushCounter();
  drawBoard(g_, g_.m.plyBoard[p]);
}

void ThinkingDisplay::tryLine(int p, bool ok) {
  if (traceLevel_ <= 0) return;
  flushCounter();
  writeTryLine(g_, st_, p, ok);
}

void ThinkingDisplay::afterValidTry(int p) {
  if (traceLevel_ <= 0) return;
  drawPly(p);
  if (traceLevel_ == 2) waitForKey(g_.p);
}

void ThinkingDisplay::failedTry(int p) {
  if (traceLevel_ <= 0) return;
  flushCounter();
  writeFailedTry(g_, st_, p);
  drawPly(p);
  waitForKey(g_.p);
}

void ThinkingDisplay::window(int p) {
  if (traceLevel_ <= 0) return;
  flushCounter();
  writeWindow(g_, st_, p);
}

void ThinkingDisplay::nodeLine(int p) {
  if (traceLevel_ <= 0) return;
  flushCounter();
  writeNodeLine(g_, st_, p);
}

void ThinkingDisplay::dimTryLine(int p) {
  if (traceLevel_ <= 0) return;
  flushCounter();
  dimTryLineOn(g_, p);
}

void ThinkingDisplay::drawGameBoard(const BoardState& board) {
  flushCounter();
  drawBoard(g_, board.data());
}

void ThinkingDisplay::noMoveFound() {
  if (traceLevel_ <= 0) return;
  flushCounter();
  writeNoMoveFound(g_);
  waitForKey(g_.p);
}

bool ThinkingDisplay::acceptBestMove() {
  flushCounter();
  const int asked = otherSide(g_.m.sideToMove);
  showSideMessage(g_, asked, "ACCEPT CURRENT BEST MOVE (Y/N)? ", 1);
  if (g_.s.soundOn) {
    platform::sound(g_.p, 1900, 1);
    platform::sound(g_.p, 0, 0.1);
  }
  platform::waitForQueue(g_.p);
  std::string answer;
  readYesNo(g_, answer);
  showSideMessage(g_, asked, "", 1);
  return answer == "Y";
}

bool ThinkingDisplay::confirmAbort() {
  flushCounter();
  std::string answer;
  confirmAbortAndRestart(g_, answer);
  return answer == "Y";
}

}  // namespace velmox
