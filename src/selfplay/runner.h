// A run of many games on J threads, each game its own Program: the records come back in
// game order whatever J is, into the summary, the record file and the replay comparison.
#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "selfplay/game/game.h"
#include "selfplay/options.h"
#include "selfplay/report/summary.h"

namespace velmox::selfplay {

// Where the games' scratch folders go: TMPDIR when set, else /dev/shm where it can be
// written, else /tmp. In memory, the flushes of the game's file writes cost nothing.
std::filesystem::path defaultScratchParent();

// Set from the signal thread: 1 finishes the games under way, 2 or more stops at once.
struct RunControl {
  std::atomic<int> interrupts{0};
};

struct RunSetup {
  Options options;
  CheckPlan checks;
  std::vector<GameRecord> replay;  // the games to play again; empty: new games
  std::filesystem::path scratchParent = defaultScratchParent();
  uint64_t build = 0;  // the search signature written into the records
  // Each game, in game order, and each difference a replay finds (one line).
  std::function<void(const GameRecord&)> record;
  std::function<void(const std::string&)> difference;
  // Called instead of returning when a second Ctrl-C comes: it must end the process.
  std::function<void(const Summary&, const RunFacts&)> stopNow;
  std::FILE* progress = nullptr;  // none: no progress shown
  bool progressBar = false;       // a bar redrawn in place, else a line every few seconds
};

struct RunOutcome {
  std::unique_ptr<Summary> summary = std::make_unique<Summary>();
  RunFacts facts;
};

// The deal of new game number game: its seed from the run's seed and the number alone.
GameDeal dealFor(const Options& o, int64_t game);
// The deal a record was played from.
GameDeal dealOf(const GameRecord& r);
// How played differs from recorded, one line each; none when the same.
std::vector<std::string> replayDifferences(const GameRecord& recorded, const GameRecord& played);

RunOutcome runGames(const RunSetup& setup, RunControl& control);

}  // namespace velmox::selfplay
