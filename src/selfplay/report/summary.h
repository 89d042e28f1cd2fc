// What a run found, gathered game by game into fixed tables, so that a run of any length
// holds the same memory, and printed as one table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "selfplay/report/record.h"

namespace velmox::selfplay {

// Counts of positive values in buckets 2 % wide: percentiles to within 1 %, the largest
// value exact.
class Spread {
 public:
  void add(double v);
  uint64_t count() const { return count_; }
  double largest() const { return largest_; }
  // q in [0, 1]; the middle of the bucket that holds the q-th value; 0 when empty.
  double percentile(double q) const;

 private:
  static constexpr int buckets = 1400;  // 1e-4 up to about 1e8
  uint64_t count_ = 0;
  double largest_ = 0;
  uint32_t bucket_[buckets] = {};
};

struct RunFacts {
  double seconds = 0;
  int jobs = 1;
  int64_t asked = 0;  // games the run was to play
  bool interrupted = false;
  bool stoppedAtOnce = false;  // the resources were not counted again
  int64_t replayDifferences = 0;
  // Resources: at the start and the end, and the resident memory after games 100 and
  // 10,000 (0: not reached).
  int fdsBefore = 0, fdsAfter = 0, threadsBefore = 0, threadsAfter = 0;
  int64_t scratchLeft = 0;
  int64_t rssAfter100 = 0, rssAfter10000 = 0, rssAtEnd = 0;
  std::vector<std::string> faults;  // the run's own: resources left behind, memory grown
};

class Summary {
 public:
  static constexpr int moveSlots = 64;  // a game has at most 55 moves

  void add(const GameRecord& r);
  int64_t games() const { return games_; }
  int64_t faults() const { return faults_; }
  // The summary table; byMove adds the thinking time by move number.
  std::string table(const RunFacts& facts, bool byMove) const;

 private:
  int64_t games_ = 0, wins_[3] = {}, firstMoverWins_ = 0, faults_ = 0, faultyGames_ = 0;
  int64_t moves_ = 0, sampled_ = 0;
  uint64_t lengths_[moveSlots] = {};
  Spread byLevel_[10], evalsByLevel_[10], bySize_[7][9], byMove_[moveSlots], perGame_;
  int64_t gamesAtLevel_[10] = {};
  struct Slowest {
    double ms = 0;
    int64_t game = 0;
    int move = 0, level = 0, rows = 0, cols = 0;
  } slowestMove_, slowestGame_;
  // The kinds of faults with their counts, and the first few in full.
  std::vector<std::pair<std::string, int64_t>> kinds_;
  std::vector<std::string> firstFaults_;
};

}  // namespace velmox::selfplay
