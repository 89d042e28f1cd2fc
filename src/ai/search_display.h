// The display hooks of the search. The search calls them at the points where the screen
// follows it; it has no screen code of its own. The defaults do nothing, which is the null
// display that tests and benchmarks pass.
#pragma once

#include "engine/tables.h"

namespace velmox {

class SearchDisplay {
 public:
  virtual ~SearchDisplay() = default;

  virtual void clearPrincipalLines() {}
  virtual void showPrincipalLines() {}
  virtual void evaluationCounter() {}
  // The screen is about to be sent, or something else is about to draw.
  virtual void beforeSend() {}

  // The trace; each hook draws only while the level taken at the latest node is above 0.
  virtual void takeTraceLevel() {}
  virtual bool tracing() const { return false; }
  virtual void drawPly(int /*p*/) {}
  virtual void tryLine(int /*p*/, bool /*ok*/) {}
  virtual void afterValidTry(int /*p*/) {}  // the ply's board, and a key wait at level 2
  virtual void failedTry(int /*p*/) {}
  virtual void window(int /*p*/) {}
  virtual void nodeLine(int /*p*/) {}
  virtual void dimTryLine(int /*p*/) {}

  // The end of a computer move.
  virtual void drawGameBoard(const BoardState& /*board*/) {}
  virtual void noMoveFound() {}

  // The questions of the key poll: accept the best move so far (Esc), abort the game ("!").
  // Nobody answers the null display, which declines both.
  virtual bool acceptBestMove() { return false; }
  virtual bool confirmAbort() { return false; }
};

using NullDisplay = SearchDisplay;

}  // namespace velmox
