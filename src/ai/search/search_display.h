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

  // The trace, at the debug level taken at the latest node: each hook draws only while
  // that level is above 0, so with the trace off the search's nodes and tries make no call
  // into the display at all.
  void takeTraceLevel(int debugLevel) { traceLevel_ = debugLevel; }
  bool tracing() const { return traceLevel_ > 0; }
  int traceLevel() const { return traceLevel_; }
  void drawPly(int p) {
    if (tracing()) onDrawPly(p);
  }
  void tryLine(int p, bool ok) {
    if (tracing()) onTryLine(p, ok);
  }
  void afterValidTry(int p) {  // the ply's board, and a key wait at level 2
    if (tracing()) onAfterValidTry(p);
  }
  void failedTry(int p) {
    if (tracing()) onFailedTry(p);
  }
  void window(int p) {
    if (tracing()) onWindow(p);
  }
  void nodeLine(int p) {
    if (tracing()) onNodeLine(p);
  }
  void dimTryLine(int p) {
    if (tracing()) onDimTryLine(p);
  }

  // The end of a computer move.
  virtual void drawGameBoard(const BoardState& /*board*/) {}
  virtual void noMoveFound() {}

  // The questions of the key poll: accept the best move so far (Esc), abort the game ("!").
  // Nobody answers the null display, which declines both.
  virtual bool acceptBestMove() { return false; }
  virtual bool confirmAbort() { return false; }

 protected:
  // What the trace hooks draw, called only while the level taken is above 0.
  virtual void onDrawPly(int /*p*/) {}
  virtual void onTryLine(int /*p*/, bool /*ok*/) {}
  virtual void onAfterValidTry(int /*p*/) {}
  virtual void onFailedTry(int /*p*/) {}
  virtual void onWindow(int /*p*/) {}
  virtual void onNodeLine(int /*p*/) {}
  virtual void onDimTryLine(int /*p*/) {}

 private:
  int traceLevel_ = 0;
};

using NullDisplay = SearchDisplay;

}  // namespace velmox
