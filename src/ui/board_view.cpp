#include "ui/board_view.h"

#include "util/util.h"

namespace velmox {

ScreenPos messageLine(const GameContext& g, int side) {
  const int r = side == white ? displayRow(g.m, g.s, 1) : displayRow(g.m, g.s, g.m.boardRows);
  const int row = r == 1
                      ? gridScreenRow(g.m, 1) - 1
                      : gridScreenRow(g.m, r) - gridScreenRow(g.m, 1) + gridScreenRow(g.m, 2) + 1;
  return {row, gridScreenColumn(g.m, displayColumn(1))};
}

}  // namespace velmox
