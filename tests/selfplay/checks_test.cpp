// The per-move checks on small boards: each passes what the rules allow and names what
// they do not.
#include "selfplay/game/checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/chain_search/chain_search.h"
#include "engine/moves.h"
#include "engine/setup.h"
#include "selfplay/report/summary.h"
#include "shell/files/saved_files.h"
#include "shell/program_fixture.h"

namespace velmox::selfplay {
namespace {

// A 4 by 4 position with one move found by the program's own chain finder. chain[0] holds the
// number of edges and chain[1] onwards the edges themselves. after is the board with those edges
// removed, while the model's gameBoard stays as it was before the move, so a check can compare the
// two.
struct Board {
  Board() {
    m->boardRows = 4;
    m->boardCols = 4;
    // The fixed seed makes each Board identical, so an edge number worked out on one is valid on
    // another.
    seedRandom(rng, 9);
    setUpBoard(*m, rng, m->gameBoard);
    m->moveWidth = 6;
    loadPlies(*m, m->gameBoard);
    findChains(*m, rng, 1);
    // Filled in by findChains, so it can be read only after that call.
    chain = m->plyMoves[1][1];
    after = m->gameBoard;
    for (int k = 1; k <= chain[0]; ++k) after[chain[k]] = removed;
  }
  // A usable edge touching none of the chain's.
  int farEdge() const {
    for (int e = 1; e <= m->edgeCount; ++e) {
      bool near = isProtected(*m, e) != 0;
      for (int k = 1; k <= chain[0]; ++k)
        near = near || e == chain[k] || isNeighbour(*m, e, chain[k]);
      if (!near) return e;
    }
    // Edges count from 1, so 0 can mean that none was found. The caller asserts on it.
    return 0;
  }
  std::unique_ptr<Model> m = std::make_unique<Model>();
  std::unique_ptr<Model> scratch = std::make_unique<Model>();
  Random rng;
  MoveRecord chain{};
  BoardState after{};
};

TEST(Checks, AChainIsLegalOnlyAsTheRulesHaveIt) {
  Board b;
  ASSERT_EQ(b.chain[0], 5) << "a fresh board forces chains of five";
  EXPECT_EQ(checkChain(*b.m, b.after, b.chain, *b.scratch), "");
  const int far = b.farEdge();
  ASSERT_GT(far, 0);

  struct Case {
    const char* what;
    // These lambdas must not capture, since they are stored as plain function pointers. The
    // distant edge is therefore passed as an argument.
    void (*change)(Board&, int far);
    const char* problem;
  } cases[] = {
      {"apart", [](Board& c, int e) { c.chain[3] = static_cast<int16_t>(e); }, "do not touch"},
      {"short", [](Board& c, int) { c.chain[0] = 4; }, "are forced"},
      {"twice", [](Board& c, int) { c.chain[3] = c.chain[1]; }, "takes an edge twice"},
      {"gone", [](Board& c, int) { c.m->gameBoard[c.chain[2]] = removed; }, "already gone"},
      {"protected", [](Board& c, int) { c.chain[1] = c.m->protectedEdges[1]; }, "protected"},
      {"off the board", [](Board& c, int) { c.chain[1] = 41; }, "off the board"},
      {"one edge", [](Board& c, int) { c.chain[0] = 1; }, "has 1 edges"},
      {"more removed", [](Board& c, int e) { c.after[e] = removed; }, "board: after"},
      {"one kept", [](Board& c, int) { c.after[c.chain[4]] = present; }, "is still there"},
  };
  for (const Case& c : cases) {
    // A new board for each case keeps one change from spoiling the next.
    Board t;
    c.change(t, far);
    const std::string problem = checkChain(*t.m, t.after, t.chain, *t.scratch);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
  }
}

TEST(Checks, ScoresMustAgreeWithAFreshScoring) {
  Board b;
  scoreSides(*b.m, b.rng, b.m->gameBoard);
  EXPECT_EQ(checkScores(*b.m, b.m->gameBoard, *b.scratch), "");
  // One point off side 2 alone must be noticed and blamed on BLACK. Searching with rfind from
  // position 0 tests that the message starts with the given text.
  b.m->sideScore[2] = static_cast<int16_t>(b.m->sideScore[2] - 1);
  EXPECT_EQ(checkScores(*b.m, b.m->gameBoard, *b.scratch).rfind("score: BLACK scored", 0), 0u);
}

TEST(Checks, TheSavedGameMustReadBackWhole) {
  testing::InTempFolder folder;
  Board b;
  b.m->gameBoard = b.after;
  // Records the position after the move, which has just become the current board, before the save
  // is checked.
  recordPosition(*b.m, b.m->gameBoard);
  Settings s;
  applyStartValues(s);
  s.moveNo = 3;
  s.roundNo = 2;
  s.gameTime = 41;
  s.sideTime[1] = 20;
  s.sideTime[2] = 21;
  s.firstSide = 2;
  const std::string dir = folder.path().string();
  EXPECT_EQ(checkSavedGame(s, *b.m, dir, false, *b.scratch), "");
  // The check has to remove the file it wrote.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / savedGameFileName));
  // Only the flag differs from the passing call above, and it alone must turn the result into a
  // problem.
  EXPECT_EQ(checkSavedGame(s, *b.m, dir, true, *b.scratch).rfind("saved-game: ", 0), 0u);
  // A value the file cannot hold: the clocks are whole seconds.
  s.gameTime = 41.5;
  EXPECT_EQ(checkSavedGame(s, *b.m, dir, false, *b.scratch),
            "saved-game: the clocks read back differ");
}

TEST(Checks, TheSearchAsWrittenAgreesWithTheSearchOnAPosition) {
  Board b;
  b.m->sideToMove = 1;
  Settings s;
  applyStartValues(s);
  const SearchOutcome want = literalSearch(*b.m, b.rng, s, 2);
  EXPECT_GT(want.evals, 0);
  EXPECT_EQ(want.move[0], 5);
  EXPECT_EQ(compareOutcomes(want, want), "");
  // The copy differs only in its counter, so even a difference of one there has to be reported.
  SearchOutcome other = want;
  other.counter += 1;
  EXPECT_EQ(compareOutcomes(want, other).rfind("differential: ", 0), 0u);
}

TEST(Spread, PercentilesFallWithinTheirBucket) {
  Spread s;
  // Adds 0.5 to 500 in steps of 0.5, so the median is the 500th value, 250, and the 95th
  // percentile is the 950th, 475. Percentiles may be off by 1.5 percent, 3.75 at the median, while
  // the largest value is exact. An empty spread gives 0.
  for (int i = 1; i <= 1000; ++i) s.add(i * 0.5);
  EXPECT_EQ(s.count(), 1000u);
  EXPECT_DOUBLE_EQ(s.largest(), 500);
  EXPECT_NEAR(s.percentile(0.5), 250, 250 * 0.015);
  EXPECT_NEAR(s.percentile(0.95), 475, 475 * 0.015);
  EXPECT_NEAR(s.percentile(0.0), 0.5, 0.5 * 0.015);
  EXPECT_EQ(Spread{}.percentile(0.5), 0);
}

}  // namespace
}  // namespace velmox::selfplay
