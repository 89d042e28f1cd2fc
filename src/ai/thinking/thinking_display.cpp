/*
 * Carries the search's display hooks to the screen writers and the message dialogs. Every path
 * here that draws or asks first goes through flushCounter, so a pending evaluation count is on the
 * screen before newer output can cover it. The search state is only read, through a const
 * reference, at the moment of writing.
 */
#include "ai/thinking/thinking_display.h"

#include <string>

#include "ai/thinking/thinking_lines.h"
#include "platform/sound/speaker.h"
#include "ui/board_view.h"
#include "ui/messages.h"
#include "util/util.h"

namespace velmox {

void ThinkingDisplay::flushCounter() {
  if (!counterPending_) return;
  // Several evaluations between two flushes end in one write, which shows the total reached by
  // then.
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

void ThinkingDisplay::onDrawPly(int p) {
  flushCounter();
  drawBoard(g_, g_.m.plyBoard[p]);
}

void ThinkingDisplay::onTryLine(int p, bool ok) {
  flushCounter();
  writeTryLine(g_, st_, p, ok);
}

// onDrawPly does the flush. The key wait here depends on the trace level, while onFailedTry waits
// at every level.
void ThinkingDisplay::onAfterValidTry(int p) {
  onDrawPly(p);
  if (traceLevel() == 2) waitForKey(g_.p);
}

void ThinkingDisplay::onFailedTry(int p) {
  flushCounter();
  writeFailedTry(g_, st_, p);
  onDrawPly(p);
  waitForKey(g_.p);
}

void ThinkingDisplay::onWindow(int p) {
  flushCounter();
  writeWindow(g_, st_, p);
}

void ThinkingDisplay::onNodeLine(int p) {
  flushCounter();
  writeNodeLine(g_, st_, p);
}

void ThinkingDisplay::onDimTryLine(int p) {
  flushCounter();
  dimTryLineOn(g_, p);
}

void ThinkingDisplay::drawGameBoard(const BoardState& board) {
  flushCounter();
  drawBoard(g_, board.data());
}

void ThinkingDisplay::noMoveFound() {
  if (!tracing()) return;
  flushCounter();
  writeNoMoveFound(g_);
  waitForKey(g_.p);
}

bool ThinkingDisplay::acceptBestMove() {
  flushCounter();
  const int asked = otherSide(g_.m.sideToMove);
  showSideMessage(g_, asked, "ACCEPT CURRENT BEST MOVE (Y/N)? ", 1);
  if (g_.s.soundOn) beep(g_.p, 1900, 1);
  platform::waitForQueue(g_.p);
  std::string answer;
  readYesNo(g_, answer);
  showSideMessage(g_, asked, "", 1);
  // Only an exact "Y" accepts; any other answer lets the caller see false.
  return answer == "Y";
}

bool ThinkingDisplay::confirmAbort() {
  flushCounter();
  std::string answer;
  confirmAbortAndRestart(g_, answer);
  return answer == "Y";
}

}  // namespace velmox
