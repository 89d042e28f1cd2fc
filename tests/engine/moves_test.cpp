#include "engine/moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

#include "engine/chain_search/chain_search.h"
#include "engine/chains.h"
#include "engine/setup.h"
#include "support/positions/literal_chains.h"

namespace velmox {
namespace {

struct Board : testing::Test {
  std::unique_ptr<Model> m = std::make_unique<Model>();
  BoardState board{};
  Random rng;

  void setUpSize(int rows, int cols, uint64_t seed = 7) {
    m->boardRows = static_cast<int16_t>(rows);
    m->boardCols = static_cast<int16_t>(cols);
    seedRandom(rng, seed);
    setUpBoard(*m, rng, board);
  }
  // Only the given edges stay present (and protected edges, which are never removed).
  void keepOnly(std::initializer_list<int> edges) {
    for (int e = 1; e <= m->edgeCount; ++e)
      if (!isProtected(*m, e)) board[e] = removed;
    for (int e : edges) board[e] = present;
  }
  void protect(std::initializer_list<int> edges) {
    m->protectedEdges[0] = 0;
    for (int e : edges) m->protectedEdges[++m->protectedEdges[0]] = static_cast<int16_t>(e);
  }
};

TEST_F(Board, LoadPliesCopiesTheBoardAndAlternatesTheSides) {
  setUpSize(4, 4);
  for (int e = 0; e <= maxEdges; ++e) board[e] = (e % 3 == 0) ? removed : present;
  for (int e = 0; e <= maxEdges; ++e) m->plyBoard[1][e] = 5;
  m->sideToMove = black;
  loadPlies(*m, board);
  for (int e = 0; e <= maxEdges; ++e) ASSERT_EQ(m->plyBoard[0][e], board[e]) << e;
  for (int e = 0; e <= m->edgeCount; ++e) ASSERT_EQ(m->plyBoard[1][e], board[e]) << e;
  // Beyond the board ply 1 keeps what it held.
  EXPECT_EQ(m->plyBoard[1][41], 5);
  const int16_t sides[plyCount] = {2, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
  for (int p = 0; p < plyCount; ++p) EXPECT_EQ(m->plySide[p], sides[p]) << p;
  EXPECT_EQ(m->sideToMove, black);
}

TEST_F(Board, ApplyMoveRemovesOnlyTheChainAtItsPly) {
  setUpSize(4, 4);
  loadPlies(*m, board);
  copyPly(*m, 2);
  const MoveRecord move = {3, 1, 2, 11};
  applyMove(*m, 2, move.data());
  applyMove(*m, 2, move.data());  // an edge already removed stays removed
  for (int e = 1; e <= m->edgeCount; ++e) {
    const bool inMove = e == 1 || e == 2 || e == 11;
    EXPECT_EQ(m->plyBoard[2][e], inMove ? removed : present) << e;
    EXPECT_EQ(m->plyBoard[1][e], present) << e;
  }
}

TEST_F(Board, PendingMoveLeavesTheGamePosition) {
  setUpSize(6, 8);
  m->pendingMove = {2, 109, 110};
  applyPendingMove(*m, board);
  for (int e = 0; e <= maxEdges; ++e)
    EXPECT_EQ(board[e], (e == 109 || e == 110) ? removed : present) << e;
}

// Making a move: load plies, apply the move at ply 1, then copy plyBoard(1)
// back over e = 0..110. Copy ply fills ply 1 over 0..edgeCount only, so beyond the board
// the game position takes what ply 1 held before; on 6 x 8 the two ranges coincide.
TEST_F(Board, PendingMoveCopiesBackAllOfPlyOne) {
  for (auto [rows, cols] : {std::pair{4, 4}, {5, 6}, {6, 7}, {6, 8}}) {
    setUpSize(rows, cols);
    const int n = m->edgeCount;
    for (int e = 0; e <= maxEdges; ++e) {
      board[e] = (e % 5 == 0) ? removed : present;
      m->plyBoard[1][e] = (e % 3 == 0) ? present : removed;  // left by an earlier search
    }
    m->pendingMove = {3, 1, 3, 5};
    int16_t want[maxEdges + 1];  // the steps of a move, one by one
    for (int e = 0; e <= maxEdges; ++e) want[e] = e <= n ? board[e] : m->plyBoard[1][e];
    for (int k = 1; k <= 3; ++k) want[m->pendingMove[k]] = removed;
    applyPendingMove(*m, board);
    for (int e = 0; e <= maxEdges; ++e)
      ASSERT_EQ(board[e], want[e]) << rows << "x" << cols << " " << e;
  }
}

TEST(SideScore, IsTheChainCountOrLost) {
  auto m = std::make_unique<Model>();
  const struct { int16_t mobility, score; } cases[] = {{0, lostScore}, {1, 1}, {6, 6}, {46, 46}};
  for (auto c : cases) {
    m->mobility[black] = c.mobility;
    EXPECT_EQ(sideScoreOf(*m, black), c.score) << c.mobility;
  }
}

// Edges 1 and 2 (north and west side of cell (1, 1)) are the only usable pair.
TEST_F(Board, ASingleChainScoresOneThenTheSideToMoveHasLost) {
  setUpSize(4, 4);
  protect({40});
  keepOnly({1, 2, 20, 33});  // 20 and 33 touch nothing usable
  m->moveWidth = 6;
  m->sideToMove = white;
  scoreSides(*m, rng, board);
  EXPECT_EQ(m->mobility[1], 1);
  EXPECT_EQ(m->mobility[2], 1);
  EXPECT_EQ(m->sideScore[1], 1);
  EXPECT_EQ(m->sideScore[2], 1);
  EXPECT_EQ(m->sideToMove, white);

  m->pendingMove = {2, 2, 1};
  applyPendingMove(*m, board);
  m->sideToMove = black;
  scoreSides(*m, rng, board);
  EXPECT_EQ(m->sideScore[black], lostScore);
  EXPECT_EQ(m->sideScore[white], lostScore);
  EXPECT_EQ(m->mobility[black], 0);
  EXPECT_EQ(m->sideToMove, black);
  EXPECT_EQ(board[40], present);
}

TEST_F(Board, ProtectedAndIsolatedEdgesAloneEndTheGame) {
  setUpSize(4, 4);
  protect({1, 3, 4});
  keepOnly({2, 20, 33});  // 2 touches only protected edges and 10, 11, which are gone
  scoreSides(*m, rng, board);
  EXPECT_EQ(m->sideScore[1], lostScore);
  EXPECT_EQ(m->sideScore[2], lostScore);
}

TEST_F(Board, ScoresCountChainsUpToTheWidth) {
  const struct { int16_t width, count; } cases[] = {{0, 1}, {1, 1}, {6, 6}, {46, 46}};
  for (auto c : cases) {
    setUpSize(4, 4);
    m->moveWidth = c.width;
    scoreSides(*m, rng, board);
    EXPECT_EQ(m->sideScore[1], c.count) << c.width;
    EXPECT_EQ(m->sideScore[2], c.count) << c.width;
  }
}

// Score sides makes two chain searches, one per side, each with its shuffles,
// so the generator moves on by two searches' draws (2 x edgeCount per length tried).
TEST_F(Board, ScoringMakesOneFullSearchPerSide) {
  const struct {
    const char* what;
    int rows, cols;
    bool sparse;
    int16_t width;
    int lengthsTried;  // 5 down to the forced length, or all four without a chain
  } cases[] = {
      {"full, width 0", 4, 4, false, 0, 1},    {"full, width 6", 5, 6, false, 6, 1},
      {"full, width 46", 6, 8, false, 46, 1},  {"one pair, width 0", 4, 4, true, 0, 4},
      {"one pair, width 6", 4, 5, true, 6, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setUpSize(c.rows, c.cols);
    m->protectedEdges[0] = 0;
    if (c.sparse) keepOnly({1, 2});
    m->moveWidth = c.width;
    m->sideToMove = black;
    // The same two passes, made with the literal search.
    auto literal = std::make_unique<Model>(*m);
    Random replay = rng;
    for (int pass = 0; pass < 2; ++pass) {
      literal->sideToMove = static_cast<int16_t>(otherSide(literal->sideToMove));
      loadPlies(*literal, board);
      findChainsLiteral(*literal, replay, 1);
    }
    const uint64_t before = rng.counter;
    scoreSides(*m, rng, board);
    EXPECT_EQ(rng.counter - before, 2u * 2u * m->edgeCount * c.lengthsTried);
    EXPECT_EQ(rng.counter, replay.counter);
    EXPECT_EQ(0, std::memcmp(m->edgeOrder, literal->edgeOrder, sizeof m->edgeOrder));
    EXPECT_EQ(m->mobility[white], m->mobility[black]);
    EXPECT_EQ(m->sideToMove, black);
  }
}

TEST(PositionHistory, IsARingOfTenPositions) {
  auto m = std::make_unique<Model>();
  BoardState board{};
  for (int move = 1; move <= 11; ++move) {
    board.fill(static_cast<int16_t>(move));
    recordPosition(*m, board);
    EXPECT_EQ(m->positionHistory[0][0], move == 11 ? 1 : move);
  }
  EXPECT_EQ(m->positionHistory[1][0], 11);  // slot 0 of an entry is copied with the rest
  EXPECT_EQ(m->positionHistory[1][110], 11);
  EXPECT_EQ(m->positionHistory[2][110], 2);
  EXPECT_EQ(m->positionHistory[10][57], 10);
}

TEST(PositionHistory, AnIndexOutsideTheRingRestartsIt) {
  auto m = std::make_unique<Model>();
  BoardState board{};
  board.fill(present);
  for (int16_t bad : {int16_t{-5}, int16_t{10}, int16_t{300}}) {
    m->positionHistory[0][0] = bad;
    recordPosition(*m, board);
    EXPECT_EQ(m->positionHistory[0][0], 1) << bad;
    EXPECT_EQ(m->positionHistory[1][0], present);
  }
}

// A whole game on the largest board, each side taking its first listed chain.
TEST_F(Board, AGameEndsWithinTheEdgeBoundAndKeepsItsProtectedEdges) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    setUpSize(6, 8, seed);
    for (auto& entry : m->positionHistory) std::fill(std::begin(entry), std::end(entry), 0);
    m->moveWidth = 6;
    m->sideToMove = white;
    const int protectedCount = m->protectedEdges[0];
    int moves = 0;
    for (;;) {
      scoreSides(*m, rng, board);
      if (m->sideScore[m->sideToMove] == lostScore) break;
      ASSERT_NE(m->sideScore[otherSide(m->sideToMove)], lostScore);
      loadPlies(*m, board);
      findChains(*m, rng, 1);
      ASSERT_GE(chainCount(m->plyMoves[1]), 1);
      const MoveRecord& chain = m->plyMoves[1][1];
      ASSERT_EQ(validateChain(*m, 1, chain.data()), -1);
      m->pendingMove = chain;
      applyPendingMove(*m, board);
      recordPosition(*m, board);
      ++moves;
      for (int i = 1; i <= protectedCount; ++i) ASSERT_EQ(board[m->protectedEdges[i]], present);
      m->sideToMove = static_cast<int16_t>(otherSide(m->sideToMove));
    }
    EXPECT_GE(moves, 1);
    EXPECT_LE(moves, (m->edgeCount - protectedCount) / 2) << seed;
    EXPECT_EQ(m->positionHistory[0][0], (moves - 1) % 10 + 1);
    for (int e = 0; e <= maxEdges; ++e)
      ASSERT_EQ(m->positionHistory[m->positionHistory[0][0]][e], board[e]);
    // No two usable edges touch at the end.
    for (int e = 1; e <= m->edgeCount; ++e)
      for (int k = 1; k <= m->edgeNeighbours[0][e]; ++k) {
        const int16_t pair[] = {2, static_cast<int16_t>(e), m->edgeNeighbours[k][e]};
        loadPlies(*m, board);
        EXPECT_EQ(validateChain(*m, 1, pair), 0);
      }
  }
}

}  // namespace
}  // namespace velmox
