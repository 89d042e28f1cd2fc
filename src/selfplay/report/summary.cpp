/*
 * Gathers game records into counters and histograms and prints them as a text table.
 * Summary::add() takes one record at a time and feeds each move's time into several Spread
 * histograms: by level, by board size and by move number. Summary::table() only reads, so it can
 * be called at any point, even before the first game. Percentiles of times are estimates from the
 * buckets, while those of game lengths are exact.
 */
#include "selfplay/report/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmox::selfplay {
namespace {

// Bucket 0 holds values up to lowest; bucket b above it reaches from lowest * ratio^(b-1) to
// lowest * ratio^b.
constexpr double lowest = 1e-4, ratio = 1.02;

// Cuts its result at 255 characters; table() therefore joins the full fault texts with + instead.
std::string format(const char* fmt, auto... args) {
  char text[256];
  std::snprintf(text, sizeof text, fmt, args...);
  return text;
}

// Milliseconds as they read best: 0.123 ms, 12.3 ms, 1,234 ms as 1.23 s.
std::string duration(double ms) {
  // Tested from the largest unit down, so the order of these lines matters.
  if (ms >= 60'000) return format("%.1f min", ms / 60'000);
  if (ms >= 1'000) return format("%.2f s", ms / 1'000);
  if (ms >= 10) return format("%.1f ms", ms);
  return format("%.3f ms", ms);
}

// The zero case lets the table be printed for a run without games.
double percent(int64_t part, int64_t whole) {
  return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

std::string spreadRow(const char* label, const Spread& s) {
  return format("  %-8s %8llu %12s %12s %12s\n", label, static_cast<unsigned long long>(s.count()),
                duration(s.percentile(0.5)).c_str(), duration(s.percentile(0.95)).c_str(),
                duration(s.largest()).c_str());
}

}  // namespace

void Spread::add(double v) {
  ++count_;
  largest_ = std::max(largest_, v);
  int b = 0;
  // A value of 1 is 10,000 times lowest: log(10,000) / log(1.02) is about 465.1, which puts it in
  // bucket 466.
  if (v > lowest) b = static_cast<int>(std::log(v / lowest) / std::log(ratio)) + 1;
  // The last bucket also takes whatever lies beyond the scale.
  bucket_[std::min(b, buckets - 1)] += 1;
}

// Walks the buckets until the running count reaches the rank. Of 10 values, q = 0.95 asks for the
// 10th and q = 0 for the first.
double Spread::percentile(double q) const {
  if (count_ == 0) return 0;
  // The nearest rank: the ceil(q n)-th value, at least the first.
  const uint64_t rank = std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(q * count_)));
  uint64_t seen = 0;
  for (int b = 0; b < buckets; ++b) {
    seen += bucket_[b];
    if (seen >= rank) {
      // Bucket 0 has no lower edge to take a middle from. The cap makes a column of zeros read 0
      // and not lowest.
      if (b == 0) return std::min(lowest, largest_);
      const double middle = lowest * std::pow(ratio, b - 0.5);
      // The middle can lie above every value seen: a single 1 would read as about 1.008. The cap
      // keeps a percentile from exceeding the largest value.
      return std::min(middle, largest_);
    }
  }
  return largest_;
}

// The record's fields index the tables directly, so winner must be 0 to 2, a move's side 1 or 2,
// levels at most 9, rows at most 6 and cols at most 8, none of them negative.
void Summary::add(const GameRecord& r) {
  ++games_;
  ++wins_[r.winner];
  // With firstSide 1 or 2, a game without a winner (0) never counts here.
  if (r.winner == r.firstSide) ++firstMoverWins_;
  const int n = static_cast<int>(r.moves.size());
  // The last slot gathers games of that length or longer.
  ++lengths_[std::min(n, moveSlots - 1)];
  moves_ += n;
  sampled_ += r.sampled;
  for (int side = 1; side <= 2; ++side) ++gamesAtLevel_[r.level[side]];
  double gameMs = 0;
  for (int i = 0; i < n; ++i) {
    const MoveEntry& m = r.moves[i];
    const int level = r.level[m.side];
    byLevel_[level].add(m.thinkMs);
    evalsByLevel_[level].add(static_cast<double>(m.evals));
    bySize_[r.rows][r.cols].add(m.thinkMs);
    // Moves are numbered from 1, so slot 0 stays empty and table() starts its loop at 1.
    byMove_[std::min(i + 1, moveSlots - 1)].add(m.thinkMs);
    gameMs += m.thinkMs;
    // Strictly greater, so of equal times the one added first is kept.
    if (m.thinkMs > slowestMove_.ms)
      slowestMove_ = {m.thinkMs, r.game, i + 1, level, r.rows, r.cols};
  }
  perGame_.add(gameMs);
  // Shares the struct with the slowest move: here the move field holds the number of moves, and
  // the level is side 1's.
  if (gameMs > slowestGame_.ms) slowestGame_ = {gameMs, r.game, n, r.level[1], r.rows, r.cols};
  if (!r.faults.empty()) ++faultyGames_;
  for (const std::string& fault : r.faults) {
    ++faults_;
    const std::string kind(faultKind(fault));
    // A linear search keeps the kinds in the order they first appeared, which is the order table()
    // prints.
    auto it = std::find_if(kinds_.begin(), kinds_.end(), [&](auto& k) { return k.first == kind; });
    if (it == kinds_.end())
      kinds_.emplace_back(kind, 1);
    else
      ++it->second;
    // Later faults are still counted above, but their texts are not kept.
    if (firstFaults_.size() < 10)
      firstFaults_.push_back("game " + std::to_string(r.game) + ": " + fault);
  }
}

std::string Summary::table(const RunFacts& f, bool byMove) const {
  std::string t;
  t += format("games %lld of %lld in %.1f s on %d jobs (%.2f games/s)%s\n",
              static_cast<long long>(games_), static_cast<long long>(f.asked), f.seconds, f.jobs,
              f.seconds > 0 ? static_cast<double>(games_) / f.seconds : 0.0,
              f.interrupted ? ", cut short by Ctrl-C" : "");
  t += format("wins          WHITE %lld (%.1f %%)  BLACK %lld (%.1f %%)  no winner %lld\n",
              static_cast<long long>(wins_[1]), percent(wins_[1], games_),
              static_cast<long long>(wins_[2]), percent(wins_[2], games_),
              static_cast<long long>(wins_[0]));
  t += format("first mover   won %lld of %lld (%.1f %%)\n", static_cast<long long>(firstMoverWins_),
              static_cast<long long>(games_), percent(firstMoverWins_, games_));
  // Game length percentiles, exact: the lengths are counted one by one.
  auto lengthAt = [&](double q) {
    // Three games of 10, 12 and 20 moves at q = 0.5 give rank ceil(1.5) = 2, so 12. The floor of 1
    // makes q = 0 the shortest game.
    const int64_t rank = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(q * games_)));
    int64_t seen = 0;
    for (int n = 0; n < moveSlots; ++n)
      if ((seen += static_cast<int64_t>(lengths_[n])) >= rank) return n;
    return moveSlots - 1;
  };
  int longest = 0;
  for (int n = 0; n < moveSlots; ++n)
    if (lengths_[n] > 0) longest = n;
  if (games_ > 0)
    t += format("moves a game  min %d  p5 %d  median %d  p95 %d  max %d  (%lld moves)\n",
                lengthAt(0), lengthAt(0.05), lengthAt(0.5), lengthAt(0.95), longest,
                static_cast<long long>(moves_));

  t += "thinking time per move (real time of the computer's turn)\n";
  t += format("  %-8s %8s %12s %12s %12s %14s\n", "level", "moves", "median", "p95", "largest",
              "evals median");
  for (int level = 1; level <= 9; ++level) {
    if (byLevel_[level].count() == 0) continue;
    std::string row = spreadRow(std::to_string(level).c_str(), byLevel_[level]);
    // Takes off the row's line end so that the evaluation column can follow on the same line.
    row.pop_back();
    t += row + format(" %14.0f\n", evalsByLevel_[level].percentile(0.5));
  }
  t += format("  %-8s %8s %12s %12s %12s\n", "board", "moves", "median", "p95", "largest");
  for (int rows = 4; rows <= 6; ++rows)
    for (int cols = 4; cols <= 8; ++cols)
      if (bySize_[rows][cols].count() > 0)
        t += spreadRow(format("%dx%d", rows, cols).c_str(), bySize_[rows][cols]);
  if (byMove) {
    t += format("  %-8s %8s %12s %12s %12s\n", "move", "games", "median", "p95", "largest");
    for (int i = 1; i < moveSlots; ++i)
      if (byMove_[i].count() > 0) t += spreadRow(std::to_string(i).c_str(), byMove_[i]);
  }
  // Without games the slowest entries hold only their defaults, so both lines are left out.
  if (games_ > 0) {
    t += format("a whole game  median %s  p95 %s  largest %s (game %lld)\n",
                duration(perGame_.percentile(0.5)).c_str(),
                duration(perGame_.percentile(0.95)).c_str(), duration(perGame_.largest()).c_str(),
                static_cast<long long>(slowestGame_.game));
    t += format("slowest move  %s: game %lld move %d, level %d, %dx%d\n",
                duration(slowestMove_.ms).c_str(), static_cast<long long>(slowestMove_.game),
                slowestMove_.move, slowestMove_.level, slowestMove_.rows, slowestMove_.cols);
  }
  t += format("checked       %lld moves against the search as written\n",
              static_cast<long long>(sampled_));
  if (f.replayDifferences > 0)
    t += format("replay        %lld games differ from their records\n",
                static_cast<long long>(f.replayDifferences));
  if (f.stoppedAtOnce)
    t += "resources     not counted: the games under way were left where they stood\n";
  else
    t += format(
        "resources     file descriptors %d -> %d, threads %d -> %d, scratch files left %lld\n",
        f.fdsBefore, f.fdsAfter, f.threadsBefore, f.threadsAfter,
        static_cast<long long>(f.scratchLeft));
  auto mib = [](int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
  t += "resident      ";
  if (f.rssAfter100 > 0) t += format("after game 100 %.2f MiB, ", mib(f.rssAfter100));
  if (f.rssAfter10000 > 0) t += format("after game 10,000 %.2f MiB, ", mib(f.rssAfter10000));
  t += format("at the end %.2f MiB\n", mib(f.rssAtEnd));
  // Left without a line end, because the kinds and the count of the run's own faults are appended
  // to this line.
  t += format("faults        %lld in %lld games", static_cast<long long>(faults_),
              static_cast<long long>(faultyGames_));
  for (const auto& [kind, count] : kinds_)
    t += format("  %s %lld", kind.c_str(), static_cast<long long>(count));
  if (!f.faults.empty()) t += format(", %zu of the run", f.faults.size());
  t += "\n";
  // These texts already begin with their game number, while the run's own faults get "run: " in
  // its place.
  for (const std::string& fault : firstFaults_) t += "  " + fault + "\n";
  for (const std::string& fault : f.faults) t += "  run: " + fault + "\n";
  return t;
}

}  // namespace velmox::selfplay
