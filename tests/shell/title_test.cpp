#include "shell/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/speaker.h"
#include "shell/banner.h"

namespace velmox {
namespace {

using platform::HeadlessBackend;
using platform::Platform;

struct Sample {
  uint8_t ch, attr;
};

// Records the spinner cell at 50 Hz of virtual time through the platform's timer.
void sampleSpinner(void* context, int) {
  auto* self = static_cast<std::pair<Platform*, std::vector<Sample>*>*>(context);
  const auto& s = self->first->screen;
  self->second->push_back({platform::screenChar(s, 6, 26), platform::screenAttr(s, 6, 26)});
}

class TitleScreen : public ::testing::Test {
 protected:
  void start(bool colour, bool sound) {
    platform::initPlatform(p, backend);
    platform::openSpeaker(p, platform::SoundDriver::memory);
    seedRandom(rng, 42);
    context = {&p, &samples};
    platform::armTimer(p, 0.02, sampleSpinner, &context);
    platform::enableTimer(p, true);
    showTitle(p, rng, colour, sound, "VELMOX TEST BANNER");
    platform::enableTimer(p, false);
  }
  void TearDown() override {
    platform::closeSpeaker(p);
    if (HasFailure()) std::cerr << platform::screenDump(p.screen);
  }

  HeadlessBackend backend;
  Platform p;
  Random rng;
  std::vector<Sample> samples;
  std::pair<Platform*, std::vector<Sample>*> context;
};

TEST_F(TitleScreen, ShowsBannerNoticesAndPrompt) {
  backend.pressKey(" ", 2.0);
  start(true, true);
  EXPECT_EQ(platform::rowText(p.screen, 1).rfind("VELMOX TEST BANNER.", 0), 0u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(platform::rowText(p.screen, 2 + i).rfind(rightsNotices[i], 0), 0u) << i;
  EXPECT_EQ(platform::rowText(p.screen, 5).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(platform::rowText(p.screen, 6).substr(0, 25), "PRESS SPACE BAR TO BEGIN-");
  EXPECT_EQ(platform::screenAttr(p.screen, 1, 1), 0x1E);   // yellow on blue
  EXPECT_EQ(platform::screenAttr(p.screen, 25, 80), 0x1E);  // cleared in those colours
  EXPECT_EQ(p.screen.border, 1);
  EXPECT_EQ(p.screen.cursorRow, 6);
  EXPECT_EQ(p.screen.cursorCol, 26);
}

TEST_F(TitleScreen, BannerEndingInAPointKeepsIt) {
  platform::initPlatform(p, backend);
  backend.pressKey(" ", 2.0);
  showTitle(p, rng, false, false, "ALREADY DONE.");
  EXPECT_EQ(platform::rowText(p.screen, 1), "ALREADY DONE.");
}

TEST_F(TitleScreen, KeysBeforeTheSpinnerAreDiscarded) {
  backend.pressKey("a", 0.2);
  backend.pressKey("b", 0.9);
  backend.pressKey("c", 4.0);
  start(true, false);
  EXPECT_GE(backend.elapsed(), 4.0);
  EXPECT_LT(backend.elapsed(), 4.2);
  EXPECT_EQ(platform::inkey(p), "");  // the ending key is consumed
}

TEST_F(TitleScreen, SpinnerTurnsInOrderInBrightColours) {
  backend.pressKey(" ", 3.0);
  start(true, false);
  const std::vector<uint8_t> order = {'/', '\\', 179, 196};
  std::vector<uint8_t> frames;
  std::set<int> foregrounds;
  for (const auto& s : samples) {
    if (s.ch == ' ') continue;  // before the first frame
    ASSERT_NE(std::find(order.begin(), order.end(), s.ch), order.end()) << int(s.ch);
    if (frames.empty() || frames.back() != s.ch) frames.push_back(s.ch);
    foregrounds.insert(s.attr & 0x0F);
    EXPECT_EQ((s.attr >> 4) & 7, 1) << "background stays blue";
  }
  ASSERT_GE(frames.size(), 20u);  // about 18 frames a second for two seconds
  EXPECT_EQ(frames[0], '/');
  for (size_t i = 1; i < frames.size(); ++i) {
    auto prev = std::find(order.begin(), order.end(), frames[i - 1]) - order.begin();
    EXPECT_EQ(frames[i], order[(prev + 1) % 4]) << "frame " << i;
  }
  EXPECT_GT(foregrounds.size(), 3u);
  for (int fg : foregrounds) {
    EXPECT_GE(fg, 9);
    EXPECT_LE(fg, 15);
  }
}

TEST_F(TitleScreen, MonochromeKeepsTheColours) {
  backend.pressKey(" ", 2.5);
  start(false, false);
  EXPECT_EQ(p.screen.border, 0);
  int spun = 0;
  for (const auto& s : samples) {
    if (s.ch == ' ') continue;
    ++spun;
    EXPECT_EQ(s.attr, 0x07);
  }
  EXPECT_GT(spun, 0);
  EXPECT_EQ(platform::screenAttr(p.screen, 1, 1), 0x07);
}

TEST_F(TitleScreen, ToneOnlyWithSoundOn) {
  backend.pressKey(" ", 2.0);
  start(true, true);
  EXPECT_GT(platform::speakerToneSamples(p), 0u);

  HeadlessBackend quiet;
  Platform q;
  platform::initPlatform(q, quiet);
  platform::openSpeaker(q, platform::SoundDriver::memory);
  quiet.pressKey(" ", 2.0);
  showTitle(q, rng, true, false, "QUIET");
  EXPECT_EQ(platform::speakerToneSamples(q), 0u);
  platform::closeSpeaker(q);
}

}  // namespace
}  // namespace velmox
