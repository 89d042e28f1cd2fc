// Whole runs of self-played games: what CI holds the runner to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selfplay/runner.h"
#include "support/slow_build.h"

namespace velmox::selfplay {
namespace {

// Under the sanitizers a game takes some twenty times as long; the run keeps its checks.
constexpr int64_t manyGames = slowBuild ? 40 : 200;

// What one run handed to its callbacks, in the order it came, together with what runGames
// returned.
struct Played {
  std::vector<GameRecord> records;
  std::vector<std::string> differences;
  RunOutcome outcome;
};

// Takes the setup by value because it installs its own callbacks. They hold references to r and
// control, so they may be called only until runGames returns. An interruptAfter of 0 means no
// interrupt.
Played run(RunSetup setup, int interruptAfter = 0) {
  Played r;
  RunControl control;
  // Nothing is locked here, so even with several jobs the runner has to make these calls one at a
  // time. The record is stored before the count is compared, so interruptAfter = 5 raises the
  // interrupt during the fifth call.
  setup.record = [&](const GameRecord& g) {
    r.records.push_back(g);
    if (interruptAfter > 0 && static_cast<int>(r.records.size()) == interruptAfter)
      control.interrupts = 1;
  };
  setup.difference = [&](const std::string& d) { r.differences.push_back(d); };
  r.outcome = runGames(setup, control);
  return r;
}

// The seed is fixed, so two setups with the same number of games differ in jobs alone. Replays
// pass 0 games and take their games from setup.replay.
RunSetup lowLevels(int64_t games, int jobs) {
  RunSetup setup;
  setup.options.games = games;
  setup.options.levels = {{0, 1, 1}, {0, 3, 3}};  // each side 1 to 3, drawn per game
  setup.options.seed = 27;
  setup.options.jobs = jobs;
  setup.checks.sampleEvery = 10;
  return setup;
}

// The records without the times measured, which are the only thing a run may vary in.
std::vector<std::string> timeless(std::vector<GameRecord> records) {
  // The argument is a copy, so clearing thinkMs leaves the caller's records as they were.
  // Comparing the JSON lines then covers the other recorded fields at once and gives a readable
  // failure.
  std::vector<std::string> out;
  for (GameRecord& r : records) {
    for (MoveEntry& m : r.moves) m.thinkMs = 0;
    out.push_back(toJson(r));
  }
  return out;
}

// Joins the faults found in games and those of the run as a whole into one text for failure
// messages.
std::string faultsOf(const Played& r) {
  std::string text;
  for (const GameRecord& g : r.records)
    for (const std::string& f : g.faults)
      text += "game " + std::to_string(g.game) + ": " + f + "\n";
  for (const std::string& f : r.outcome.facts.faults) text += "run: " + f + "\n";
  return text;
}

TEST(SelfPlayRun, ManyLowLevelGamesAreFaultFreeTheSameOnAnyJobsAndReplayAlike) {
  // The run on one job is the reference; the run on four jobs and the replay on three must both
  // reproduce it.
  const Played one = run(lowLevels(manyGames, 1));
  ASSERT_EQ(one.records.size(), size_t(manyGames));
  EXPECT_EQ(one.outcome.summary->faults(), 0) << faultsOf(one);
  EXPECT_TRUE(one.outcome.facts.faults.empty()) << faultsOf(one);
  int sampled = 0, sizes = 0;
  // Indexed directly by rows and columns, so the bounds 7 and 9 leave room for the largest board,
  // 6 by 8.
  bool seen[7][9] = {};
  for (const GameRecord& g : one.records) {
    sampled += g.sampled;
    EXPECT_FALSE(g.moves.empty());
    EXPECT_NE(g.winner, 0);
    if (!seen[g.rows][g.cols]) ++sizes;
    seen[g.rows][g.cols] = true;
  }
  EXPECT_GT(sampled, manyGames / 2) << "the differential check ran on a share of the moves";
  // Forty games, as played in a slow build, may well miss one of the fifteen sizes, so the count
  // is held to the full 200.
  if (!slowBuild) {
    EXPECT_EQ(sizes, 15) << "random sizes reach all fifteen";
  }
  // Records must arrive in order of game number. Comparing the four-job run with this one extends
  // that to games that finish out of turn.
  for (size_t i = 0; i < one.records.size(); ++i) EXPECT_EQ(one.records[i].game, int64_t(i) + 1);

  const Played four = run(lowLevels(manyGames, 4));
  EXPECT_EQ(timeless(four.records), timeless(one.records));

  RunSetup again = lowLevels(0, 3);
  again.replay = one.records;
  const Played replayed = run(again);
  // front() on an empty vector would be undefined, but gtest evaluates the streamed part only when
  // the expectation fails, and then the vector has an element.
  EXPECT_TRUE(replayed.differences.empty()) << replayed.differences.front();
  EXPECT_EQ(replayed.outcome.facts.replayDifferences, 0);
  EXPECT_EQ(timeless(replayed.records), timeless(one.records));
}

TEST(SelfPlayRun, ReplayNamesTheFirstMoveThatDiffers) {
  Played first = run(lowLevels(3, 1));
  ASSERT_EQ(first.records.size(), 3u);
  std::vector<GameRecord> edited = first.records;
  ASSERT_GE(edited[1].moves.size(), 4u);
  // Indexes start at 0, so this edits move 4 of game 2. Elements 1 and 2 are the first two edges,
  // which even the shortest chain has. The set of edges stays the same and only their order
  // changes, and that must count as a difference.
  std::swap(edited[1].moves[3].chain[1], edited[1].moves[3].chain[2]);
  RunSetup again = lowLevels(0, 2);
  again.replay = edited;
  const Played replayed = run(again);
  ASSERT_EQ(replayed.differences.size(), 1u);
  EXPECT_EQ(replayed.differences[0].rfind("game 2: move 4 recorded ", 0), 0u)
      << replayed.differences[0];
  EXPECT_EQ(replayed.outcome.facts.replayDifferences, 1);
}

TEST(SelfPlayRun, AFaultPutInOnPurposeShowsInItsGameAndTheSummary) {
  struct Case {
    InjectedFault fault;
    const char* kind;
  } cases[] = {
      {InjectedFault::illegalMove, "chain: move 2"},
      {InjectedFault::savedGameField, "saved-game: move 3"},
  };
  for (const Case& c : cases) {
    RunSetup setup = lowLevels(4, 2);
    setup.options.rows = 6;
    setup.options.cols = 8;  // room for a second edge away from the chain
    setup.checks.inject = c.fault;
    setup.checks.injectGame = 3;
    // The move injected here has to agree with the move number in the case's kind text, 2 for the
    // chain fault and 3 for the saved game.
    setup.checks.injectMove = c.fault == InjectedFault::illegalMove ? 2 : 3;
    const Played r = run(setup);
    ASSERT_EQ(r.records.size(), 4u);
    for (const GameRecord& g : r.records) {
      // The other three games share the run, and partly the jobs, with game 3 and must stay free
      // of its fault.
      if (g.game != 3) {
        EXPECT_TRUE(g.faults.empty()) << c.kind << "\n" << faultsOf(r);
        continue;
      }
      ASSERT_FALSE(g.faults.empty()) << c.kind;
      EXPECT_EQ(g.faults[0].rfind(c.kind, 0), 0u) << g.faults[0];
    }
    // At least one and not exactly one, since a single injected fault may lead to others in the
    // same game.
    EXPECT_GE(r.outcome.summary->faults(), 1);
    const std::string table = r.outcome.summary->table(r.outcome.facts, false);
    // Cuts "chain: move 2" down to "chain", because the table is searched for the kind and not for
    // the move.
    EXPECT_NE(table.find(std::string(c.kind).substr(0, std::string(c.kind).find(':'))),
              std::string::npos)
        << table;
  }
}

TEST(SelfPlayRun, AFirstInterruptFinishesTheGamesUnderWayAndStopsThere) {
  // The interrupt comes with the fifth of 50 records. Games already started may still add to the
  // five, but the run must end well before its full count.
  const Played r = run(lowLevels(50, 3), 5);
  EXPECT_GE(r.records.size(), 5u);
  EXPECT_LT(r.records.size(), 50u);
  // The numbers run from 1 without a gap, so a game under way on one of the three jobs may not be
  // dropped while a later one is kept.
  for (size_t i = 0; i < r.records.size(); ++i) EXPECT_EQ(r.records[i].game, int64_t(i) + 1);
  EXPECT_TRUE(r.outcome.facts.interrupted);
  EXPECT_EQ(r.outcome.summary->games(), int64_t(r.records.size()));
  EXPECT_EQ(r.outcome.summary->faults(), 0) << faultsOf(r);
  EXPECT_NE(r.outcome.summary->table(r.outcome.facts, false).find("cut short"), std::string::npos);
}

TEST(SelfPlayRun, GamesOfOneSeedAreTheSameWhicheverRunPlaysThem) {
  // Two machines splitting the game numbers of one seed write what one machine would.
  RunSetup whole = lowLevels(6, 2), head = lowLevels(3, 1), tail = lowLevels(3, 1);
  // With from = 4 and three games the tail plays numbers 4 to 6 and the head 1 to 3, so the joined
  // records line up with the six of the whole run.
  tail.options.from = 4;
  std::vector<GameRecord> joined = run(head).records;
  for (const GameRecord& g : run(tail).records) joined.push_back(g);
  EXPECT_EQ(timeless(joined), timeless(run(whole).records));
}

}  // namespace
}  // namespace velmox::selfplay
