// One run's shared state over the headless backend, as the screen steps of a game see it:
// a board set up, the start values of the chosen display, a recording speaker.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/moves.h"
#include "engine/setup.h"
#include "platform/sound/speaker.h"
#include "platform/sound/speaker_probe.h"
#include "support/headless_platform.h"
#include "ui/game_context.h"
#include "ui/mouse_input.h"

namespace velmox::testing {

struct GameFixture {
  explicit GameFixture(int rows = 6, int cols = 8, bool colour = true, uint64_t seed = 7,
                       bool startMouse = true) {
    platform::openSpeaker(h.p, platform::SoundDriver::memory);
    s.colorMode = colour ? -1 : 0;
    s.soundOn = -1;
    applyStartValues(s);
    seedRandom(rng, seed);
    m.boardRows = static_cast<int16_t>(rows);
    m.boardCols = static_cast<int16_t>(cols);
    setUpBoard(m, rng, m.gameBoard);
    // Most cases want free edges: protection is set where a case needs it.
    m.protectedEdges[0] = 0;
    m.sideToMove = white;
    if (startMouse) mouseStart(g);
  }
  ~GameFixture() {
    platform::closeSpeaker(h.p);
    if (::testing::Test::HasFailure()) std::cerr << dump(h.p);
  }
  GameFixture(const GameFixture&) = delete;
  GameFixture& operator=(const GameFixture&) = delete;

  // The tones heard so far, as (frequency in Hz, whole clock ticks), from the samples.
  std::vector<std::pair<int, int>> tones() const {
    const auto samples = platform::recordedSamples(h.p);
    std::vector<std::pair<int, int>> out;
    for (const ToneRun& run : toneRuns(samples)) {
      const auto part = samples.subspan(run.start, run.length);
      out.emplace_back(static_cast<int>(std::lround(measuredFrequency(part))),
                       static_cast<int>(std::lround(samplesToTicks(run.length))));
    }
    return out;
  }
  // Types text a key a second from now on, as a person does after hearing the prompt: the
  // waits for tones before a question never swallow them.
  void type(std::string_view text) {
    for (char c : text) h.backend.pressKey(std::string_view(&c, 1), nextInput());
  }
  // A click a second from now: pressed, then released a little later, at a text cell.
  void click(int row, int col, uint8_t buttons = 1) {
    const double at = nextInput();
    h.backend.pushMouse(buttons, row, col, at);
    h.backend.pushMouse(0, row, col, at + 0.05);
  }
  double nextInput() {
    inputAt = std::max(inputAt, h.backend.elapsed()) + 1.0;
    return inputAt;
  }
  double inputAt = 0.0;

  HeadlessPlatform h;
  Settings s;
  Model m;
  Random rng;
  GameContext g{h.p, s, m, rng};
};

}  // namespace velmox::testing
