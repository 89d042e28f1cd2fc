/*
 * Checks how a sound driver is chosen and how it behaves through opening, queueing, waiting and
 * closing. The choice comes from an argument or from the VELMOX_SOUND variable, and a driver that
 * cannot open leaves the speaker silent but still keeping time. Most tests run on the headless
 * backend's virtual clock; those that need playback to keep pace with real time use a backend that
 * really sleeps. Environment variables belong to the whole process, so each change is undone at
 * the end of its scope.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/device/backend.h"
#include "platform/device/headless.h"
#include "platform/pc/platform.h"
#include "platform/sound/speaker.h"

namespace velmox::platform {
namespace {

// Real time, no screen, no input: what a terminal gives the speaker, minus the terminal.
class RealClockBackend : public Backend {
 public:
  void present(const TextScreen&, bool) override {}
  int pollInput(InputEvent*, int, int waitMicros) override {
    // Sleeping here is what lets real time pass while a caller waits for the queue. No input
    // events are ever delivered.
    if (waitMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(waitMicros));
    return 0;
  }
  // Both clocks are the steady one, which never runs backwards, so this is not a real time of day.
  double timeOfDay() override { return monotonic(); }
  double monotonic() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  bool hasColour() const override { return true; }
  bool hasMouse() const override { return false; }
  void enableMouse(bool) override {}
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A null value removes the variable, which is not the same as setting it to an empty string. The
  // old value is copied before the change, as setenv may invalidate the pointer that getenv
  // returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  // Tells a variable that was unset from one that was empty, so that the destructor restores the
  // right one of the two.
  bool had_ = false;
  std::string old_;
};

TEST(SoundSetting, ReadsTheEnvironmentValue) {
  struct Case {
    const char* value;
    SoundDriver driver;
    const char* path;
  };
  // Keywords match in either case but must match whole, so a trailing blank makes "silent "
  // unknown. Text after the colon is the path, taken as it stands with its blanks. Unknown words,
  // and file without a path, count as automatic.
  const Case cases[] = {
      {nullptr, SoundDriver::automatic, ""},
      {"", SoundDriver::automatic, ""},
      {"device", SoundDriver::device, ""},
      {"DEVICE", SoundDriver::device, ""},
      {"silent", SoundDriver::silent, ""},
      {"file:/tmp/a b.wav", SoundDriver::file, "/tmp/a b.wav"},
      {"FILE:rel.wav", SoundDriver::file, "rel.wav"},
      {"file:", SoundDriver::automatic, ""},
      {"file", SoundDriver::automatic, ""},
      {"loud", SoundDriver::automatic, ""},
      {"silent ", SoundDriver::automatic, ""},
  };
  for (const Case& c : cases) {
    // The old content shows that the path is overwritten in each case, also when no path is given.
    std::string_view path = "junk";
    EXPECT_EQ(parseSoundSetting(c.value, path), c.driver) << (c.value ? c.value : "null");
    EXPECT_EQ(path, c.path) << (c.value ? c.value : "null");
  }
}

class SpeakerDriverChoice : public ::testing::Test {
 protected:
  void SetUp() override { initPlatform(p, backend); }
  void TearDown() override { closeSpeaker(p); }
  // Declared before the platform that uses it, and so destroyed after it.
  HeadlessBackend backend;
  Platform p;
};

TEST_F(SpeakerDriverChoice, SilentFromTheEnvironment) {
  ScopedEnv env("VELMOX_SOUND", "silent");
  openSpeaker(p);
  EXPECT_EQ(activeSoundDriver(p), SoundDriver::silent);
  sound(p, 440, 1);
  EXPECT_EQ(p.speaker->count, 1);  // the queue keeps its timing without sound
  waitForQueue(p);
  // The virtual clock must have moved by at least the one tick that the tone lasts.
  EXPECT_GE(backend.elapsed(), tickSeconds);
}

TEST_F(SpeakerDriverChoice, FileFromTheEnvironmentWritesAWav) {
  // mkdtemp writes the final name over the six X, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/velmox-snd-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/rec.wav";
  {
    // The variable is gone again before the first tone, so the path has to be taken while the
    // speaker is opened.
    ScopedEnv env("VELMOX_SOUND", ("file:" + path).c_str());
    openSpeaker(p);
  }
  EXPECT_EQ(activeSoundDriver(p), SoundDriver::file);
  sound(p, 1000, 1);
  waitForQueue(p);
  EXPECT_GT(speakerToneSamples(p), 2600u);
  closeSpeaker(p);
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // The stream was opened at its end, so tellg gives the file size: a 44 byte header and two bytes
  // for each sample of one tick. The tolerance of 2 is a single sample.
  EXPECT_NEAR(static_cast<double>(in.tellg()), 44 + 2 * tickSeconds * sampleRate, 2);
  std::remove(path.c_str());
  // rmdir removes an empty directory only, so the recording has to go first.
  rmdir(dir);
}

TEST_F(SpeakerDriverChoice, ExplicitFilePathWinsAndAFileThatCannotOpenFallsBackToSilence) {
  ScopedEnv env("VELMOX_SOUND", "file:/nonexistent-dir/never.wav");
  openSpeaker(p);
  EXPECT_EQ(activeSoundDriver(p), SoundDriver::silent);
  openSpeaker(p, SoundDriver::file);
  EXPECT_EQ(activeSoundDriver(p), SoundDriver::silent);
  char dir[] = "/tmp/velmox-snd-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/given.wav";
  // The path given here is used although the variable still names another one. The speaker is
  // opened anew without a close in between.
  openSpeaker(p, SoundDriver::file, path.c_str());
  EXPECT_EQ(activeSoundDriver(p), SoundDriver::file);
  closeSpeaker(p);
  EXPECT_EQ(access(path.c_str(), F_OK), 0);
  std::remove(path.c_str());
  rmdir(dir);
}

TEST_F(SpeakerDriverChoice, UnknownValueTriesTheDeviceThenSilence) {
  ScopedEnv env("VELMOX_SOUND", "bogus");
  // SDL takes its audio driver from this variable, and an unknown name makes opening the device
  // fail.
  ScopedEnv sdl("SDL_AUDIODRIVER", "none-such");  // no device can open
  openSpeaker(p);
  EXPECT_EQ(activeSoundDriver(p), SoundDriver::silent);
  openSpeaker(p, SoundDriver::device);
  EXPECT_EQ(activeSoundDriver(p), SoundDriver::silent);
  sound(p, 440, 1);
  waitForQueue(p);
  EXPECT_GE(backend.elapsed(), tickSeconds);
}

TEST(SpeakerRealTime, SilentDriverDrainsInRealTime) {
  RealClockBackend backend;
  Platform p;
  initPlatform(p, backend);
  openSpeaker(p, SoundDriver::silent);
  const auto start = std::chrono::steady_clock::now();
  // Tick counts need not be whole: dividing by the length of a tick gives a tone of 0.2 seconds.
  sound(p, 440, 0.2 / tickSeconds);
  EXPECT_EQ(p.speaker->count, 1);
  waitForQueue(p);
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(took, 0.18);
  // This wide bound catches a hang; a busy machine may stretch the sleeps well beyond the tone.
  EXPECT_LT(took, 10.0);
  EXPECT_EQ(notesQueued(p), 0);
  closeSpeaker(p);
}

#ifdef VELMOX_HAVE_SDL2

class SdlDevice : public ::testing::Test {
 protected:
  void SetUp() override { initPlatform(p, backend); }
  void TearDown() override { closeSpeaker(p); }
  // Members are built in order and destroyed in reverse, so the variable is set before the
  // platform exists and put back after it is gone.
  ScopedEnv sdl{"SDL_AUDIODRIVER", "dummy"};  // runs the callback without a device
  RealClockBackend backend;
  Platform p;
};

TEST_F(SdlDevice, CallbackPlaysTheQueueWithoutPrintingAnything) {
  ::testing::internal::CaptureStderr();
  openSpeaker(p, SoundDriver::device);
  // Kept for later instead of asserted here: a failing assertion returns from the test at once,
  // and stderr would still be captured.
  const bool opened = activeSoundDriver(p) == SoundDriver::device;
  sound(p, 1000, 0.3 / tickSeconds);
  sound(p, 0, 0.1);
  const auto start = std::chrono::steady_clock::now();
  waitForQueue(p);
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The callback runs on its own; give it a moment to reach the tone.
  for (int i = 0; i < 200 && speakerToneSamples(p) < 0.3 * sampleRate * 0.9; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Read before the speaker is closed, while its sample count can still be asked for.
  const uint64_t rendered = speakerToneSamples(p);
  closeSpeaker(p);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(opened);
  EXPECT_GE(took, 0.3);
  // Allows a tenth either way, in step with the loop above, which stops waiting at nine tenths of
  // the tone.
  EXPECT_NEAR(static_cast<double>(rendered), 0.3 * sampleRate, 0.3 * sampleRate * 0.1);
  EXPECT_EQ(printed, "");
}

// Sound libraries print their complaints on stderr, which is the game's screen.
TEST(SdlDeviceMissing, FailingBackendsPrintNothing) {
  for (const char* backendName : {"alsa", "pulseaudio", "pipewire", "none-such"}) {
    // Each pass selects one SDL driver by name, while the variables below point the sound
    // libraries at places that do not exist.
    ScopedEnv sdl("SDL_AUDIODRIVER", backendName);
    ScopedEnv alsa("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf");  // no usable card
    ScopedEnv pulse("PULSE_SERVER", "unix:/nonexistent/pulse");
    ScopedEnv pipewire("PIPEWIRE_REMOTE", "/nonexistent/pipewire");
    HeadlessBackend backend;
    Platform p;
    initPlatform(p, backend);
    ::testing::internal::CaptureStderr();
    openSpeaker(p, SoundDriver::device);
    sound(p, 440, 1);
    waitForQueue(p);
    closeSpeaker(p);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << backendName;
  }
}

// Three rounds show that a device closed during playback can be opened again.
TEST_F(SdlDevice, StopsAndReopensCleanly) {
  for (int i = 0; i < 3; ++i) {
    openSpeaker(p, SoundDriver::device);
    ASSERT_EQ(activeSoundDriver(p), SoundDriver::device);
    sound(p, 440, 100);
    closeSpeaker(p);  // in the middle of the tone
  }
}

TEST_F(SdlDevice, ProgramExitWithTheDeviceOpenEndsCleanly) {
  // In this style the child runs the test program afresh instead of going on from a bare fork,
  // which would not carry over other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process. std::exit runs the exit handlers with the tone still
  // playing, but neither TearDown nor the fixture's destructor, so nothing closes the speaker
  // first. If the device did not open, _Exit leaves at once with 3, which fails the check.
  EXPECT_EXIT(
      {
        openSpeaker(p, SoundDriver::device);
        if (activeSoundDriver(p) != SoundDriver::device) std::_Exit(3);
        sound(p, 440, 100);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
}  // namespace velmox::platform
