// A whole program over the headless backend, in a folder of its own for the game's files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "engine/setup.h"
#include "platform/device/headless.h"
#include "platform/pc/keys.h"
#include "platform/sound/speaker.h"
#include "shell/function_keys.h"
#include "shell/panel/status_panel.h"
#include "shell/run/program.h"

namespace velmox::testing {

// Runs the test inside a fresh temporary folder and goes back afterwards.
class InTempFolder {
 public:
  InTempFolder() : before_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmox-test-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    std::filesystem::current_path(dir_);
  }
  ~InTempFolder() {
    std::filesystem::current_path(before_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  InTempFolder(const InTempFolder&) = delete;
  InTempFolder& operator=(const InTempFolder&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path before_;
  std::filesystem::path dir_;
};

struct ProgramFixture {
  explicit ProgramFixture(bool colour = true) {
    backend.setColour(colour);
    platform::initPlatform(g->platform, backend);
    platform::openSpeaker(g->platform, platform::SoundDriver::memory);
    Settings& s = g->settings;
    s.colorMode = colour ? -1 : 0;
    s.soundOn = 0;
    applyStartValues(s);
    s.level = 3;
    seedRandom(g->rng, 5);
    g->model.boardRows = 4;
    g->model.boardCols = 4;
    setUpBoard(g->model, g->rng, g->model.gameBoard);
    armHandlers(*g);
    enableFunctionKeys(*g);
  }
  ~ProgramFixture() {
    platform::closeSpeaker(g->platform);
    if (::testing::Test::HasFailure()) std::cerr << platform::screenDump(g->platform.screen);
  }
  ProgramFixture(const ProgramFixture&) = delete;
  ProgramFixture& operator=(const ProgramFixture&) = delete;

  // Presses F1..F10 (1..10) or a cursor key (trap 11..14) and lets the event service run it.
  void press(int trap) {
    static constexpr uint8_t cursor[] = {platform::scan::up, platform::scan::left,
                                         platform::scan::right, platform::scan::down};
    const uint8_t code =
        trap <= 10 ? static_cast<uint8_t>(platform::scan::f1 + trap - 1) : cursor[trap - 11];
    backend.pressKey(platform::extendedKey(code), backend.elapsed());
    platform::idleWait(g->platform);
  }
  // Keys typed gap seconds apart from now on, each after the question it answers is up.
  void type(std::string_view keys, double gap = 1.0) {
    for (char c : keys) {
      nextInput = std::max(nextInput, backend.elapsed()) + gap;
      backend.pressKey(std::string_view(&c, 1), nextInput);
    }
  }

  InTempFolder folder;
  platform::HeadlessBackend backend;
  std::unique_ptr<Program> g = std::make_unique<Program>();
  double nextInput = 0.0;
};

// A match over a backend of the test's own (one that watches the program at its polls), in
// a folder of its own: both sides of one player type, sound off, handlers armed.
template <class TestBackend>
struct MatchOn {
  MatchOn(int players, uint64_t seed) {
    platform::initPlatform(g->platform, backend);
    platform::openSpeaker(g->platform, platform::SoundDriver::memory);
    Settings& s = g->settings;
    s.colorMode = -1;
    s.soundOn = 0;
    applyStartValues(s);
    s.playerType[1] = s.playerType[2] = static_cast<int16_t>(players);
    seedRandom(g->rng, seed);
    armHandlers(*g);
    enableFunctionKeys(*g);
  }
  ~MatchOn() { platform::closeSpeaker(g->platform); }
  MatchOn(const MatchOn&) = delete;
  MatchOn& operator=(const MatchOn&) = delete;

  InTempFolder folder;
  TestBackend backend;
  std::unique_ptr<Program> g = std::make_unique<Program>();
};

}  // namespace velmox::testing
