// Runs the computer's search on a few positions, so that an instrumented build records
// where the search spends its time (the profile that VELMOX_PGO optimises with). The
// set-ups are not the benchmark's, so the benchmark measures positions the profile never saw.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "ai/search/search.h"
#include "ai/search/search_display.h"
#include "platform/device/headless.h"
#include "platform/pc/platform.h"
#include "support/positions/search_positions.h"

namespace {

struct Case {
  int rows, cols, plies, level, depth;
};

// The middle game and the opening at full depth, as a player meets them, and small boards.
constexpr Case cases[] = {
    {6, 8, 0, 6, 0}, {6, 8, 0, 7, 9}, {6, 8, 0, 9, 8}, {6, 8, 6, 6, 0},
    {6, 8, 15, 9, 0}, {4, 4, 0, 8, 0}, {5, 5, 2, 5, 0},
};
constexpr uint64_t setups[] = {11, 12};

}  // namespace

int main() {
  using namespace velmox;
  uint64_t nodes = 0;
  for (const Case& c : cases) {
    for (const uint64_t setup : setups) {
      const auto start = makeSearchPosition(c.rows, c.cols, setup, c.plies, setup * 1000 + 7);
      auto m = std::make_unique<Model>(*start);
      auto st = std::make_unique<SearchState>();
      st->depthCap = static_cast<int16_t>(c.depth);
      Settings settings;
      settings.level = static_cast<int16_t>(c.level);
      settings.soundOn = 0;
      Random rng;
      seedRandom(rng, setup);
      platform::HeadlessBackend backend;
      platform::Platform p;
      platform::initPlatform(p, backend);
      SearchDisplay display;
      GameContext g{p, settings, *m, rng};
      Search s{g, *st, display};
      RunSearch(s);
      nodes += st->nodes;
    }
  }
  std::printf("trained on %llu nodes\n", static_cast<unsigned long long>(nodes));
  return 0;
}
