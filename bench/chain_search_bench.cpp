// The chain search, fast and literal, on the same fixed positions.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/chain_search/chain_parts.h"
#include "engine/chain_search/chain_search.h"
#include "support/positions/chain_positions.h"
#include "support/positions/literal_chains.h"

namespace velmox {
namespace {

constexpr int benchPly = 1;

struct Position {
  const char* name;
  int rows, cols;
  bool full;
  int usablePercent;
};

std::unique_ptr<Model> makePosition(const Position& pos) {
  auto m = makeBoard(pos.rows, pos.cols, 17, pos.full);
  Random gen;
  seedRandom(gen, 23);
  keepUsable(*m, benchPly, m->edgeCount * pos.usablePercent / 100, gen);
  return m;
}

template <void (*Search)(Model&, Random&, int)>
void runSearch(benchmark::State& state, const Position& pos, int width) {
  auto m = makePosition(pos);
  m->moveWidth = static_cast<int16_t>(width);
  Random rng;
  seedRandom(rng, 1);
  for (auto _ : state) {
    Search(*m, rng, benchPly);
    benchmark::DoNotOptimize(m->plyMoves[benchPly][0][0]);
  }
}

const bool registered = [] {
  static const Position positions[] = {
      {"full6x8", 6, 8, true, 100},
      {"full4x4", 4, 4, true, 100},
      {"usable60", 6, 8, false, 60},
      {"usable20", 6, 8, false, 20},
  };
  for (const Position& pos : positions) {
    for (int width : {6, 26, 46}) {
      const std::string name =
          std::string("BM_Chains/") + pos.name + "/w" + std::to_string(width) + "/";
      benchmark::RegisterBenchmark((name + "fast").c_str(), [&pos, width](benchmark::State& s) {
        runSearch<findChains>(s, pos, width);
      });
      benchmark::RegisterBenchmark((name + "literal").c_str(), [&pos, width](benchmark::State& s) {
        runSearch<findChainsLiteral>(s, pos, width);
      });
    }
    // The first chain alone, read off the draws, as a node sure to cut after it takes it.
    benchmark::RegisterBenchmark(
        (std::string("BM_FirstChain/") + pos.name).c_str(), [&pos](benchmark::State& s) {
          auto m = makePosition(pos);
          m->moveWidth = 1;
          Random rng;
          seedRandom(rng, 1);
          const edgebits::Bits usable = usableEdges(*m, benchPly, m->chainIndex);
          // Known to hold chains of five, as the search mostly knows.
          findFirstChainOn(*m, rng, benchPly, usable);
          const bool five = m->plyMoves[benchPly][1][0] == maxChainLength;
          for (auto _ : s) {
            findFirstChainOn(*m, rng, benchPly, usable, five);
            benchmark::DoNotOptimize(m->plyMoves[benchPly][1][1]);
          }
        });
  }
  return true;
}();

}  // namespace
}  // namespace velmox

namespace velmox {
namespace {

template <void (*Shuffle)(Random&, int16_t*, int)>
void BM_Shuffle(benchmark::State& state) {
  int16_t order[maxEdges + 1] = {};
  Random rng;
  seedRandom(rng, 1);
  for (auto _ : state) {
    Shuffle(rng, order, maxEdges);
    benchmark::DoNotOptimize(order);
  }
}
BENCHMARK(BM_Shuffle<shuffle>)->Name("BM_Shuffle/110/fast");
BENCHMARK(BM_Shuffle<shuffleLiteral>)->Name("BM_Shuffle/110/literal");

void BM_Draws(benchmark::State& state) {
  Random rng;
  seedRandom(rng, 1);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int i = 0; i < 2 * maxEdges; ++i) sum += static_cast<uint32_t>(randomUpTo(rng, maxEdges));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Draws)->Name("BM_Draws/220");

// A shuffle's draws alone, and with the edge it puts first read off them: what a node that
// needs only its first chain pays before the walk from that edge.
void BM_ShuffleDraws(benchmark::State& state) {
  alignas(32) uint8_t draws[shuffleDrawBytes];
  Random rng;
  seedRandom(rng, 1);
  for (auto _ : state) {
    shuffleDraws(rng, maxEdges, draws);
    benchmark::DoNotOptimize(draws);
  }
}
BENCHMARK(BM_ShuffleDraws)->Name("BM_ShuffleDraws/110");

void BM_FirstShuffled(benchmark::State& state) {
  alignas(32) uint8_t draws[shuffleDrawBytes];
  Random rng;
  seedRandom(rng, 1);
  int sum = 0;
  for (auto _ : state) {
    shuffleDraws(rng, maxEdges, draws);
    sum += shuffledAt(draws, maxEdges, 1);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FirstShuffled)->Name("BM_FirstShuffled/110");

}  // namespace
}  // namespace velmox
