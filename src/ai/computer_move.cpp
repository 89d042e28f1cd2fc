#include "ai/computer_move.h"

#include "ui/make_move.h"

namespace velmox {

void ComputerMove(Search& s, BoardState& board) {
  if (chooseComputerMove(s, board)) makeMove(s.g, board, true, s.st.chosenScore);
}

}  // namespace velmox
