// The thinking display on the text screen: principal lines, the evaluation counter, the
// diagnostics trace, and the questions of the key poll.
#pragma once

#include "ai/search/search_display.h"
#include "ai/search/search_state.h"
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

  void drawGameBoard(const BoardState& board) override;
  void noMoveFound() override;

  bool acceptBestMove() override;
  bool confirmAbort() override;

 protected:
  void onDrawPly(int p) override;
  void onTryLine(int p, bool ok) override;
  void onAfterValidTry(int p) override;
  void onFailedTry(int p) override;
  void onWindow(int p) override;
  void onNodeLine(int p) override;
  void onDimTryLine(int p) override;

 private:
  void flushCounter();

  GameContext& g_;
  const SearchState& st_;
  bool counterPending_ = false;
};

}  // namespace velmox
