// The thinking display on the text screen: principal lines, the evaluation counter, the
// diagnostics trace, and the questions of the key poll.
#pragma once

#include "ai/search_display.h"
#include "ai/search_state.h"
#include "ui/game_context.h"

namespace velmox {

class ThinkingDisplay : public SearchDisplay {
 public:
  ThinkingDisplay(GameContext& g, const SearchState& st) : g_(g), st_(st) {}

  void clearPrincipalLines() override;
  void showPrincipalLines() override;
  // Counted here, written when anything else draws or the screen is sent: nothing can show
  // the counts in between, so the screen is the same as with a write at every evaluation.
  void evaluationCounter() override { counterPending_ = true; }
  void beforeSend() override { flushCounter(); }

  void takeTraceLevel() override { traceLevel_ = g_.s.debugLevel; }
  bool tracing() const override { return traceLevel_ > 0; }
  void drawPly(int p) override;
  void tryLine(int p, bool ok) override;
  void afterValidTry(int p) override;
  void failedTry(int p) override;
  void window(int p) override;
  void nodeLine(int p) override;
  void dimTryLine(int p) override;

  void drawGameBoard(const BoardState& board) override;
  void noMoveFound() override;

  bool acceptBestMove() override;
  bool confirmAbort() override;

  int traceLevel() const { return traceLevel_; }

 private:
  void flushCounter();

  GameContext& g_;
  const SearchState& st_;
  int traceLevel_ = 0;
  bool counterPending_ = false;
};

}  // namespace velmox
