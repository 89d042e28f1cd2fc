/*
 * Pins the static score of a ply to the two mobility counts: the mover's minus the opponent's, or
 * a fixed lost or won score once a count is zero. The tests write the model's fields directly,
 * with no move search behind them.
 */
#include "ai/evaluate.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmox {
namespace {

TEST(Evaluate, ScoresFromTheSideToMoveAtThePly) {
  const struct {
    // Counts go by colour, not by mover, so black to move with 5/2 scores 2 - 5 = -3.
    int side;
    int16_t whiteCount, blackCount, score;
  } cases[] = {
      {white, 0, 0, lostScore},  // neither can move: lost for the side to move
      {white, 0, 5, lostScore}, {black, 4, 0, lostScore}, {white, 3, 0, wonScore},
      {black, 0, 4, wonScore},  {white, 3, 3, 0},         {black, 46, 46, 0},
      {white, 5, 2, 3},         {white, 2, 5, -3},        {black, 5, 2, -3},
      {black, 1, 46, 45},
  };
  auto m = std::make_unique<Model>();
  // One model serves all cases, so each pass must overwrite both sides and both counts.
  for (auto c : cases) {
    m->plySide[4] = static_cast<int16_t>(c.side);
    m->plySide[3] = static_cast<int16_t>(otherSide(c.side));  // only ply 4 may count
    m->mobility[white] = c.whiteCount;
    m->mobility[black] = c.blackCount;
    EXPECT_EQ(Evaluate(*m, 4), c.score)
        << "side " << c.side << " counts " << c.whiteCount << "/" << c.blackCount;
  }
}

TEST(Evaluate, DependsOnTheCountsAloneNotOnTheEdgesLeft) {
  auto m = std::make_unique<Model>();
  m->plySide[2] = white;
  m->mobility[white] = 4;
  m->mobility[black] = 1;
  for (int e = 0; e <= maxEdges; ++e) m->plyBoard[2][e] = present;
  const int16_t full = Evaluate(*m, 2);
  // The counts stay at 4 and 1, so the score must too.
  for (int e = 0; e <= maxEdges; ++e) m->plyBoard[2][e] = removed;
  EXPECT_EQ(Evaluate(*m, 2), full);
  EXPECT_EQ(full, 3);
}

}  // namespace
}  // namespace velmox
