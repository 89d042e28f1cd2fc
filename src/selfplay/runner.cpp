/*
 * Plays a run of games on several worker threads and hands the results on in game order. Workers
 * claim indices from an atomic counter, make the deal for each, play it and leave the record in a
 * map. The calling thread takes records from that map by rising index and feeds the summary, the
 * record callback and the replay comparison, so none of these needs a lock. One mutex guards the
 * map and the count of running workers. Open descriptors, threads and scratch entries are counted
 * around the run, and a mismatch becomes a fault in the outcome.
 */
#include "selfplay/runner.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "selfplay/report/resources.h"
#include "util/random.h"

namespace velmox::selfplay {
namespace {

using Clock = std::chrono::steady_clock;

// One step of the SplitMix64 generator. The addition, each shift-xor and each multiplication by an
// odd constant can be undone modulo 2^64, so different inputs give different outputs.
uint64_t mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Element 0 holds the count and the edges follow from 1: {3, 5, 9, 12} gives "5,9,12", and a count
// of 0 gives an empty string.
std::string edges(const MoveRecord& chain) {
  std::string t;
  for (int k = 1; k <= chain[0]; ++k) t += (k > 1 ? "," : "") + std::to_string(chain[k]);
  return t;
}

void showProgress(std::FILE* out, bool bar, int64_t done, int64_t total, double seconds,
                  bool last) {
  // Both divisions are guarded: before the first game is done the rate is 0, and the time left
  // then shows as 0 rather than infinity.
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0;
  if (bar) {
    constexpr int width = 30;
    // Multiplying before dividing keeps the fraction: 45 of 120 games gives 30 * 45 / 120 = 11
    // marks and 19 blanks. An empty run shows a full bar.
    const int filled = total > 0 ? static_cast<int>(width * done / total) : width;
    std::fprintf(out, "\r[%.*s%*s] %lld/%lld games  %.1f games/s  %.0f s left ", filled,
                 "##############################", width - filled, "", static_cast<long long>(done),
                 static_cast<long long>(total), rate, left);
    if (last) std::fputs("\n", out);
  } else {
    std::fprintf(out, "velmox-selfplay: %lld of %lld games, %.1f games/s, about %.0f s left\n",
                 static_cast<long long>(done), static_cast<long long>(total), rate, left);
  }
  std::fflush(out);
}

}  // namespace

std::filesystem::path defaultScratchParent() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] != '\0')
    return std::filesystem::temp_directory_path();
  // Creating a folder inside another needs both write and search permission on it.
  if (::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

GameDeal dealFor(const Options& o, int64_t game) {
  GameDeal deal;
  deal.game = game;
  // The run's seed is mixed before the number goes in. With a plain xor, seed 1 with game 2 and
  // seed 2 with game 1 would both come to mix(3) and play the same game.
  deal.seed = mix(mix(o.seed) ^ static_cast<uint64_t>(game));
  // The size and levels from a stream of their own, so that the game's draws start at 0.
  Random r;
  seedRandom(r, mix(deal.seed ^ 0x5e1f5e1f5e1f5e1full));
  // A row count of 0 asks for a drawn size, whatever cols says. The size is drawn before the
  // levels, so changing the order of the draws would change the deals that existing seeds stand
  // for.
  if (o.rows == 0) {
    // k runs over 0..14, one value for each size of 4..6 rows by 4..8 columns: k = 13 gives 4 + 2
    // = 6 rows and 4 + 3 = 7 columns.
    const int k = randomUpTo(r, 15) - 1;
    deal.rows = 4 + k / 5;
    deal.cols = 4 + k % 5;
  } else {
    deal.rows = o.rows;
    deal.cols = o.cols;
  }
  // Both ends of the range can come up: lo 2 and hi 4 draw from three values and add 0..2 to lo.
  for (int side = 1; side <= 2; ++side)
    deal.level[side] =
        o.levels.lo[side] + randomUpTo(r, o.levels.hi[side] - o.levels.lo[side] + 1) - 1;
  return deal;
}

// Copies the recorded seed, size and levels instead of deriving them, so a replay does not depend
// on the seed or ranges in the current options.
GameDeal dealOf(const GameRecord& r) {
  GameDeal deal;
  deal.game = r.game;
  deal.seed = r.seed;
  deal.rows = r.rows;
  deal.cols = r.cols;
  deal.level[1] = r.level[1];
  deal.level[2] = r.level[2];
  return deal;
}

std::vector<std::string> replayDifferences(const GameRecord& recorded, const GameRecord& played) {
  std::vector<std::string> out;
  const std::string game = "game " + std::to_string(recorded.game) + ": ";
  if (recorded.firstSide != played.firstSide)
    out.push_back(game + "first mover recorded " + std::to_string(recorded.firstSide) +
                  ", played " + std::to_string(played.firstSide));
  // Going up to the longer list makes a game that stopped early, or ran on, show as a move against
  // "nothing".
  const size_t n = std::max(recorded.moves.size(), played.moves.size());
  for (size_t i = 0; i < n; ++i) {
    const bool hasRecorded = i < recorded.moves.size(), hasPlayed = i < played.moves.size();
    const std::string a = hasRecorded ? edges(recorded.moves[i].chain) : "nothing";
    const std::string b = hasPlayed ? edges(played.moves[i].chain) : "nothing";
    // The side and the evals count too but are not printed, so a reported line can show equal
    // edges and scores.
    const bool same = hasRecorded && hasPlayed && a == b &&
                      recorded.moves[i].side == played.moves[i].side &&
                      recorded.moves[i].score == played.moves[i].score &&
                      recorded.moves[i].evals == played.moves[i].evals;
    if (!same) {
      out.push_back(game + "move " + std::to_string(i + 1) + " recorded " + a + " (score " +
                    (hasRecorded ? std::to_string(recorded.moves[i].score) : "-") + "), played " +
                    b + " (score " + (hasPlayed ? std::to_string(played.moves[i].score) : "-") +
                    ")");
      break;  // after the first difference the games part ways
    }
  }
  // The result is compared only when nothing else differed, since after a different move another
  // result is just a consequence.
  if (out.empty() && (recorded.winner != played.winner || recorded.rounds != played.rounds))
    out.push_back(game + "result recorded " + std::to_string(recorded.winner) + " in " +
                  std::to_string(recorded.rounds) + " rounds, played " +
                  std::to_string(played.winner) + " in " + std::to_string(played.rounds));
  return out;
}

RunOutcome runGames(const RunSetup& setup, RunControl& control) {
  RunOutcome outcome;
  RunFacts& facts = outcome.facts;
  const Options& o = setup.options;
  const bool replaying = !setup.replay.empty();
  const int64_t total = replaying ? static_cast<int64_t>(setup.replay.size()) : o.games;
  facts.asked = total;
  facts.jobs = o.jobs;
  // Taken before the scratch folder and the threads exist, as the baseline for the counts after
  // the join.
  facts.fdsBefore = openDescriptors();
  facts.threadsBefore = threadCount();
  const Clock::time_point start = Clock::now();

  std::string pattern = (setup.scratchParent / "velmox-selfplay-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so root can be built from pattern only
  // afterwards.
  if (!::mkdtemp(pattern.data())) {
    facts.faults.push_back("no scratch folder in " + setup.scratchParent.string());
    return outcome;
  }
  const std::filesystem::path root = pattern;

  std::mutex mutex;
  std::condition_variable finished;
  std::map<int64_t, GameRecord> done;  // by index, until the collector takes them in order
  std::atomic<int64_t> next{0};
  int running = o.jobs;
  auto work = [&] {
    for (;;) {
      // Checked before an index is claimed, so a claimed game is still played and the indices
      // handed out have no gaps. The collector relies on that to empty the map.
      if (control.interrupts.load() >= 1) break;
      const int64_t i = next.fetch_add(1);
      if (i >= total) break;
      const GameDeal deal = replaying ? dealOf(setup.replay[i]) : dealFor(o, o.from + i);
      GameRecord r;
      try {
        // An exception leaving a thread's function would end the process. Caught here, it becomes
        // a record with a fault, and the index still gets its entry in the map.
        r = playGame(deal, setup.checks, root, setup.build);
      } catch (const std::exception& e) {
        r = GameRecord{};
        r.game = deal.game;
        r.seed = deal.seed;
        r.faults.push_back(std::string("end: the runner failed on the game: ") + e.what());
      }
      std::lock_guard lock(mutex);
      done.emplace(i, std::move(r));
      finished.notify_one();
    }
    std::lock_guard lock(mutex);
    // Lowered under the same mutex after the worker's last record went in, so a collector that
    // sees 0 also sees every record.
    --running;
    finished.notify_one();
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < o.jobs; ++j) threads.emplace_back(work);

  int64_t taken = 0;
  Clock::time_point shown = start;
  const auto every = setup.progressBar ? std::chrono::milliseconds(250) : std::chrono::seconds(5);
  for (;;) {
    std::unique_lock lock(mutex);
    // No predicate is needed, as each wake looks at the map afresh. The timeout also lets
    // interrupts and the progress display be noticed while long games run.
    finished.wait_for(lock, std::chrono::milliseconds(100));
    bool over = running == 0;
    std::vector<GameRecord> ready;
    // Stops at the first gap: with 0, 1 and 3 present it takes 0 and 1, and 3 waits until 2
    // arrives.
    for (auto it = done.find(taken); it != done.end(); it = done.find(taken)) {
      ready.push_back(std::move(it->second));
      done.erase(it);
      ++taken;
    }
    over = over && done.empty();
    // The callbacks run without the lock, so a slow record write does not hold up the workers.
    lock.unlock();
    for (GameRecord& r : ready) {
      if (replaying) {
        // Read before add, the summary's count is the index of r, because records are added one at
        // a time in index order.
        const GameRecord& recorded = setup.replay[outcome.summary->games()];
        const auto differences = replayDifferences(recorded, r);
        if (!differences.empty()) ++facts.replayDifferences;
        if (setup.difference)
          for (const std::string& d : differences) setup.difference(d);
      }
      outcome.summary->add(r);
      if (setup.record) setup.record(r);
      if (outcome.summary->games() == 100) facts.rssAfter100 = residentBytes();
      if (outcome.summary->games() == 10'000) facts.rssAfter10000 = residentBytes();
    }
    facts.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (control.interrupts.load() >= 2 && setup.stopNow) {
      facts.interrupted = facts.stoppedAtOnce = true;
      // The games under way are left where they stand; their folders go with the process.
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
      facts.rssAtEnd = residentBytes();
      setup.stopNow(*outcome.summary, facts);
    }
    if (setup.progress && (over || Clock::now() - shown >= every)) {
      showProgress(setup.progress, setup.progressBar, taken, total, facts.seconds, over);
      shown = Clock::now();
    }
    if (over) break;
  }
  for (std::thread& t : threads) t.join();

  // An interrupt that came too late to cost a game does not mark the run as interrupted.
  facts.interrupted = control.interrupts.load() >= 1 && outcome.summary->games() < total;
  facts.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Counted after the join, when no game can still be using its folder, and before remove_all
  // clears the evidence.
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(root, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++facts.scratchLeft;
  std::filesystem::remove_all(root, error);
  facts.fdsAfter = openDescriptors();
  facts.threadsAfter = threadCount();
  facts.rssAtEnd = residentBytes();
  if (facts.scratchLeft > 0)
    facts.faults.push_back(std::to_string(facts.scratchLeft) + " scratch files left behind");
  if (facts.fdsAfter != facts.fdsBefore) facts.faults.push_back("file descriptors left open");
  if (facts.threadsAfter != facts.threadsBefore) facts.faults.push_back("threads left running");
  constexpr int64_t mib = 1 << 20;
  // The later sample stays 0 in runs of fewer than 10,000 games, which skips the check.
  if (facts.rssAfter10000 > 0 && facts.rssAfter10000 - facts.rssAfter100 > mib)
    facts.faults.push_back("resident memory grew by more than 1 MiB from game 100 to 10,000");
  return outcome;
}

}  // namespace velmox::selfplay
