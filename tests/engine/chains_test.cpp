/*
 * Checks edge usability, chain validation and the texts of edges and moves against hand-picked
 * cases on one small board. The fixture builds the geometry first and then marks one edge
 * protected and one removed; the table-driven tests read that position back. One further test
 * rebuilds the geometry for each board size, because both the edge numbers and the names depend on
 * the size.
 */
#include "engine/chains.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>

#include "engine/setup.h"

namespace velmox {
namespace {

// A full 4 x 4 board at ply 1 with edge 22 (west side of cell (3, 2)) protected and edge 30
// (north side of cell (4, 2)) removed. The slots beyond edge 40 are present as well, as a
// larger board may leave them.
struct SmallBoard : testing::Test {
  std::unique_ptr<Model> m = std::make_unique<Model>();
  void SetUp() override {
    m->boardRows = 4;
    m->boardCols = 4;
    buildGeometry(*m);
    // With slots 41 to 110 present, the 0 expected for edges 41 and 110 has to come from the edge
    // count, not from what the slots hold.
    for (int p = 0; p < plyCount; ++p)
      for (int e = 0; e <= maxEdges; ++e) m->plyBoard[p][e] = present;
    m->protectedEdges[0] = 1;
    m->protectedEdges[1] = 22;
    // Only ply 1 loses edge 30; it stays present at ply 0, which the usability test relies on.
    m->plyBoard[1][30] = removed;
  }
};

// Slot 0 takes the number of edges and the edges follow from slot 1. They are stored as given, so
// a case can hold 0, negative or off-board numbers.
MoveRecord record(std::initializer_list<int> edges) {
  MoveRecord r{};
  r[0] = static_cast<int16_t>(edges.size());
  int k = 1;
  for (int e : edges) r[k++] = static_cast<int16_t>(e);
  return r;
}

TEST_F(SmallBoard, UsableEdgesArePresentUnprotectedAndOnTheBoard) {
  const struct {
    int e;
    // -1 means usable and 0 means not, so a comparison with 1 would fail.
    int16_t usable;
  } cases[] = {{1, -1}, {40, -1}, {21, -1}, {22, 0}, {30, 0}, {0, 0}, {41, 0}, {110, 0}, {-1, 0}};
  for (auto c : cases) EXPECT_EQ(edgeUsable(*m, 1, c.e), c.usable) << c.e;
  EXPECT_EQ(edgeUsable(*m, 0, 30), -1);  // each ply has its own position
}

// Each edge must share a corner with the one before it, but the chain need not be a path: 12, 13
// and 10 all meet at one corner. In 1, 2, 10, 4, 1 every step touches the next, so only the repeat
// makes it invalid. Likewise 21 and 22 do touch, and the pair fails because 22 is protected.
TEST_F(SmallBoard, ValidatesChains) {
  const struct {
    const char* what;
    MoveRecord chain;
    int16_t valid;
  } cases[] = {
      {"pair at a corner", record({1, 2}), -1},
      {"along the top border", record({1, 3}), -1},
      {"five edges", record({1, 2, 11, 10, 12}), -1},
      {"the four sides of a cell", record({1, 2, 10, 4}), -1},
      {"three at one corner", record({12, 13, 10}), -1},
      {"same corner, other order", record({10, 12, 13}), -1},
      {"four through one corner", record({12, 13, 10, 4}), -1},
      {"past a protected edge's corner", record({21, 13}), -1},
      {"last column to the bottom border", record({34, 36, 40}), -1},
      {"one edge", record({1}), 0},
      {"no edge", record({}), 0},
      {"repeat", record({1, 2, 1}), 0},
      {"repeat of the first at the end", record({1, 2, 10, 4, 1}), 0},
      {"not neighbours", record({1, 10}), 0},
      {"gap in the middle", record({1, 2, 12}), 0},
      {"protected", record({21, 22}), 0},
      {"removed first", record({30, 31}), 0},
      {"removed last", record({31, 30}), 0},
      {"beyond the board", record({40, 41}), 0},
      {"edge 0", record({0, 1}), 0},
      {"negative edge", record({-1, 1}), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(validateChain(*m, 1, c.chain.data()), c.valid) << c.what;

  // The first five edges are the valid five-edge case and 13 touches 12, so the length alone makes
  // this invalid.
  const int16_t six[] = {6, 1, 2, 11, 10, 12, 13};
  EXPECT_EQ(validateChain(*m, 1, six), 0) << "six edges";
  const int16_t negative[] = {-2, 1, 2};
  EXPECT_EQ(validateChain(*m, 1, negative), 0) << "negative length";
}

TEST_F(SmallBoard, ValidationReadsTheGivenPly) {
  // Edge 2 goes at ply 2 only, so the same pair must stay valid at ply 1.
  m->plyBoard[2][2] = removed;
  const MoveRecord pair = record({1, 2});
  EXPECT_EQ(validateChain(*m, 1, pair.data()), -1);
  EXPECT_EQ(validateChain(*m, 2, pair.data()), 0);
}

// A name is row, column and side, taken from the cell above or to the left where there is one.
// Edge 4 is the west side of cell (1, 2) but reads 11E; N appears only in row 1 and W only in
// column 1.
TEST_F(SmallBoard, EdgeNames) {
  const struct {
    int e;
    const char* name;
  } cases[] = {
      {1, "11N"},  {2, "11W"},  {3, "12N"},  {4, "11E"},  {9, "14E"},  {10, "11S"},
      {11, "21W"}, {12, "12S"}, {13, "21E"}, {18, "24E"}, {28, "31S"}, {35, "43E"},
      {36, "44E"}, {37, "41S"}, {40, "44S"}, {0, ""},     {41, ""},    {-3, ""},
  };
  for (auto c : cases) EXPECT_EQ(edgeName(*m, c.e), c.name) << c.e;
}

TEST(EdgeNames, AreUniqueOnEveryBoard) {
  auto m = std::make_unique<Model>();
  for (int rows = minBoardRows; rows <= maxBoardRows; ++rows)
    for (int cols = minBoardCols; cols <= maxBoardCols; ++cols) {
      m->boardRows = static_cast<int16_t>(rows);
      m->boardCols = static_cast<int16_t>(cols);
      buildGeometry(*m);
      std::set<std::string> names;
      for (int e = 1; e <= m->edgeCount; ++e) {
        const std::string name = edgeName(*m, e);
        EXPECT_FALSE(name.empty()) << e;
        EXPECT_TRUE(names.insert(name).second) << rows << "x" << cols << " " << name;
      }
      // The bottom right corner's edges on the largest board.
      if (rows == 6 && cols == 8) {
        EXPECT_EQ(edgeName(*m, 110), "68S");
        EXPECT_EQ(edgeName(*m, 102), "68E");
      }
    }
}

// Numbers outside 1 to 40 are skipped together with their comma: 0, 1, 99, 2 gives 11N,11W.
TEST_F(SmallBoard, MoveTexts) {
  const struct {
    MoveRecord move;
    bool commas;
    const char* text;
  } cases[] = {
      {record({1, 3, 4}), true, "11N,12N,11E"},
      {record({1, 3, 4}), false, "11N12N11E"},
      {record({40, 36}), true, "44S,44E"},
      {record({0, 1, 99, 2}), true, "11N,11W"},
      {record({41, 1}), true, "11N"},
      {record({0}), true, ""},
      {record({}), true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(moveText(*m, c.move.data(), c.commas), c.text) << c.text;
}

}  // namespace
}  // namespace velmox
