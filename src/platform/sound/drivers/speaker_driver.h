// Where the speaker's notes end up: a sound device, nowhere, or a recording. The queue and
// its timing live in the speaker; a driver only turns notes into sound.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/sound/sound_note.h"

namespace velmox::platform {

class SpeakerDriver {
 public:
  virtual ~SpeakerDriver() = default;
  // A note enters the queue. firstOfRun: the queue was empty, and idleSeconds of silence
  // passed since the last note ended.
  virtual void queueNote(const Note& note, bool firstOfRun, double idleSeconds) = 0;
  // Silence now: the notes of the current run have played for playedSeconds; drop the rest.
  virtual void stopNotes(double playedSeconds) = 0;
  // Samples rendered while a tone sounded (diagnostics and tests).
  virtual uint64_t toneSamples() const = 0;
  // The samples kept by a recording in memory; empty for other drivers.
  virtual std::span<const int16_t> recordedSamples() const { return {}; }
};

std::unique_ptr<SpeakerDriver> openSilentDriver();
// Renders into memory.
std::unique_ptr<SpeakerDriver> openMemoryRecorder();
// Renders into a 16-bit mono WAV file; nullptr when the file cannot be created.
std::unique_ptr<SpeakerDriver> openWavRecorder(const std::string& path);
// The sound device through SDL2; nullptr without SDL2 or without a device. Prints nothing.
std::unique_ptr<SpeakerDriver> openDeviceDriver();

}  // namespace velmox::platform
