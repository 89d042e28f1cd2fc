/*
 * Turns grid lines into screen rows and columns from the model's board origin, and checks edge
 * numbers against the current board.
 */
#include "engine/board_position.h"

#include "util/util.h"

namespace velmox {

int gridScreenRow(const Model& m, int r) {
  int offset;
  switch (m.boardRows) {
    case 6:
      offset = 0;
      break;
    case 5:
      offset = 2;
      break;
    case 4:
      offset = 4;
      break;
    default:
      return 0;
  }
  return m.boardTop + 3 * (r - 1) + offset;
}

int gridScreenColumn(const Model& m, int c) {
  return m.boardLeft + 4 * (c - 1);
}

int displayRow(const Model& m, const Settings& s, int r) {
  return s.whiteHomeAtBottom ? m.boardRows + 1 - r : r;
}

int displayColumn(int c) {
  return c;
}

int16_t isValidEdge(const Model& m, int e) {
  return flag(e >= 1 && e <= m.edgeCount);
}

}  // namespace velmox
