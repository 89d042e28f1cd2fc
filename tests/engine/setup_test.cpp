/*
 * Compares the geometry tables with a second, independent drawing of the board. Grid places
 * segments between corners and numbers them, and the parameterized tests hold its edges, cell
 * sides and neighbours against a model built for the same size. Tests with fixed numbers then pin
 * the smallest and largest boards, and others cover rebuilding at a smaller size and refusing bad
 * sizes. The last tests skip the geometry and give hand-made lists to the neighbour clean-up.
 */
#include "engine/setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velmox {
namespace {

// The grid drawn as segments between corners (row line, column line), numbered the way the
// players count them: grid lines from the top, each line's cells from the left.
struct Corner {
  int r, c;
  // Compares r before c, so the top or left end of a segment is the smaller corner. The keys of
  // byEnds depend on this order.
  auto operator<=>(const Corner&) const = default;
};
struct Segment {
  Corner a, b;  // a is the top or left end
  bool horizontal() const { return a.r == b.r; }
};

struct Grid {
  int rows, cols;
  std::vector<Segment> edges;  // index 0 unused
  std::map<std::pair<Corner, Corner>, int> byEnds;

  // The vector starts with one dummy element, so its size is always the number the next edge
  // should get.
  Grid(int rows_, int cols_) : rows(rows_), cols(cols_), edges(1) {
    // Numbers used per row of cells: two for each cell and one for the right border. With 4
    // columns that is 9, so cell (2, 1) starts at 10.
    const int w = 2 * cols + 1;
    std::map<int, Segment> numbered;
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= cols; ++c) {
        numbered[(r - 1) * w + 2 * (c - 1) + 1] = {{r, c}, {r, c + 1}};
        numbered[(r - 1) * w + 2 * (c - 1) + 2] = {{r, c}, {r + 1, c}};
      }
      numbered[r * w] = {{r, cols + 1}, {r + 1, cols + 1}};
    }
    // The bottom border follows the last row: on 4 x 4 its edges are 36 + 1 to 36 + 4, that is 37
    // to 40.
    for (int c = 1; c <= cols; ++c) numbered[rows * w + c] = {{rows + 1, c}, {rows + 1, c + 1}};
    for (auto& [n, s] : numbered) {
      EXPECT_EQ(n, static_cast<int>(edges.size()));  // the numbering leaves no gap
      edges.push_back(s);
      byEnds[{s.a, s.b}] = n;
    }
  }
  int count() const { return static_cast<int>(edges.size()) - 1; }
  // The edge between two corners, 0 when the grid has none there.
  int at(Corner a, Corner b) const {
    if (b < a) std::swap(a, b);
    auto it = byEnds.find({a, b});
    // Zero is free to mean no edge because numbering starts at 1. Asking left of corner (1, 1)
    // looks for a corner in column 0, which no key has.
    return it == byEnds.end() ? 0 : it->second;
  }
  // The edge leaving corner p in each direction, or 0 where p lies on that border.
  int right(Corner p) const { return at(p, {p.r, p.c + 1}); }
  int left(Corner p) const { return at({p.r, p.c - 1}, p); }
  int down(Corner p) const { return at(p, {p.r + 1, p.c}); }
  int up(Corner p) const { return at({p.r - 1, p.c}, p); }
};

// The neighbour order read geometrically, entries that do not exist dropped.
std::vector<int> expectedOrder(const Grid& g, int e) {
  const Segment s = g.edges[e];
  std::vector<int> list;
  if (s.horizontal() && s.a.r <= g.rows) {  // north side of a cell
    // In the last column nothing lies to the right, and the third place names the border below the
    // right end instead, which the fourth place names again. Edge 7 on 4 x 4 gives 5, 8, 9, 9.
    const bool last = s.b.c == g.cols + 1;
    list = {g.left(s.a), g.down(s.a), last ? g.down(s.b) : g.right(s.b),
            g.down(s.b), g.up(s.a),   g.up(s.b)};
  } else if (s.horizontal()) {  // bottom border
    // Edge 40 on 4 x 4 gives 39, nothing to the right, then 35 and 36.
    list = {g.left(s.a), g.right(s.b), g.up(s.a), g.up(s.b)};
  } else if (s.a.c <= g.cols) {  // west side of a cell
    list = {g.left(s.a), g.right(s.a), g.up(s.a), g.down(s.b), g.right(s.b), g.left(s.b)};
  } else {  // east border
    // Edge 9 on 4 x 4 gives 7, 18, nothing above, then 16.
    list = {g.left(s.a), g.down(s.b), g.up(s.a), g.left(s.b)};
  }
  // Erasing keeps the remaining entries in order, so the result can be compared entry by entry.
  std::erase(list, 0);
  return list;
}

// Row 0 of the table holds each edge's entry count and rows 1 onwards the entries, so the edge is
// the second index.
std::vector<int> listOf(const Model& m, int e) {
  std::vector<int> list;
  for (int k = 1; k <= m.edgeNeighbours[0][e]; ++k) list.push_back(m.edgeNeighbours[k][e]);
  return list;
}

// The size has to be set before buildGeometry, which reads it from the model.
std::unique_ptr<Model> builtModel(int rows, int cols) {
  auto m = std::make_unique<Model>();
  m->boardRows = static_cast<int16_t>(rows);
  m->boardCols = static_cast<int16_t>(cols);
  buildGeometry(*m);
  return m;
}

class EveryBoardSize : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EveryBoardSize, EdgesArePlacedAndNumberedRowLineByRowLine) {
  const auto [rows, cols] = GetParam();
  const Grid g(rows, cols);
  const auto m = builtModel(rows, cols);
  ASSERT_EQ(m->edgeCount, rows * (cols + 1) + (rows + 1) * cols);
  ASSERT_EQ(m->edgeCount, g.count());
  EXPECT_EQ(m->edgeNode[0][0], m->edgeCount);
  // The first line's position grows by 2 for each row fewer than six: 3 for six rows, 7 for four.
  // Edge 40 on 4 x 4 then lies at 7 + 3 * 4 = 19.
  const int y0 = 3 + 2 * (6 - rows);
  for (int e = 1; e <= g.count(); ++e) {
    const Segment s = g.edges[e];
    SCOPED_TRACE(e);
    EXPECT_EQ(m->edgeNode[1][e], s.horizontal() ? 1 : 2);
    EXPECT_EQ(m->edgeNode[2][e], y0 + 3 * (s.a.r - 1));
    EXPECT_EQ(m->edgeNode[3][e], 36 + 5 * (s.a.c - 1));
  }
}

TEST_P(EveryBoardSize, CellSidesNameTheirEdges) {
  const auto [rows, cols] = GetParam();
  const Grid g(rows, cols);
  const auto m = builtModel(rows, cols);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
      // The table is indexed by side, column, row, while corners are given row first. A side
      // shared by two cells must carry one number: east of (1, 1) and west of (1, 2) are both edge
      // 4 on 4 x 4.
      EXPECT_EQ(m->cellEdge[north][c][r], g.right({r, c}));
      EXPECT_EQ(m->cellEdge[south][c][r], g.right({r + 1, c}));
      EXPECT_EQ(m->cellEdge[west][c][r], g.down({r, c}));
      EXPECT_EQ(m->cellEdge[east][c][r], g.down({r, c + 1}));
    }
}

TEST_P(EveryBoardSize, NeighboursAreTheEdgesSharingAnEndpoint) {
  const auto [rows, cols] = GetParam();
  const Grid g(rows, cols);
  const auto m = builtModel(rows, cols);
  for (int e = 1; e <= g.count(); ++e) {
    SCOPED_TRACE(e);
    std::set<int> touching;
    for (int f = 1; f <= g.count(); ++f) {
      const Segment a = g.edges[e], b = g.edges[f];
      if (f != e && (a.a == b.a || a.a == b.b || a.b == b.a || a.b == b.b)) touching.insert(f);
    }
    const std::vector<int> list = listOf(*m, e);
    // Sets ignore order and repeats, so this checks membership only; the size check below catches
    // repeats, and the order has its own test.
    EXPECT_EQ(std::set<int>(list.begin(), list.end()), touching);
    EXPECT_GE(touching.size(), 2u);
    // The one repeat: the north side of a row's last cell names the east border twice.
    const Segment s = g.edges[e];
    const bool lastNorth = s.horizontal() && s.a.r <= rows && s.b.c == cols + 1;
    EXPECT_EQ(list.size(), touching.size() + (lastNorth ? 1 : 0));
    if (lastNorth) {
      const int border = g.down(s.b);
      EXPECT_EQ(std::count(list.begin(), list.end(), border), 2);
    }
  }
}

TEST_P(EveryBoardSize, NeighbourListsFollowTheFixedOrder) {
  const auto [rows, cols] = GetParam();
  const Grid g(rows, cols);
  const auto m = builtModel(rows, cols);
  for (int e = 1; e <= g.count(); ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(listOf(*m, e), expectedOrder(g, e));
  }
}

std::vector<std::pair<int, int>> allSizes() {
  std::vector<std::pair<int, int>> sizes;
  for (int r = minBoardRows; r <= maxBoardRows; ++r)
    for (int c = minBoardCols; c <= maxBoardCols; ++c) sizes.emplace_back(r, c);
  return sizes;
}

// Test names may hold only letters, digits and underscores and must be unique, hence names such as
// 4x6.
INSTANTIATE_TEST_SUITE_P(Boards, EveryBoardSize, testing::ValuesIn(allSizes()),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

// These numbers are written out by hand, so they would expose a numbering mistake that Grid and
// buildGeometry had in common.
TEST(BoardGeometry, FixedPointsOfTheSmallestAndLargestBoards) {
  const auto small = builtModel(4, 4);
  EXPECT_EQ(small->edgeCount, 40);
  EXPECT_EQ(small->edgeNode[1][1], 1);
  EXPECT_EQ(small->edgeNode[2][1], 7);
  EXPECT_EQ(small->edgeNode[3][1], 36);
  EXPECT_EQ(small->cellEdge[south][4][4], 40);
  EXPECT_EQ(small->edgeNode[2][40], 19);
  EXPECT_EQ(small->edgeNode[3][40], 51);
  EXPECT_EQ(small->cellEdge[east][4][1], 9);
  EXPECT_EQ(listOf(*small, 1), (std::vector<int>{2, 3, 4}));
  // The west border of an upper row must not reach across to the row's last cell.
  EXPECT_EQ(listOf(*small, 2), (std::vector<int>{1, 11, 10}));

  const auto large = builtModel(6, 8);
  EXPECT_EQ(large->edgeCount, 110);
  EXPECT_EQ(large->edgeNode[2][110], 21);
  EXPECT_EQ(large->edgeNode[3][110], 71);
}

TEST(BoardGeometry, ASmallerBoardLeavesTheRestOfTheTablesAlone) {
  auto m = builtModel(6, 8);
  // The copy is taken before the rebuild, as buildGeometry writes into the same model.
  const auto before = std::make_unique<Model>(*m);
  m->boardRows = 4;
  m->boardCols = 5;
  buildGeometry(*m);
  ASSERT_EQ(m->edgeCount, 49);
  // The 4 x 5 board has 4 * 6 + 5 * 5 = 49 edges, so entries from 50 up must still be those of the
  // 6 x 8 board.
  for (int e = 50; e <= maxEdges; ++e) {
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(m->edgeNode[k][e], before->edgeNode[k][e]) << e;
    for (int k = 0; k <= maxNeighbours; ++k)
      EXPECT_EQ(m->edgeNeighbours[k][e], before->edgeNeighbours[k][e]) << e;
  }
  for (int d = 1; d <= 4; ++d)
    for (int c = 0; c <= maxBoardCols; ++c)
      for (int r = 0; r <= maxBoardRows; ++r)
        if (c > 5 || r > 4) {
          EXPECT_EQ(m->cellEdge[d][c][r], before->cellEdge[d][c][r]);
        }
}

TEST(BoardGeometry, RejectsASizeTheTablesCannotHold) {
  // Each limit is missed by one in turn, rows then columns, followed by an empty board.
  for (auto [rows, cols] : {std::pair{3, 4}, {7, 4}, {4, 3}, {4, 9}, {0, 0}}) {
    auto m = std::make_unique<Model>();
    m->boardRows = static_cast<int16_t>(rows);
    m->boardCols = static_cast<int16_t>(cols);
    EXPECT_THROW(buildGeometry(*m), std::invalid_argument) << rows << "x" << cols;
  }
}

// Hand-made lists on a three-edge board show the clean-up and the completion.
TEST(NeighbourTidy, DropsBadEntriesCompactsAndCompletes) {
  auto m = std::make_unique<Model>();
  m->edgeCount = 3;
  auto set = [&](int e, std::vector<int> entries) {
    m->edgeNeighbours[0][e] = static_cast<int16_t>(entries.size());
    for (size_t k = 0; k < entries.size(); ++k)
      m->edgeNeighbours[k + 1][e] = static_cast<int16_t>(entries[k]);
  };
  set(1, {0, 4, 1, 2, -3, 3});
  set(2, {});
  set(3, {1});
  // From edge 1's list 0 and -3 go as too low, 4 as beyond the edge count and 1 as the edge
  // itself, which leaves 2 and 3. Edge 2 then gains 1 because edge 1 names it, while edge 3
  // already has 1 and must not get it twice.
  tidyNeighbourLists(*m);
  EXPECT_EQ(listOf(*m, 1), (std::vector<int>{2, 3}));
  EXPECT_EQ(listOf(*m, 2), (std::vector<int>{1}));
  EXPECT_EQ(listOf(*m, 3), (std::vector<int>{1}));
}

TEST(NeighbourTidy, AListGrowingBeyondSixIsAnInternalError) {
  auto m = std::make_unique<Model>();
  m->edgeCount = 8;
  m->edgeNeighbours[0][1] = 6;
  // Edge 1 names 2 to 7, all in range and distinct, so the clean-up frees no place in its full
  // list.
  for (int k = 1; k <= 6; ++k) m->edgeNeighbours[k][1] = static_cast<int16_t>(k + 1);
  m->edgeNeighbours[0][8] = 1;
  m->edgeNeighbours[1][8] = 1;  // edge 1 would need a seventh entry
  EXPECT_THROW(tidyNeighbourLists(*m), std::logic_error);
}

}  // namespace
}  // namespace velmox
