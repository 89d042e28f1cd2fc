/*
 * Makes the chosen move on the board only when choosing one succeeds; the form without a Search
 * builds one around a display that lives for that call.
 */
#include "ai/computer_move.h"

#include "ai/thinking/thinking_display.h"
#include "ui/make_move.h"

namespace velmox {

void ComputerMove(Search& s, BoardState& board) {
  if (chooseComputerMove(s, board)) makeMove(s.g, board, true, s.st.chosenScore);
}

void ComputerMove(GameContext& g, BoardState& board, SearchState& st, SearchHelpers* helpers) {
  ThinkingDisplay display(g, st);
  Search s{g, st, display, helpers};
  ComputerMove(s, board);
}

}  // namespace velmox
