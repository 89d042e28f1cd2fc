/*
 * Checks square-wave sound at three levels: the timer divisor arithmetic, the samples a recorder
 * produces, and the stream that an audio callback drains. Notes come from tone or from parsed
 * macro strings, and record turns them into samples that are judged by length, measured frequency
 * and runs of sound. The recorder's output is also the reference: the callback stream and the WAV
 * file must match it sample for sample. Lengths are mostly given in timer ticks, each roughly
 * 2,640 samples at 48000 samples a second.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound/mml.h"
#include "platform/sound/note_stream.h"
#include "platform/sound/drivers/speaker_driver.h"
#include "platform/sound/square_wave.h"
#include "speaker_probe.h"

namespace velmox::platform {
namespace {

using testing::measuredFrequency;
using testing::samplesToTicks;
using testing::toneRuns;

// Both durations get the same value, so the tone fills its whole length and leaves no gap before
// the next note.
Note tone(double hz, double ticks) {
  return Note{hz, ticks * tickSeconds, ticks * tickSeconds};
}

// Plays the notes as one run: only the first is flagged as starting it, and no idle time is put
// before it. The samples are copied out because the recorder is destroyed on return.
std::vector<int16_t> record(const std::vector<Note>& notes) {
  auto rec = openMemoryRecorder();
  bool first = true;
  for (const Note& n : notes) {
    rec->queueNote(n, first, 0.0);
    first = false;
  }
  const auto s = rec->recordedSamples();
  return {s.begin(), s.end()};
}

// 1193180 / 440 is 2711.77, which rounds to 2712, so the real pitch is about 439.96 Hz. Zero and
// negative frequencies give divisor 0, and other results are held within 1 to 65536: 1 Hz would
// need 1193180, and 5 MHz about 0.24.
TEST(SquareWave, TimerDivisorSetsTheRealFrequency) {
  EXPECT_EQ(pitDivisor(440.0), 2712u);
  EXPECT_NEAR(pitFrequency(440.0), 1193180.0 / 2712, 1e-9);
  EXPECT_EQ(pitDivisor(0.0), 0u);
  EXPECT_EQ(pitDivisor(-5.0), 0u);
  EXPECT_EQ(pitDivisor(1.0), 65536u);  // the slowest the timer goes
  EXPECT_EQ(pitDivisor(5e6), 1u);
}

TEST(SquareWave, ToneFrequencyAndDurationFromTheRecording) {
  const double freqs[] = {50, 100, 159, 432, 523, 1047, 1555, 1900, 2000, 7902};
  for (double hz : freqs) {
    const std::vector<int16_t> s = record({tone(hz, 10)});
    // A tolerance of 1/2000 tick is a little over one sample, so this allows for rounding the
    // length and nothing more.
    EXPECT_NEAR(samplesToTicks(s.size()), 10.0, 1.0 / 2000) << hz;
    const double measured = measuredFrequency(s);
    EXPECT_NEAR(measured, hz, hz * 0.01) << hz;
    // The pitch the divisor really yields gets the tight 0.2 percent bound. The 1 percent bound on
    // the requested pitch leaves room for rounding the divisor.
    EXPECT_NEAR(measured, pitFrequency(hz), pitFrequency(hz) * 0.002) << hz;
  }
}

TEST(SquareWave, AmplitudeIsModerateAndBothSignsAppear) {
  const std::vector<int16_t> s = record({tone(440, 5)});
  // Both extremes start at 0, so a wave that stayed on one side of zero would leave the other
  // extreme at 0 and fail.
  int16_t lo = 0, hi = 0;
  for (int16_t v : s) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_EQ(hi, speakerAmplitude);
  EXPECT_EQ(lo, -speakerAmplitude);
  EXPECT_LE(speakerAmplitude, 32767 / 4);
}

TEST(SquareWave, FrequencyZeroIsSilenceOfTheGivenLength) {
  const std::vector<int16_t> s = record({tone(0, 3)});
  EXPECT_NEAR(samplesToTicks(s.size()), 3.0, 1.0 / 2000);
  for (int16_t v : s) ASSERT_EQ(v, 0);
}

TEST(SquareWave, NotesShorterThanASampleStillAddUp) {
  // 0.001 tick is about 2.6 samples; a thousand of them are one tick in total.
  std::vector<Note> notes(1000, tone(1000, 0.001));
  const std::vector<int16_t> s = record(notes);
  EXPECT_NEAR(samplesToTicks(s.size()), 1.0, 1.0 / 2000);
  // Each of these notes is about 0.26 of a sample. Rounding each length by itself would give
  // nothing at all, so the fraction has to carry from note to note to reach about 26 samples.
  std::vector<Note> tiny(100, tone(1000, 0.0001));
  EXPECT_NEAR(record(tiny).size(), 0.01 * tickSeconds * sampleRate, 1.0);
}

TEST(SquareWave, TuneNotesFromTheirMacroString) {
  MmlState state;
  std::vector<Note> notes;
  const std::string tune = "MBMLT255L64O3C>C<C>C<C>C<C>C<C";
  std::size_t pos = 0;
  Note n;
  while (nextMmlNote(state, tune, pos, n) == MmlStep::note) notes.push_back(n);
  ASSERT_EQ(notes.size(), 9u);
  const std::vector<int16_t> s = record(notes);
  // 96000 / (255 * 64) = 5 units of 2.5 ms in the interpreter's integers: 600 samples a note
  // (the exact 240 / (255 * 64) s would be 14.7 ms).
  ASSERT_EQ(s.size(), 9u * 600);
  for (int i = 0; i < 9; ++i) {
    // Slicing at multiples of 600 is valid only because the assertion above fixed the total at
    // exactly nine equal notes.
    const std::span<const int16_t> part(s.data() + i * 600, 600);
    const double want = i % 2 == 0 ? 523 : 1047;
    EXPECT_NEAR(measuredFrequency(part), want, want * 0.01) << i;
  }
}

// Each eighth note at tempo 120 takes 96000 / (120 * 8) = 100 units, or 12000 samples. MN sounds
// for 10500 of them and MS for 9000, the rest being silence. ML has no gaps, so its three notes
// join into a single run of 36000 samples even though the pitch changes.
TEST(SquareWave, NormalAndStaccatoLeaveGapsAfterEachNote) {
  struct Case {
    const char* tune;
    double soundShare;
  };
  const Case cases[] = {{"MNT120L8CDE", 7.0 / 8}, {"MST120L8CDE", 3.0 / 4}, {"MLT120L8CDE", 1.0}};
  for (const Case& c : cases) {
    MmlState state;
    std::vector<Note> notes;
    std::size_t pos = 0;
    Note n;
    while (nextMmlNote(state, c.tune, pos, n) == MmlStep::note) notes.push_back(n);
    const std::vector<int16_t> s = record(notes);
    const auto runs = toneRuns(s);
    const std::size_t noteSamples = 100 * 120;  // 100 units of 2.5 ms
    ASSERT_EQ(s.size(), 3 * noteSamples) << c.tune;
    if (c.soundShare == 1.0) {
      ASSERT_EQ(runs.size(), 1u) << c.tune;
      EXPECT_NEAR(runs[0].length, s.size(), 50) << c.tune;
      continue;
    }
    ASSERT_EQ(runs.size(), 3u) << c.tune;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(runs[i].start, i * noteSamples, 2) << c.tune;
      EXPECT_NEAR(runs[i].length, noteSamples * c.soundShare, 60) << c.tune;
    }
  }
}

TEST(NoteStream, CallbackRendersTheSameSamplesAsTheRecorder) {
  const std::vector<Note> notes = {tone(432, 0.5), tone(0, 0.1), tone(1900, 1), tone(0, 0.1),
                                   tone(50, 0.1)};
  const std::vector<int16_t> want = record(notes);
  NoteStream stream;
  for (const Note& n : notes) ASSERT_TRUE(pushNote(stream, n));
  // Odd buffer sizes, so notes end in the middle of callbacks.
  std::vector<int16_t> got;
  int16_t buffer[333];
  // Renders at least 1000 samples past the last note, to show that a drained stream goes on giving
  // zeros.
  while (got.size() < want.size() + 1000) {
    renderStream(stream, buffer, 333);
    got.insert(got.end(), buffer, buffer + 333);
  }
  // Must hold before std::equal, which reads want.size() elements from got without checking its
  // end.
  ASSERT_GE(got.size(), want.size());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()));
  for (std::size_t i = want.size(); i < got.size(); ++i) ASSERT_EQ(got[i], 0) << i;
  EXPECT_GT(stream.toneSamples.load(), 0u);
}

// The two old notes would last 20 ticks, over 52000 samples, while the loop renders only 25600. If
// either survived the stop, a run would begin too early. Instead the first sound must come after
// the half-tick rest, about 1320 samples in, and at 1000 Hz.
TEST(NoteStream, StopDropsTheSoundingNoteAndThoseWaiting) {
  NoteStream stream;
  pushNote(stream, tone(440, 10));
  pushNote(stream, tone(880, 10));
  int16_t buffer[256];
  renderStream(stream, buffer, 256);
  EXPECT_NE(buffer[0], 0);
  stopNotes(stream);
  pushNote(stream, tone(0, 0.5));  // queued after the stop: kept
  pushNote(stream, tone(1000, 0.5));
  std::vector<int16_t> got;
  for (int i = 0; i < 100; ++i) {
    renderStream(stream, buffer, 256);
    got.insert(got.end(), buffer, buffer + 256);
  }
  const auto runs = toneRuns(got);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].start, 0.5 * tickSeconds * sampleRate, 2);
  EXPECT_NEAR(
      measuredFrequency(std::span<const int16_t>(got).subspan(runs[0].start, runs[0].length)), 1000,
      10);
}

TEST(NoteStream, AFullStreamDropsNotesInsteadOfWaiting) {
  NoteStream stream;
  // Nothing is rendered in between, so no slot is freed and the push after this loop has to be
  // refused.
  for (uint32_t i = 0; i < NoteStream::capacity; ++i) ASSERT_TRUE(pushNote(stream, tone(440, 1)));
  EXPECT_FALSE(pushNote(stream, tone(440, 1)));
}

// A quarter second of idle time becomes 12000 samples of silence. The 3600 seconds before the
// second run are cut to one second, so that run starts 48000 samples after the end of the first
// tone.
TEST(Recorder, IdleTimeBeforeARunBecomesSilenceUpToASecond) {
  auto rec = openMemoryRecorder();
  rec->queueNote(tone(440, 1), true, 0.25);
  rec->queueNote(tone(440, 1), true, 3600.0);
  const auto s = rec->recordedSamples();
  const auto runs = toneRuns(s);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].start, 12000u);
  const std::size_t oneTick = static_cast<std::size_t>(std::llround(tickSeconds * sampleRate));
  EXPECT_NEAR(runs[1].start, 12000 + oneTick + 48000, 2);
}

TEST(Recorder, StopCutsTheRunAtWhatHasPlayed) {
  auto rec = openMemoryRecorder();
  rec->queueNote(tone(440, 10), true, 0.0);
  rec->queueNote(tone(0, 0.1), false, 0.0);
  // 10.1 ticks are queued but only 2 count as played, so the recording shrinks to 2. The next run
  // is appended at the cut, giving 3.
  rec->stopNotes(2 * tickSeconds);
  EXPECT_NEAR(samplesToTicks(rec->recordedSamples().size()), 2.0, 0.001);
  rec->queueNote(tone(440, 1), true, 0.0);
  EXPECT_NEAR(samplesToTicks(rec->recordedSamples().size()), 3.0, 0.001);
}

// A file that cannot be opened reads as an empty vector, so callers check the size before
// indexing.
std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
  // The top byte is made unsigned before the shift, because a value of 0x80 or more shifted by 24
  // would not fit the signed int it is promoted to. The caller must ensure that at + 3 is inside
  // b.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(Recorder, WavFileHoldsTheSameSamplesWithAValidHeader) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char dir[] = "/tmp/velmox-wav-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/out.wav";
  const std::vector<Note> notes = {tone(1900, 1), tone(0, 0.1), tone(100, 0.5)};
  const std::vector<int16_t> want = record(notes);
  {
    auto wav = openWavRecorder(path);
    ASSERT_NE(wav, nullptr);
    bool first = true;
    for (const Note& n : notes) {
      wav->queueNote(n, first, 0.0);
      first = false;
    }
    // The header describes the samples so far even before the file is closed.
    const auto early = readFile(path);
    ASSERT_GE(early.size(), 44u);
    EXPECT_EQ(le32(early, 40), want.size() * 2);
  }
  const auto b = readFile(path);
  ASSERT_EQ(b.size(), 44 + want.size() * 2);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size leaves out its own 8 leading bytes: 44 bytes of header less 8 is 36, plus two
  // bytes a sample.
  EXPECT_EQ(le32(b, 4), 36 + want.size() * 2);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(b, 24), 48000u);
  EXPECT_EQ(b[22], 1);   // mono
  EXPECT_EQ(b[34], 16);  // bits
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The cast brings back the sign: bytes FF FF combine to 65535 and become -1.
    const auto v = static_cast<int16_t>(b[44 + 2 * i] | b[45 + 2 * i] << 8);
    ASSERT_EQ(v, want[i]) << i;
  }
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(Recorder, WavFileThatCannotBeCreatedGivesNoDriver) {
  EXPECT_EQ(openWavRecorder("/nonexistent-dir/x.wav"), nullptr);
  EXPECT_EQ(openWavRecorder(""), nullptr);
}

}  // namespace
}  // namespace velmox::platform
