// The computer's search on fixed positions, levels 1 to 9: nodes, leaves, chain searches,
// the move, its score and the generator's counter afterwards (the search's key alone), and
// one signature over all cases run, so that a change that alters any result shows at once.
// Then whole games, computer against computer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "ai/search/search.h"
#include "ai/search/search_helpers.h"
#include "engine/chains.h"
#include "engine/moves.h"
#include "reference/literal_search.h"
#include "support/headless_platform.h"
#include "support/positions/search_positions.h"

namespace velmox {
namespace {

struct Position {
  const char* board;
  const char* name;
  int rows, cols, plies;
};

const Position positions[] = {
    {"6x8", "opening", 6, 8, 0},
    {"6x8", "ply6", 6, 8, 6},
    {"6x8", "ply15", 6, 8, 15},
    {"4x4", "opening", 4, 4, 0},
};
constexpr uint64_t setups[] = {1, 2, 3};

// The deepest iteration run while the search is slow (levels 6 to 9 on the 6 x 8 opening
// and after 6 plies take minutes each at their own depth), so that a bench run takes
// minutes; 0 is the level's own depth. Capped cases carry "/depthN" in their name.
// VELMOX_BENCH_FULL=1 runs every level at its own depth.
int depthCap(const Position& pos, int level) {
  if (pos.rows * pos.cols < 30 || pos.plies >= 15 || level <= 5) return 0;
  if (const char* full = std::getenv("VELMOX_BENCH_FULL"); full && full[0] == '1') return 0;
  return 8;
}

uint64_t signature = 0xcbf29ce484222325ull;
void mix(uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    signature ^= (v >> (8 * i)) & 0xff;
    signature *= 0x100000001b3ull;
  }
}

// What a case found, so that its run with helper threads can be held to the same.
using Found = std::tuple<uint64_t, uint64_t, uint64_t, uint64_t, std::string, int>;
std::map<std::string, Found> found;

void runSearchCase(benchmark::State& state, const Position& pos, uint64_t setup, int level, int cap,
                   bool literal, int threads = 1, const std::string& key = {}) {
  std::unique_ptr<SearchHelpers> helpers;
  if (threads > 1) helpers = std::make_unique<SearchHelpers>(threads);
  auto start = makeSearchPosition(pos.rows, pos.cols, setup, pos.plies, setup * 1000 + 7);
  auto m = std::make_unique<Model>();
  auto st = std::make_unique<SearchState>();
  Settings settings;
  settings.level = static_cast<int16_t>(level);
  settings.soundOn = 0;
  Random rng;
  SearchDisplay display;
  for (auto _ : state) {
    state.PauseTiming();
    *m = *start;
    *st = SearchState{};
    st->depthCap = static_cast<int16_t>(cap);
    seedRandom(rng, setup);
    testing::HeadlessPlatform hp;
    state.ResumeTiming();
    GameContext g{hp.p, settings, *m, rng};
    Search s{g, *st, display, helpers.get()};
    if (literal)
      runSearchLiteral(s);
    else
      RunSearch(s);
  }
  const std::string move = moveText(*m, m->pendingMove.data(), true);
  uint64_t moveHash = 0;
  for (char c : move) moveHash = moveHash * 131 + static_cast<unsigned char>(c);
  state.counters["nodes"] = static_cast<double>(st->nodes);
  state.counters["leaves"] = static_cast<double>(st->leaves);
  state.counters["chainSearches"] = static_cast<double>(st->chainSearches);
  state.counters["score"] = st->chosenScore;
  state.counters["draws"] = static_cast<double>(rng.counter);
  state.SetLabel(move.empty() ? "-" : move);
  const Found result{st->nodes, st->leaves, st->chainSearches, rng.counter, move, st->chosenScore};
  if (helpers) {
    // Helpers must leave every figure as the search alone gives it.
    const auto alone = found.find(key);
    state.counters["sameAsAlone"] = alone != found.end() && alone->second == result ? 1 : 0;
    state.counters["taken"] = static_cast<double>(helpers->taken);
    state.counters["missed"] = static_cast<double>(helpers->missed);
    state.counters["searchedAhead"] = static_cast<double>(helpers->searchedAhead);
    return;
  }
  if (!literal) found[key] = result;
  if (!literal) {
    for (uint64_t v : {st->nodes, st->leaves, st->chainSearches, rng.counter, moveHash,
                       static_cast<uint64_t>(st->chosenScore)})
      mix(v);
  }
}

// A whole game from the opening of a set-up, the computer playing both sides at one level:
// the thinking time of all its moves together (no pause between them). Its moves and their
// count are the same on any number of threads.
void playGame(benchmark::State& state, int rows, int cols, uint64_t setup, int level, int threads) {
  std::unique_ptr<SearchHelpers> helpers;
  if (threads > 1) helpers = std::make_unique<SearchHelpers>(threads);
  auto m = std::make_unique<Model>();
  auto st = std::make_unique<SearchState>();
  auto start = makeSearchPosition(rows, cols, setup, 0, setup * 1000 + 7);
  Settings settings;
  settings.level = static_cast<int16_t>(level);
  settings.soundOn = 0;
  SearchDisplay display;
  int moves = 0;
  uint64_t game = 0xcbf29ce484222325ull;
  int64_t evals = 0;
  for (auto _ : state) {
    *m = *start;
    Random rng;
    seedRandom(rng, setup);
    moves = 0;
    evals = 0;
    for (;;) {
      loadPlies(*m, m->gameBoard);
      *st = SearchState{};
      testing::HeadlessPlatform hp;
      GameContext g{hp.p, settings, *m, rng};
      Search s{g, *st, display, helpers.get()};
      m->pendingMove[0] = 0;
      RunSearch(s);
      evals += st->evalCount;
      if (m->pendingMove[0] == 0) break;
      for (int k = 1; k <= m->pendingMove[0]; ++k)
        game = (game ^ static_cast<uint64_t>(m->pendingMove[k])) * 0x100000001b3ull;
      applyPendingMove(*m, m->gameBoard);
      m->sideToMove = static_cast<int16_t>(otherSide(m->sideToMove));
      ++moves;
    }
  }
  state.counters["moves"] = moves;
  state.counters["evals"] = static_cast<double>(evals);
  state.counters["game"] = static_cast<double>(game & 0xFFFFFFFFFFFFull);
}

void reportSignature(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(signature);
  char text[32];
  std::snprintf(text, sizeof text, "signature=%016llx", static_cast<unsigned long long>(signature));
  state.SetLabel(text);
  std::fprintf(stderr, "search %s\n", text);
}

const bool registered = [] {
  for (const Position& pos : positions)
    for (int level = 1; level <= 9; ++level)
      for (uint64_t setup : setups) {
        const int cap = depthCap(pos, level);
        std::string name = std::string("BM_Search/") + pos.board + "/" + pos.name + "/level" +
                           std::to_string(level);
        if (cap > 0) name += "/depth" + std::to_string(cap);
        name += "/setup" + std::to_string(setup);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&pos, setup, level, cap, name](benchmark::State& s) {
                                       runSearchCase(s, pos, setup, level, cap, false, 1, name);
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        // The same with helper threads, at the two levels the goals name.
        for (int threads : {2, 4, 8}) {
          if (pos.plies >= 15 || !(level == 9 || (level == 6 && threads <= 4))) continue;
          benchmark::RegisterBenchmark(
              (name + "/threads" + std::to_string(threads)).c_str(),
              [&pos, setup, level, cap, name, threads](benchmark::State& s) {
                runSearchCase(s, pos, setup, level, cap, false, threads, name);
              })
              ->Iterations(1)
              ->Unit(benchmark::kMillisecond)
              ->UseRealTime();
        }
        // The search as written, where it takes seconds rather than hours.
        if (level <= 5 || (cap > 0 && setup == setups[0]) ||
            (pos.rows * pos.cols < 30 && setup == setups[0]))
          benchmark::RegisterBenchmark((name + "/literal").c_str(),
                                       [&pos, setup, level, cap](benchmark::State& s) {
                                         runSearchCase(s, pos, setup, level, cap, true);
                                       })
              ->Iterations(1)
              ->Unit(benchmark::kMillisecond);
      }
  // A whole game at level 9 takes minutes on one thread: with the full runs only.
  const char* full = std::getenv("VELMOX_BENCH_FULL");
  for (int threads : {1, 4}) {
    if (full == nullptr || full[0] != '1') continue;
    benchmark::RegisterBenchmark(
        ("BM_Game/6x8/level9/setup1/threads" + std::to_string(threads)).c_str(),
        [threads](benchmark::State& s) { playGame(s, 6, 8, 1, 9, threads); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("BM_Search/signature", reportSignature)->Iterations(1);
  return true;
}();

}  // namespace
}  // namespace velmox
