/*
 * Plays tones and tunes into a driver that records in memory and checks the queue's counts, its
 * timing on a virtual clock and the recorded samples. sound and play both add notes to one queue;
 * a foreground tune, a full queue and waitForQueue make the caller wait, and the clock moves on
 * during such waits. Key and timer handlers run inside them, so a handler may add notes or even
 * close the speaker under a waiting caller. Frequencies are measured from the recording, not taken
 * from the queue.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/device/headless.h"
#include "platform/pc/keys.h"
#include "platform/pc/platform.h"
#include "platform/sound/speaker.h"
#include "platform/sound/square_wave.h"
#include "speaker_probe.h"
#include "util/random.h"

namespace velmox::platform {
namespace {

using testing::measuredFrequency;
using testing::samplesToTicks;
using testing::toneRuns;

constexpr double note64 = 0.0125;   // T255 L64: 5 units of 2.5 ms
// A waiting loop wakes when the sounding note ends, to the millisecond the backend waits in.
constexpr double waitStep = 0.001;

class SpeakerQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    initPlatform(p, backend);
    openSpeaker(p, SoundDriver::memory);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with another
    // driver.
    ASSERT_EQ(activeSoundDriver(p), SoundDriver::memory);
  }
  void TearDown() override { closeSpeaker(p); }

  // Includes the note now sounding, which notesQueued leaves out. With a tone sounding and a
  // silence behind it this gives 2 and notesQueued 1.
  int queuedNow() { return p.speaker->count; }

  HeadlessBackend backend;
  Platform p;
};

TEST_F(SpeakerQueue, ToneThenSilenceDrainsWithTheVirtualClock) {
  sound(p, 1900, 1);
  sound(p, 0, 0.1);
  EXPECT_EQ(notesQueued(p), 1);  // the tone sounds, the silence waits
  EXPECT_EQ(backend.elapsed(), 0.0);
  waitForQueue(p);
  EXPECT_GE(backend.elapsed(), 1.1 * tickSeconds);
  EXPECT_LE(backend.elapsed(), 1.1 * tickSeconds + waitStep + 1e-9);
  EXPECT_EQ(notesQueued(p), 0);
  EXPECT_EQ(queuedNow(), 0);

  const auto s = recordedSamples(p);
  // Silence is recorded too: the samples last 1.1 ticks, of which one run of 1.0 is sound.
  EXPECT_NEAR(samplesToTicks(s.size()), 1.1, 0.001);
  const auto runs = toneRuns(s);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(samplesToTicks(runs[0].length), 1.0, 0.001);
  EXPECT_NEAR(measuredFrequency(s), 1900, 19);
}

TEST_F(SpeakerQueue, BackgroundTuneCountsDownAsItsNotesPlay) {
  // Nine notes: the first sounds at once, which leaves eight waiting.
  play(p, "MBMLT255L64O3C>C<C>C<C>C<C>C<C");
  EXPECT_EQ(backend.elapsed(), 0.0);  // background: returns at once
  EXPECT_EQ(notesQueued(p), 8);
  for (int k = 1; k <= 8; ++k) {
    backend.advance(note64);
    EXPECT_EQ(notesQueued(p), 8 - k) << k;
  }
  // The last note sounds: nothing is queued any more, but the tune has not finished.
  EXPECT_EQ(queuedNow(), 1);
  backend.advance(note64);
  EXPECT_EQ(notesQueued(p), 0);
  EXPECT_EQ(queuedNow(), 0);

  const auto s = recordedSamples(p);
  // Each note lasts 0.0125 seconds, which is 600 samples at 48000 a second. Legato leaves no gaps,
  // so note k starts at exactly k * 600.
  ASSERT_EQ(s.size(), 9u * 600);
  EXPECT_NEAR(measuredFrequency(s.subspan(0, 600)), 523, 5);
  EXPECT_NEAR(measuredFrequency(s.subspan(600, 600)), 1047, 10);
}

TEST_F(SpeakerQueue, ForegroundTuneReturnsWhenItHasPlayed) {
  play(p, "T120L4CDE");  // MF by default: three half seconds
  EXPECT_GE(backend.elapsed(), 1.5);
  EXPECT_LE(backend.elapsed(), 1.5 + waitStep + 1e-9);
  EXPECT_EQ(queuedNow(), 0);
  // Gaps of normal play: three runs of 7/8 of half a second each.
  const auto runs = toneRuns(recordedSamples(p));
  ASSERT_EQ(runs.size(), 3u);
  // Half a second is 24000 samples, so the third note starts at 48000 and sounds for 7/8 of 24000,
  // which is 21000.
  EXPECT_NEAR(runs[2].start, 2 * 24000, 2);
  EXPECT_NEAR(runs[2].length, 21000, 60);
}

TEST_F(SpeakerQueue, TonesAndTunesShareOneQueueInOrder) {
  sound(p, 100, 2);
  play(p, "MBMLT255L64O2A");
  sound(p, 2000, 2);
  EXPECT_EQ(notesQueued(p), 2);
  // No wait comes before this read, yet the checks below look at samples of all three notes.
  const auto s = recordedSamples(p);
  // The end of the first tone, rounded to a whole sample; the tune's single note takes the 600
  // samples after it.
  const std::size_t tick2 = static_cast<std::size_t>(2 * tickSeconds * sampleRate + 0.5);
  EXPECT_NEAR(measuredFrequency(s.subspan(0, tick2)), 100, 1);
  EXPECT_NEAR(measuredFrequency(s.subspan(tick2, 600)), 440, 5);
  EXPECT_NEAR(measuredFrequency(s.subspan(tick2 + 600)), 2000, 20);
}

TEST_F(SpeakerQueue, AFullQueueMakesTheCallerWaitForRoom) {
  std::string tune = "MBMLT255L64O3";
  for (int i = 0; i < 40; ++i) tune += i % 2 ? "C" : "G";
  play(p, tune);
  // 33 notes fit at once (one sounding, 32 waiting); the other 7 waited for room.
  EXPECT_GE(backend.elapsed(), 7 * note64 - 1e-9);
  EXPECT_LE(backend.elapsed(), 8 * note64 + waitStep);
  EXPECT_LE(notesQueued(p), noteQueueSize);
  EXPECT_GE(notesQueued(p), noteQueueSize - 1);
  waitForQueue(p);
  // Waiting for room loses nothing: all 40 notes are in the recording.
  EXPECT_EQ(recordedSamples(p).size(), 40u * 600);
  EXPECT_NEAR(backend.elapsed(), 40 * note64, waitStep + 1e-9);
}

TEST_F(SpeakerQueue, ZeroTicksSilencesAndEmptiesTheQueue) {
  sound(p, 440, 10);
  sound(p, 880, 10);
  backend.advance(2 * tickSeconds);
  // Two of the first tone's ten ticks have passed. The rest of it and the whole second tone are
  // thrown away, so the recording ends at 2.0 ticks.
  sound(p, 0, 0);
  EXPECT_EQ(notesQueued(p), 0);
  EXPECT_EQ(queuedNow(), 0);
  EXPECT_NEAR(samplesToTicks(recordedSamples(p).size()), 2.0, 0.001);
  // The queue starts afresh.
  sound(p, 880, 1);
  EXPECT_EQ(queuedNow(), 1);
}

TEST_F(SpeakerQueue, CallsThatMakeNoSenseAreIgnored) {
  sound(p, -1, 1);
  sound(p, 440, -1);
  // This division gives infinity, and the one below gives NaN. NaN compares false with any number,
  // so a test for negative values alone would let it through.
  sound(p, 440, 1.0 / 0.0);
  sound(p, 0.0 / 0.0, 1);
  EXPECT_EQ(queuedNow(), 0);
  EXPECT_TRUE(recordedSamples(p).empty());
}

TEST_F(SpeakerQueue, MalformedTunePlaysItsGoodStart) {
  play(p, "MBCDXEFG");
  EXPECT_EQ(queuedNow(), 2);
  waitForQueue(p);
  play(p, "MFL8EF$G");  // foreground: waits for the two notes before the bad element
  EXPECT_EQ(queuedNow(), 0);
  // Two notes from each tune. Normal play ends each note with a gap, so they count as four
  // separate runs.
  EXPECT_EQ(toneRuns(recordedSamples(p)).size(), 4u);
}

TEST_F(SpeakerQueue, PlayStateCarriesFromOneTuneToTheNext) {
  // This tune has no notes and only sets the modes; the C that follows takes tempo, length and
  // background from it.
  play(p, "MBT255L64O3");
  play(p, "C");
  EXPECT_EQ(backend.elapsed(), 0.0);  // still in the background
  waitForQueue(p);
  EXPECT_NEAR(backend.elapsed(), note64, waitStep);
}

TEST_F(SpeakerQueue, RandomTunesNeverHang) {
  const std::string alphabet = "ABCDEFGPMLNSFBTO<>#+-.0123456789 ";
  Random rng;
  seedRandom(rng, 7);
  for (int round = 0; round < 300; ++round) {
    std::string tune;
    const int length = randomUpTo(rng, 24);
    for (int i = 0; i < length; ++i) {
      tune += alphabet[randomUpTo(rng, static_cast<int>(alphabet.size())) - 1];
    }
    const double before = backend.elapsed();
    play(p, tune);
    // A random tune may have switched to the background, where play returns early, so the queue is
    // drained before the time is measured. Modes carry over from round to round because the
    // speaker stays open.
    waitForQueue(p);
    ASSERT_EQ(queuedNow(), 0) << tune;
    // No note is longer than the 16-bit unit count, and a tune has at most 24 of them.
    ASSERT_LE(backend.elapsed() - before, 24 * 65535 * 0.0025 + 1) << tune;
  }
}

struct Counter {
  int calls = 0;
  int lastWhich = -1;
};

// Serves as both key and timer handler; the context pointer tells which counter belongs to the
// call.
void count(void* context, int which) {
  auto* c = static_cast<Counter*>(context);
  ++c->calls;
  c->lastWhich = which;
}

TEST_F(SpeakerQueue, WaitingServesKeyTrapsAndTheTimer) {
  Counter key, tick;
  armKeyTrap(p, 1, &count, &key);
  enableKeyTrap(p, 1);
  armTimer(p, 1.0, &count, &tick);
  enableTimer(p, true);
  // The key comes half a second into a tone of three seconds, so its handler can run only from
  // inside the wait.
  backend.pressKey(extendedKey(scan::f1), 0.5);
  sound(p, 440, 3.0 / tickSeconds);  // three seconds
  waitForQueue(p);
  EXPECT_EQ(key.calls, 1);
  EXPECT_EQ(key.lastWhich, 1);
  // Asks for two calls, not three, since the third second falls right at the end of the tone.
  EXPECT_GE(tick.calls, 2);
}

void closeTheSpeaker(void* context, int) {
  closeSpeaker(*static_cast<Platform*>(context));
}

TEST_F(SpeakerQueue, AHandlerMayCloseTheSpeakerWhileACallerWaits) {
  armKeyTrap(p, 2, &closeTheSpeaker, &p);
  enableKeyTrap(p, 2);
  // By 0.1 seconds eight of the 80 notes have played, so play is still waiting for room when the
  // handler closes the speaker.
  backend.pressKey(extendedKey(scan::f1 + 1), 0.1);
  std::string tune = "MFT255L64";
  for (int i = 0; i < 80; ++i) tune += "C";
  play(p, tune);  // waits for room, then for the end; the speaker goes away meanwhile
  EXPECT_EQ(p.speaker, nullptr);
  // The whole tune would take 80 * 0.0125 = 1 second, so ending this early shows that the wait was
  // given up.
  EXPECT_LT(backend.elapsed(), 0.2);
  sound(p, 440, 1);  // a closed speaker takes calls and does nothing
  EXPECT_EQ(notesQueued(p), 0);
  waitForQueue(p);
}

void beep(void* context, int) {
  sound(*static_cast<Platform*>(context), 1000, 1);
}

TEST_F(SpeakerQueue, AHandlerToneWhileATuneWaitsForRoomJoinsTheQueue) {
  armKeyTrap(p, 3, &beep, &p);
  enableKeyTrap(p, 3);
  // Of the 40 notes, seven have to wait for room, which takes about 7 * 0.0125 = 0.0875 seconds.
  // At 0.05 play is therefore still adding notes when the handler calls sound.
  backend.pressKey(extendedKey(scan::f1 + 2), 0.05);
  std::string tune = "MBMLT255L64";
  for (int i = 0; i < 40; ++i) tune += "C";
  play(p, tune);
  waitForQueue(p);
  const auto s = recordedSamples(p);
  const std::size_t beepSamples = static_cast<std::size_t>(tickSeconds * sampleRate + 0.5);
  // All 40 notes and the whole beep are there: neither call overwrote or dropped a note of the
  // other.
  EXPECT_NEAR(s.size(), 40 * 600 + beepSamples, 1);
}

TEST(SpeakerClosed, CallsWithoutASpeakerDoNothing) {
  HeadlessBackend backend;
  Platform p;
  initPlatform(p, backend);
  sound(p, 440, 1);
  play(p, "CDE");
  waitForQueue(p);
  EXPECT_EQ(notesQueued(p), 0);
  EXPECT_EQ(activeSoundDriver(p), SoundDriver::silent);
  EXPECT_TRUE(recordedSamples(p).empty());
  // Without a speaker even the foreground tune and the wait return at once, with no time passed.
  EXPECT_EQ(backend.elapsed(), 0.0);
  closeSpeaker(p);
}

TEST(SpeakerClosed, ReopeningStartsWithAFreshQueueAndPlayState) {
  HeadlessBackend backend;
  Platform p;
  initPlatform(p, backend);
  openSpeaker(p, SoundDriver::memory);
  play(p, "MBT255");
  sound(p, 440, 10);
  // Opening again without closing drops the tone still sounding, the recording and the play state,
  // so the tempo is back at 120 and play in the foreground.
  openSpeaker(p, SoundDriver::memory);
  EXPECT_EQ(p.speaker->count, 0);
  EXPECT_EQ(p.speaker->mml.tempo, 120);
  EXPECT_FALSE(p.speaker->mml.background);
  EXPECT_TRUE(recordedSamples(p).empty());
  closeSpeaker(p);
  EXPECT_EQ(p.speaker, nullptr);
}

}  // namespace
}  // namespace velmox::platform
