// The computer's whole turn on the screen: the move made through the board, the trace of
// diagnostics levels 1 and 2, and computer-against-computer games to their end.
#include "ai/computer_move.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/thinking/thinking_display.h"
#include "engine/chains.h"
#include "engine/moves.h"
#include "engine/setup.h"
#include "platform/pc/screen.h"
#include "search_fixture.h"
#include "support/game_fixture.h"
#include "support/positions/literal_chains.h"
#include "ui/board_view.h"

namespace velmox {
namespace {

using testing::GameFixture;

// Plays whole computer turns on a scripted machine and compares the board, screen rows, tones and
// key waits with what the position calls for. A GameFixture owns the model and settings, while the
// search, its display and the test share one SearchState through references. Settings, scores and
// scripted keys go in before ComputerMove or RunSearch is called, because the call returns only
// when the turn or search is over. The results are then read from pendingMove, the SearchState and
// the fixture's backend.
struct Turn {
  GameFixture& f;
  // Members are initialised in the order declared, and the display and the search both refer to
  // this state, so it has to come first.
  std::unique_ptr<SearchState> st = std::make_unique<SearchState>();
  ThinkingDisplay display{f.g, *st};
  Search s{f.g, *st, display};
};

// Plays one game to its end on a full board. The function returns void because the fatal ASSERT
// macros leave by a plain return, which ends this game but not the caller's loop.
void computerGame(GameFixture& f) {
  f.s.soundOn = 0;
  f.s.pauseSeconds = 0;
  f.s.playerType[white] = f.s.playerType[black] = 2;
  BoardState& board = f.m.gameBoard;
  for (int e = 1; e <= f.m.edgeCount; ++e) board[e] = present;
  chooseProtectedEdges(f.m, f.rng);
  int moves = 0;
  for (;; ++moves) {
    // Turns a game that never ends into a failure. The count rises only after a completed move, so
    // the break below leaves it at the number of moves made.
    ASSERT_LT(moves, f.m.edgeCount) << "every move removes at least two edges";
    scoreSides(f.m, f.rng, board);
    if (f.m.sideScore[f.m.sideToMove] == lostScore) break;
    loadPlies(f.m, board);
    const auto sets = countChainSets(f.m, 1);
    // Walks down from the longest length to the first with a nonzero count: with none at 5 or 4
    // and seven at 3, forced is 3. Some count must be nonzero, so this comes after the lostScore
    // exit.
    int forced = maxChainLength;
    while (sets[forced] == 0) --forced;
    // A copy, since board refers to the model's own board and ComputerMove changes it in place.
    const BoardState before = board;
    auto st = std::make_unique<SearchState>();
    ComputerMove(f.g, board, *st);
    ASSERT_FALSE(st->searchInterrupted);
    // The move made is a chain of the forced length on the position before it.
    loadPlies(f.m, before);
    EXPECT_EQ(f.m.pendingMove[0], forced) << "move " << moves;
    // Judged on ply 1, which must hold the earlier position again: on the board after the move
    // these edges are already gone.
    EXPECT_TRUE(validateChain(f.m, 1, f.m.pendingMove.data())) << "move " << moves;
    // Counting all changed edges catches a move that removes more than its chain: with forced 3,
    // exactly three edges may differ.
    int gone = 0;
    for (int e = 1; e <= f.m.edgeCount; ++e) {
      if (board[e] == before[e]) continue;
      ++gone;
      EXPECT_EQ(before[e], present);
      EXPECT_FALSE(isProtected(f.m, e));
    }
    EXPECT_EQ(gone, forced) << "move " << moves;
    // HasFailure covers the whole test, so after one failed game a later one stops at its first
    // move.
    if (::testing::Test::HasFailure()) return;
    f.m.sideToMove = static_cast<int16_t>(otherSide(f.m.sideToMove));
  }
  EXPECT_GT(moves, 0);
  // The side left to move has no pair of touching usable edges.
  loadPlies(f.m, board);
  // A longer chain contains a touching pair, so zero at length 2 rules out the other lengths too.
  EXPECT_EQ(countChainSets(f.m, 1)[2], 0);
}

TEST(ComputerMove, ComputerAgainstComputerGamesEndWithALegalResult) {
  const struct {
    int rows, cols, level;
    uint64_t seed;
  } games[] = {{4, 4, 1, 1}, {4, 4, 3, 2}, {4, 4, 4, 3}, {4, 6, 2, 4},
               {5, 5, 2, 5}, {5, 8, 1, 6}, {6, 8, 1, 7}, {6, 8, 2, 8}};
  for (auto game : games) {
    GameFixture f(game.rows, game.cols, true, game.seed);
    f.s.level = static_cast<int16_t>(game.level);
    SCOPED_TRACE(std::to_string(game.rows) + "x" + std::to_string(game.cols) + " level " +
                 std::to_string(game.level));
    computerGame(f);
  }
}

TEST(ComputerMove, MakesTheMoveWithItsScoreAndRedrawsTheBoard) {
  GameFixture f(4, 4);
  f.s.level = 2;
  f.s.soundOn = 0;
  f.s.pauseSeconds = 0;
  BoardState& board = f.m.gameBoard;
  scoreSides(f.m, f.rng, board);
  Turn turn{f};
  ComputerMove(turn.s, board);
  ASSERT_NE(f.m.pendingMove[0], 0);
  for (int k = 1; k <= f.m.pendingMove[0]; ++k) EXPECT_EQ(board[f.m.pendingMove[k]], removed);
  const ScreenPos line = messageLine(f.g, white);
  const std::string shown = platform::rowText(f.h.p.screen, line.row);
  // The score shown is black's lead plus the search's result: 12 - 10 - 7 gives -5, printed as
  // "(-5)". The sign is added by hand because the digits come from the absolute value.
  const int d = f.m.sideScore[black] - f.m.sideScore[white] + turn.st->chosenScore;
  EXPECT_NE(shown.find(moveText(f.m, f.m.pendingMove.data(), true) + " (" + (d < 0 ? "-" : "") +
                       std::to_string(std::abs(d)) + ")"),
            std::string::npos)
      << shown;
}

TEST(ComputerMove, TraceAtLevelTwoWaitsForAKeyAfterEveryTry) {
  GameFixture f(6, 8);
  auto pairs = testing::pairsBoard(3);
  f.m = *pairs;
  f.s.level = 1;
  f.s.soundOn = 0;
  f.s.debugLevel = 2;
  // RunSearch is called directly here, so the plies are filled from the replaced model's board
  // first.
  loadPlies(f.m, f.m.gameBoard);
  Turn turn{f};
  for (int i = 0; i < 200; ++i) f.h.backend.pressKeyOnWait("x");
  RunSearch(turn.s);
  ASSERT_GT(turn.st->tries, 3u);
  EXPECT_EQ(f.h.backend.waitCount(), static_cast<int>(turn.st->tries));
  // The node line of the last node finished, and dimmed try lines on the plies' rows.
  EXPECT_EQ(platform::rowText(f.h.p.screen, 2).substr(0, 2), "L:");
  const std::string ply1 = platform::rowText(f.h.p.screen, 3);
  EXPECT_EQ(ply1.substr(0, 1), "W") << ply1;
  EXPECT_EQ(platform::screenAttr(f.h.p.screen, 3, 1),
            platform::makeAttribute(f.s.colText, f.s.colBackground))
      << "dimmed when the move was taken back";
}

TEST(ComputerMove, NoMoveFoundStandsUntilAKeyWithTheTraceOn) {
  const struct {
    int debugLevel;
    const char* row2;
    int waits;
  } cases[] = {{0, "", 0}, {1, "NO MOVE FOUND", 1}};
  for (auto c : cases) {
    GameFixture f(6, 8);
    auto empty = testing::pairsBoard(0);
    f.m = *empty;
    f.s.level = 1;
    f.s.soundOn = 0;
    f.s.pauseSeconds = 0;
    f.s.debugLevel = static_cast<int16_t>(c.debugLevel);
    // Queued in both cases, so a wait count of 0 shows that no key was asked for, not that none
    // was ready.
    f.h.backend.pressKeyOnWait("x");
    Turn turn{f};
    // The move would be made on this copy, leaving the model's board as the reference for the
    // comparison below.
    BoardState board = f.m.gameBoard;
    ComputerMove(turn.s, board);
    EXPECT_EQ(f.m.pendingMove[0], 0);
    EXPECT_EQ(board, f.m.gameBoard) << "no move is made";
    EXPECT_EQ(platform::rowText(f.h.p.screen, 2).substr(0, 13), c.row2);
    EXPECT_EQ(f.h.backend.waitCount(), c.waits);
  }
}

// The real questions on the message lines, the key pressed at the first adoption.
class KeyAtAdoption : public ThinkingDisplay {
 public:
  KeyAtAdoption(GameFixture& f, const SearchState& st, std::string key)
      : ThinkingDisplay(f.g, st), f_(f), key_(std::move(key)) {}
  // Presses the key on the first call only, stamped with the current time, so it arrives when a
  // best move is already on show.
  void showPrincipalLines() override {
    ThinkingDisplay::showPrincipalLines();
    if (pressed_) return;
    pressed_ = true;
    f_.h.backend.pressKey(key_, f_.h.backend.elapsed());
    f_.h.p.pollStride = 1;
  }
  bool acceptBestMove() override {
    asked = true;
    const bool yes = ThinkingDisplay::acceptBestMove();
    return yes;
  }
  bool asked = false;

 private:
  GameFixture& f_;
  std::string key_;
  bool pressed_ = false;
};

TEST(ComputerMove, EscAndAbortAnsweredOnTheMessageLines) {
  const struct {
    const char* key;
    const char* answer;
    bool moveMade, interrupted;
    int code;
    int firstTone;
  } cases[] = {
      {"\x1b", "Y", true, false, 5, 1900},
      {"\x1b", "N", false, true, 1, 1900},
      {"!", "Y", false, true, 2, 1600},
      {"!", "N", true, false, 0, 1600},
  };
  for (auto c : cases) {
    GameFixture f(6, 8);
    f.s.level = 3;
    f.s.pauseSeconds = 5;
    f.s.playerType[white] = 1;  // make move's own pause is for computer sides only
    auto st = std::make_unique<SearchState>();
    KeyAtAdoption display(f, *st, c.key);
    Search s{f.g, *st, display};
    f.type(c.answer);
    BoardState board = f.m.gameBoard;
    ComputerMove(s, board);
    const std::string what = std::string(c.key) + " " + c.answer;
    EXPECT_EQ(board != f.m.gameBoard, c.moveMade) << what;
    // Checked apart from the code, as a nonzero code need not mean an interrupted search: Esc
    // answered with Y gives 5 and still makes the move.
    EXPECT_EQ(st->searchInterrupted != 0, c.interrupted) << what;
    EXPECT_EQ(st->interruptCode, c.code) << what;
    const auto tones = f.tones();
    ASSERT_FALSE(tones.empty()) << what;
    EXPECT_NEAR(tones.front().first, c.firstTone, 3) << what;
    if (c.key[0] == '\x1b') {
      EXPECT_TRUE(display.asked);
      EXPECT_EQ(platform::rowText(f.h.p.screen, messageLine(f.g, black).row), "")
          << "the question is cleared";
      // A missing second tone counts as 0, which fails the comparison instead of reading past the
      // end.
      EXPECT_NEAR(tones.size() > 1 ? tones[1].first : 0, 1666, 3) << what;
    }
    if (c.code == 5) {
      EXPECT_LT(f.h.backend.elapsed(), 5.0) << "played without the wait";
    }
  }
}

}  // namespace
}  // namespace velmox
