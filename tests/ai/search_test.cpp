// The search's rules on small fixtures: the level table, the deepening and adoption rules,
// the fallback, the key poll and the wait.
#include <gtest/gtest.h>

#include <string>

#include "ai/computer_move.h"
#include "ai/search/search_helpers.h"
#include "engine/chain_search/chain_search.h"
#include "engine/chains.h"
#include "engine/moves.h"
#include "search_fixture.h"
#include "support/positions/search_positions.h"

namespace velmox {
namespace {

using testing::pairsBoard;
using testing::SearchFixture;

TEST(Search, LevelTableWithAtLeastThreeRootChains) {
  // A quit already asked for stops the search at its first poll, after the table is read.
  const struct {
    int level, depth, width;
  } table[] = {{1, 4, 6},  {2, 5, 11},  {3, 6, 16},  {4, 7, 21}, {5, 8, 26},
               {6, 9, 31}, {7, 10, 36}, {8, 10, 41}, {9, 10, 46}};
  for (auto row : table) {
    SearchFixture f(makeSearchPosition(6, 8, 4, 0, 1), row.level);
    f.settings.quitRequested = -1;
    RunSearch(f.s);
    EXPECT_EQ(f.st->maxDepth, row.depth) << "level " << row.level;
    EXPECT_EQ(f.m->moveWidth, row.width) << "level " << row.level;
    EXPECT_EQ(f.st->searchLevel, row.level);
    EXPECT_EQ(f.st->interruptCode, 3);
    EXPECT_TRUE(f.st->searchInterrupted);
    EXPECT_EQ(f.st->nodes, 1u) << "later iterations return from their first node at once";
    EXPECT_EQ(f.st->tries, 0u);
  }
}

TEST(Search, DeepeningOnSeparatePairs) {
  // k pairs of edges: k chains of two; the side to move wins exactly when k is odd.
  const struct {
    int pairs, level;
    int maxDepth, lastDepth;
    int best1, chosen;
    bool adopted;  // some iteration adopted a root move
  } cases[] = {
      {1, 1, 10, 1, wonScore, wonScore, true},  // won at depth 1: adopted, no deepening
      {1, 9, 10, 1, wonScore, wonScore, true},
      {2, 1, 10, 2, lostScore, 0, false},      // fewer than 3 chains: 10 plies; all lose
      {3, 1, 4, 3, wonScore, wonScore, true},  // 3 chains keep the level's depth
      {4, 1, 4, 4, lostScore, 0, true},        // lost at depth 4: depth 3's move stands
      {4, 2, 5, 4, lostScore, 0, true},
      {5, 2, 5, 5, wonScore, wonScore, true},
  };
  for (auto c : cases) {
    SearchFixture f(pairsBoard(c.pairs), c.level);
    const std::string what = std::to_string(c.pairs) + " pairs, level " + std::to_string(c.level);
    RunSearch(f.s);
    ASSERT_EQ(chainCount(f.m->plyMoves[1]), c.pairs) << what;
    EXPECT_EQ(f.st->maxDepth, c.maxDepth) << what;
    EXPECT_EQ(f.st->searchDepth, c.lastDepth) << what;
    EXPECT_EQ(f.st->plyBest[1], c.best1) << what;
    EXPECT_EQ(f.st->chosenScore, c.chosen) << what;
    EXPECT_EQ(f.m->pendingMove[0] != 0, c.adopted) << what;
    if (c.adopted) {
      EXPECT_EQ(f.m->pendingMove, f.display.lastAdopted) << what;
    }
    EXPECT_FALSE(f.st->searchInterrupted) << what;
  }
}

TEST(Search, NoRootMoveAdoptedPlaysTheFirstListedChain) {
  SearchFixture f(pairsBoard(2), 1);
  BoardState board = f.m->gameBoard;
  ASSERT_TRUE(chooseComputerMove(f.s, board));
  // The fallback lists afresh from the generator where the search left it.
  auto again = pairsBoard(2);
  Random rng;
  seedRandom(rng, 1);
  {
    SearchFixture g(pairsBoard(2), 1);
    RunSearch(g.s);
    rng = g.rng;
    again->moveWidth = g.m->moveWidth;
  }
  copyPly(*again, 1);
  findChains(*again, rng, 1);
  EXPECT_EQ(f.m->pendingMove, again->plyMoves[1][1]);
  EXPECT_EQ(f.st->chosenScore, 0);
  EXPECT_EQ(f.rng.counter, rng.counter);
}

TEST(Search, NoChainAtTheRootMakesNoMove) {
  SearchFixture f(pairsBoard(0), 3);
  BoardState board = f.m->gameBoard;
  EXPECT_FALSE(chooseComputerMove(f.s, board));
  EXPECT_EQ(f.m->pendingMove[0], 0);
  EXPECT_EQ(f.st->maxDepth, 10);
  EXPECT_EQ(f.st->plyBest[1], lostScore);
  EXPECT_EQ(f.st->searchDepth, 1) << "a lost root stops the deepening";
  EXPECT_FALSE(f.st->searchInterrupted);
}

TEST(Search, PollBeforeEveryFourthTryOverTheWholeSearch) {
  SearchFixture f(makeSearchPosition(4, 4, 2, 2, 5), 2);
  RunSearch(f.s);
  ASSERT_GT(f.st->tries, 50u);
  // Polled before tries 1, 5, 9, ...: the countdown is never reset by a node or iteration.
  EXPECT_EQ(f.st->pollCountdown, 3 - static_cast<int>((f.st->tries - 1) % 4));
}

TEST(Search, WaitsUntilThePauseHasPassedServingEvents) {
  for (float pause : {0.0f, 1.0f, 2.5f}) {
    SearchFixture f(makeSearchPosition(4, 4, 2, 2, 5), 1);
    f.settings.pauseSeconds = pause;
    BoardState board = f.m->gameBoard;
    ASSERT_TRUE(chooseComputerMove(f.s, board));
    EXPECT_GE(f.hp.backend.elapsed(), pause) << pause;
    EXPECT_LT(f.hp.backend.elapsed(), pause + 0.1) << pause;
    EXPECT_FALSE(f.st->searchInterrupted);
    EXPECT_NE(f.m->pendingMove[0], 0);
  }
}

TEST(Search, KeysDuringTheSearch) {
  const struct {
    const char* name;
    const char* key;
    int atAdoption, atEvaluation;
    bool accept, abort;
    bool interrupted;
    int code;
    bool moveMade;
    int acceptAsked, abortAsked;
  } cases[] = {
      // Esc before any root move is adopted asks nothing and restarts the turn.
      {"esc, nothing adopted", "\x1b", 0, 1, false, false, true, 1, false, 0, 0},
      {"esc answered N", "\x1b", 1, 0, false, false, true, 1, false, 1, 0},
      {"esc answered Y", "\x1b", 1, 0, true, false, false, 5, true, 1, 0},
      {"! answered Y", "!", 1, 0, false, true, true, 2, false, 0, 1},
      {"other key dropped", "x", 1, 0, false, false, false, 0, true, 0, 0},
  };
  // Alone, and with helper threads that the search waits for while it serves the keys, in
  // the opening and in the middle game, where the helpers take later moves too.
  SearchHelpers helpers(3);
  for (SearchHelpers* h : {static_cast<SearchHelpers*>(nullptr), &helpers})
  for (const int plies : {0, 6})
  for (auto c : cases) {
    SearchFixture f(makeSearchPosition(6, 8, 4, plies, 1), 3);
    const std::string name = std::string(c.name) + (plies > 0 ? ", middle game" : ", opening") +
                             (h != nullptr ? ", helpers" : "");
    f.s.helpers = h;
    f.settings.pauseSeconds = 3;
    f.display.key = c.key;
    f.display.keyAtAdoption = c.atAdoption;
    f.display.keyAtEvaluation = c.atEvaluation;
    f.display.acceptAnswer = c.accept;
    f.display.abortAnswer = c.abort;
    BoardState board = f.m->gameBoard;
    const bool made = chooseComputerMove(f.s, board);
    EXPECT_EQ(made, c.moveMade) << name;
    EXPECT_EQ(f.st->searchInterrupted != 0, c.interrupted) << name;
    EXPECT_EQ(f.st->interruptCode, c.code) << name;
    EXPECT_EQ(f.display.acceptAsked, c.acceptAsked) << name;
    EXPECT_EQ(f.display.abortAsked, c.abortAsked) << name;
    if (c.code == 5) {
      EXPECT_EQ(f.m->pendingMove, f.display.lastAdopted) << name;
      EXPECT_LT(f.hp.backend.elapsed(), 0.5) << "an accepted move is played without the wait";
    }
    if (c.code == 0) {
      EXPECT_EQ(f.st->searchDepth, f.st->maxDepth + 1) << name << ": searched to the end";
    } else {
      // Seen at the next poll, at most four tries on, each of which reaches one leaf.
      EXPECT_LE(f.display.evaluations - f.display.evaluationsAtKey, 4) << name;
    }
  }
  EXPECT_GT(helpers.taken, 0u) << "the helpers took part";
}

// A later move searched out of turn by the searching thread stops for whatever the root's
// own poll must answer, and leaves it there for that poll.
TEST(Search, SearchOutOfTurnLeavesKeysToTheRoot) {
  struct Case {
    const char* name;
    const char* key;
    bool quit;
    int16_t debugLevel;
  } cases[] = {
      {"esc", "\x1b", false, 0},           {"!", "!", false, 0},
      {"another key", "x", false, 0},      {"quit", "", true, 0},
      {"trace switched on", "", false, 1},
  };
  for (const Case& c : cases) {
    SearchFixture f(makeSearchPosition(6, 8, 4, 0, 1), 3);
    f.st->yieldsToKeys = true;
    f.settings.quitRequested = c.quit ? -1 : 0;
    f.settings.debugLevel = c.debugLevel;
    if (*c.key != 0) {
      f.hp.backend.pressKey(c.key);
      platform::serviceEventsNow(f.hp.p);
      ASSERT_EQ(f.hp.p.keyCount, 1) << c.name;
    }
    PollSearchKeys(f.s);
    EXPECT_EQ(f.st->searchInterrupted, -1) << c.name;
    EXPECT_EQ(f.st->interruptCode, 0) << c.name << ": nothing answered here";
    EXPECT_EQ(f.display.acceptAsked + f.display.abortAsked, 0) << c.name;
    if (*c.key != 0) {
      EXPECT_EQ(platform::inkey(f.hp.p), c.key) << c.name << ": left queued";
    }
  }
  // Nothing waiting: it searches on.
  SearchFixture f(makeSearchPosition(6, 8, 4, 0, 1), 3);
  f.st->yieldsToKeys = true;
  PollSearchKeys(f.s);
  EXPECT_EQ(f.st->searchInterrupted, 0);
}

TEST(Search, ClosedTerminalDuringTheSearch) {
  // With the program's quit handler the search stops at its next poll, code 3; without
  // one the event service throws, and the search leaves nothing to undo.
  {
    SearchFixture f(makeSearchPosition(6, 8, 4, 0, 1), 3);
    f.hp.p.quitHandler = [](void* context, int) {
      static_cast<Settings*>(context)->quitRequested = -1;
    };
    f.hp.p.quitContext = &f.settings;
    f.display.key = "quit";
    f.display.keyAtAdoption = 1;
    RunSearch(f.s);
    EXPECT_EQ(f.st->interruptCode, 3);
    EXPECT_TRUE(f.st->searchInterrupted);
    EXPECT_LE(f.display.evaluations - f.display.evaluationsAtKey, 4);
  }
  // Alone, and with helpers whose tasks are called off as the nodes unwind.
  SearchHelpers helpers(3);
  for (SearchHelpers* h : {static_cast<SearchHelpers*>(nullptr), &helpers}) {
    SearchFixture f(makeSearchPosition(6, 8, 4, 0, 1), 4);
    f.s.helpers = h;
    f.display.key = "quit";
    f.display.keyAtEvaluation = 150;
    EXPECT_THROW(RunSearch(f.s), platform::QuitRequested);
    EXPECT_EQ(f.display.evaluations, 150) << "stopped at once";
  }
}

TEST(Search, AbortAnsweredNContinuesWhereItWas) {
  SearchFixture plain(makeSearchPosition(5, 5, 4, 3, 1), 3, 7);
  RunSearch(plain.s);
  SearchFixture asked(makeSearchPosition(5, 5, 4, 3, 1), 3, 7);
  asked.display.key = "!";
  asked.display.keyAtAdoption = 1;
  asked.display.abortAnswer = false;
  RunSearch(asked.s);
  EXPECT_EQ(asked.display.abortAsked, 1);
  EXPECT_FALSE(asked.st->searchInterrupted);
  EXPECT_EQ(asked.m->pendingMove, plain.m->pendingMove);
  EXPECT_EQ(asked.st->chosenScore, plain.st->chosenScore);
  EXPECT_EQ(asked.st->nodes, plain.st->nodes);
  EXPECT_EQ(asked.rng.counter, plain.rng.counter);
}

TEST(Search, EscAnsweredNRestartsWithNewRandomOrders) {
  // The turn starts over from where the generator stands, so the lists come in new orders.
  SearchFixture f(makeSearchPosition(6, 8, 4, 0, 1), 2);
  f.display.key = "\x1b";
  f.display.keyAtAdoption = 1;
  BoardState board = f.m->gameBoard;
  ASSERT_FALSE(chooseComputerMove(f.s, board));
  const uint64_t after = f.rng.counter;
  EXPECT_GT(after, 0u);
  f.display.keyAtAdoption = 0;
  ASSERT_TRUE(chooseComputerMove(f.s, board));
  EXPECT_FALSE(f.st->searchInterrupted);
  EXPECT_GT(f.rng.counter, after);
}

}  // namespace
}  // namespace velmox
