#include "shell/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "platform/device/headless.h"
#include "platform/pc/platform.h"
#include "platform/sound/speaker.h"
#include "platform/sound/speaker_probe.h"
#include "platform/sound/square_wave.h"
#include "shell/banner.h"

namespace velmox {
namespace {

using platform::HeadlessBackend;
using platform::Platform;

struct Sample {
  uint8_t ch, attr;
  bool prompt;  // row 6 shows the prompt
  double at;    // virtual seconds since the start
};

// Records the spinner cell at 50 Hz of virtual time through the platform's timer.
void sampleSpinner(void* context, int) {
  auto* self = static_cast<std::pair<Platform*, std::vector<Sample>*>*>(context);
  const auto& s = self->first->screen;
  self->second->push_back({platform::screenChar(s, 6, 26), platform::screenAttr(s, 6, 26),
                           platform::screenChar(s, 6, 1) == 'P',
                           self->first->backend->monotonic()});
}

// A key long after any test's own, so that a title that waits too long fails the test
// instead of waiting for ever for a key it discarded.
constexpr double lastResortKey = 60.0;

class TitleScreen : public ::testing::Test {
 protected:
  void start(bool colour, bool sound) {
    backend.pressKey("z", lastResortKey);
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
  backend.pressKey("z", lastResortKey);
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
  quiet.pressKey("z", lastResortKey);
  showTitle(q, rng, true, false, "QUIET");
  EXPECT_EQ(platform::speakerToneSamples(q), 0u);
  platform::closeSpeaker(q);
}

// The title: a tone of 50 Hz for 0.1 clock tick, then a silence of 0.1 tick, sounded right
// after the first spinner step, which follows the one-second wait.
TEST_F(TitleScreen, ToneIsFiftyHertzForATenthOfATick) {
  backend.pressKey(" ", 2.0);
  start(true, true);
  const auto s = platform::recordedSamples(p);
  const auto runs = testing::toneRuns(s);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(testing::samplesToTicks(runs[0].length), 0.1, 0.005);
  // The silence after it, and nothing more.
  EXPECT_NEAR(testing::samplesToTicks(s.size() - runs[0].start - runs[0].length), 0.1, 0.005);
  EXPECT_EQ(platform::speakerToneSamples(p), runs[0].length);
  // Half a period of 50 Hz (10 ms) outlasts the tone: the wave, high first, stays high
  // throughout. Any tone above 91 Hz would turn within these 264 samples.
  for (std::size_t i = runs[0].start; i < runs[0].start + runs[0].length; ++i)
    ASSERT_EQ(s[i], platform::speakerAmplitude) << i - runs[0].start;
  // Below that the recording cannot tell pitches apart; the notes the speaker was given can.
  // The title's two notes are the first ones of a freshly opened speaker.
  EXPECT_EQ(p.speaker->queue[0].frequency, 50.0);
  EXPECT_NEAR(p.speaker->queue[0].seconds, 0.1 * platform::tickSeconds, 1e-12);
  EXPECT_EQ(p.speaker->queue[1].frequency, 0.0);
  EXPECT_NEAR(p.speaker->queue[1].seconds, 0.1 * platform::tickSeconds, 1e-12);
}

// The wait of one second (to the clock tick, at the headless clock's 10 ms steps), then
// the prompt, one spinner step of at most a tick, and the tone.
TEST_F(TitleScreen, PromptAndToneFollowAOneSecondWait) {
  backend.pressKey(" ", 3.0);
  start(true, true);
  const double tick = platform::tickSeconds, step = 0.010;
  double promptAt = -1.0, beforePrompt = 0.0;
  for (const auto& sample : samples) {
    if (!sample.prompt) beforePrompt = sample.at;
    if (sample.prompt && promptAt < 0.0) promptAt = sample.at;
  }
  ASSERT_GT(promptAt, 0.0);
  // The prompt came between the last sample without it and the first with it.
  EXPECT_GE(promptAt, 1.0 - tick);
  EXPECT_LE(beforePrompt, 1.0 + tick + step);
  // The tone went into the queue when the speaker's run began.
  const double toneAt = p.speaker->runStart;
  EXPECT_GE(toneAt, 1.0 - tick);
  EXPECT_LE(toneAt, 1.0 + 2 * tick + 2 * step);
  EXPECT_GE(toneAt, beforePrompt);
}

}  // namespace
}  // namespace velmox
