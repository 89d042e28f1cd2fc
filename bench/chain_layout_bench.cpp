// The fast chain search with its tables at several offsets within a 4 KiB page. The offset
// between the search's stack scratch and the Model's tables, modulo a page, is what a
// different start path or environment changes; the cases share one binary and one stack, so
// any spread between them is the layout's. Run with --benchmark_enable_random_interleaving
// on a shared machine: its slow spells last seconds and would otherwise land on a few cases.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/chain_search/chain_search.h"
#include "support/positions/chain_positions.h"

namespace velmox {
namespace {

constexpr int layoutPly = 1;
constexpr std::size_t page = 4096;

struct PageDeleter {
  void operator()(void* p) const { std::free(p); }
};

void placedSearch(benchmark::State& state, int width, std::size_t offset) {
  const auto source = makeBoard(6, 8, 17, true);
  std::unique_ptr<void, PageDeleter> storage(
      std::aligned_alloc(page, (2 * page + sizeof(Model)) / page * page));
  if (!storage) {
    state.SkipWithError("no memory");
    return;
  }
  Model* m = new (static_cast<char*>(storage.get()) + offset) Model(*source);
  m->moveWidth = static_cast<int16_t>(width);
  Random rng;
  seedRandom(rng, 1);
  for (auto _ : state) {
    findChains(*m, rng, layoutPly);
    benchmark::DoNotOptimize(m->plyMoves[layoutPly][0][0]);
  }
  m->~Model();
}

const bool registered = [] {
  // Spread over the page and over the four 16-byte positions in a cache line.
  for (int width : {6, 46})
    for (std::size_t offset : {0, 528, 1056, 1584, 2112, 2640, 3168, 3696}) {
      const std::string name =
          "BM_ChainLayout/full6x8/w" + std::to_string(width) + "/model+" + std::to_string(offset);
      benchmark::RegisterBenchmark(
          name.c_str(), [width, offset](benchmark::State& s) { placedSearch(s, width, offset); });
    }
  return true;
}();

}  // namespace
}  // namespace velmox
