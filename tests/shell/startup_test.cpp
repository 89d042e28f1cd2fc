/*
 * Runs startUp on a headless device and checks the settings and model it leaves in the Program.
 * Each run gets its own backend and Program, and initPlatform binds the two before startUp is
 * called. The first test walks a table of option tails and device colours, while the second
 * repeats one start at different clock times.
 */
#include "shell/run/startup.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/device/headless.h"
#include "program_fixture.h"

namespace velmox {
namespace {

struct StartCase {
  const char* tail;
  bool colourDevice;
  int16_t colorMode, soundOn;
  bool mouseReset;
};

TEST(StartUp, SettingsFollowTheDeviceAndTheLetters) {
  const StartCase cases[] = {
      {"", true, -1, -1, true},
      {"s", true, -1, 0, true},
      {"d", true, -1, -1, false},
      {"", false, 0, -1, true},
      {"c", false, -1, -1, true},
      {"/mono", true, 0, -1, true},
  };
  testing::InTempFolder folder;  // no settings file of another run
  for (const auto& c : cases) {
    platform::HeadlessBackend backend;
    backend.setColour(c.colourDevice);
    auto g = std::make_unique<Program>();
    platform::initPlatform(g->platform, backend);
    g->options = parseRunOptions(c.tail);
    // The key is queued beforehand because the test has no chance to press one while startUp runs.
    backend.pressKey(" ", 2.0);
    startUp(*g);
    const Settings& s = g->settings;
    EXPECT_EQ(s.colorMode, c.colorMode) << c.tail;
    EXPECT_EQ(s.soundOn, c.soundOn) << c.tail;
    EXPECT_EQ(g->platform.mouse.driverReset, c.mouseReset) << c.tail;
    EXPECT_EQ(s.noMouse, c.mouseReset ? 0 : -1) << c.tail;
    // The start values belong to the chosen display.
    EXPECT_EQ(s.colBackground, c.colorMode ? 1 : 0) << c.tail;
    EXPECT_EQ(s.colBlackSide, c.colorMode ? 4 : 7) << c.tail;
    EXPECT_TRUE(s.firstSide == 1 || s.firstSide == 2);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(g->model.boardTop, 3);
    EXPECT_EQ(g->model.boardLeft, 36);
    EXPECT_EQ(std::string(g->model.dirLetter + 1, 4), "NSEW");
  }
}

TEST(StartUp, FirstSideIsRandomAcrossRuns) {
  testing::InTempFolder folder;
  int seen[3] = {};
  for (int run = 0; run < 40; ++run) {
    // The starting clock is the one input that differs between runs: run 0 begins at 1000.0 and
    // run 39 at 1284.7.
    platform::HeadlessBackend backend(1000.0 + run * 7.3);
    auto g = std::make_unique<Program>();
    platform::initPlatform(g->platform, backend);
    backend.pressKey(" ", 2.0);
    startUp(*g);
    ++seen[g->settings.firstSide];
  }
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
}

}  // namespace
}  // namespace velmox
