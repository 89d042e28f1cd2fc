/*
 * Checks the board-to-screen mapping and the valid edge range against fixed values.
 */
#include "engine/board_position.h"

#include <gtest/gtest.h>

namespace velmox {
namespace {

TEST(GridMapping, RowsColumnsAndOrientation) {
  Model m;
  struct Case {
    int rows, line, screenRow;
  } cases[] = {{6, 1, 3}, {6, 7, 21}, {5, 1, 5}, {5, 6, 20},
               {4, 1, 7}, {4, 5, 19}, {3, 1, 0}, {7, 2, 0}};
  for (const auto& c : cases) {
    m.boardRows = static_cast<int16_t>(c.rows);
    EXPECT_EQ(gridScreenRow(m, c.line), c.screenRow) << c.rows << " rows, line " << c.line;
  }
  m.boardCols = 8;
  EXPECT_EQ(gridScreenColumn(m, 1), 36);
  EXPECT_EQ(gridScreenColumn(m, 9), 68);

  Settings s;
  m.boardRows = 6;
  // Nonzero flips the rows, so row 1 of 6 shows as 6.
  s.whiteHomeAtBottom = -1;
  EXPECT_EQ(displayRow(m, s, 1), 6);
  EXPECT_EQ(displayRow(m, s, 6), 1);
  s.whiteHomeAtBottom = 0;
  EXPECT_EQ(displayRow(m, s, 1), 1);
  EXPECT_EQ(displayColumn(5), 5);
}

TEST(ValidEdge, FromOneToTheEdgeCount) {
  Model m;
  m.edgeCount = 40;
  // Edges count from 1 through edgeCount inclusive; a valid one yields -1, not 1.
  EXPECT_EQ(isValidEdge(m, 0), 0);
  EXPECT_EQ(isValidEdge(m, 1), -1);
  EXPECT_EQ(isValidEdge(m, 40), -1);
  EXPECT_EQ(isValidEdge(m, 41), 0);
}

}  // namespace
}  // namespace velmox
