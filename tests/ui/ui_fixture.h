// One run's worth of state for the ui library's tests: a headless platform, the start
// settings, the position tables and the generator, bundled as a GameContext.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/setup.h"
#include "engine/tables.h"
#include "platform/pc/screen.h"
#include "platform/sound/speaker.h"
#include "support/headless_platform.h"
#include "ui/game_context.h"
#include "util/random.h"
#include "util/settings.h"

namespace velmox::testing {

struct UiWorld {
  explicit UiWorld(double startTimeOfDay = 36000.0) : hp(startTimeOfDay) {
    applyStartValues(s);
    seedRandom(rng, 1);
  }
  ~UiWorld() { platform::closeSpeaker(hp.p); }
  UiWorld(const UiWorld&) = delete;
  UiWorld& operator=(const UiWorld&) = delete;

  // A new game of rows x cols: geometry, protected edges drawn from seed, all present.
  void newGame(int rows, int cols, uint64_t seed = 1) {
    m.boardRows = static_cast<int16_t>(rows);
    m.boardCols = static_cast<int16_t>(cols);
    seedRandom(rng, seed);
    setUpBoard(m, rng, board);
  }
  // Replaces the protected edges by the given ones, in that order.
  void protect(std::initializer_list<int> edges) {
    m.protectedEdges[0] = 0;
    for (int e : edges) m.protectedEdges[++m.protectedEdges[0]] = static_cast<int16_t>(e);
  }
  void monochrome() {
    s.colorMode = 0;
    applyStartValues(s);
  }
  // Every cell '.' in 2 on 6, so that what a routine leaves alone stands out.
  void fillScreen() {
    for (auto& row : screen().cells)
      for (auto& cell : row) cell = platform::Cell{'.', 0x62};
  }

  platform::TextScreen& screen() { return hp.p.screen; }
  platform::HeadlessBackend& backend() { return hp.backend; }
  std::string dump() const { return velmox::testing::dump(hp.p); }

  HeadlessPlatform hp;
  Settings s;
  std::unique_ptr<Model> model = std::make_unique<Model>();
  Model& m = *model;
  Random rng;
  GameContext g{hp.p, s, m, rng};
  BoardState board{};
};

}  // namespace velmox::testing
