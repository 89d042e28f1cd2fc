// The PC speaker: tones and music-macro tunes in one queue, played in the background.
// Callers test soundOn themselves; the speaker plays what it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/sound/mml.h"
#include "platform/sound/sound_note.h"

namespace velmox::platform {

struct Platform;
class SpeakerDriver;

// memory records the samples for tests (recordedSamples).
enum class SoundDriver { automatic, device, silent, file, memory };

// Notes waiting behind the one sounding; a caller that adds more waits for room.
constexpr int noteQueueSize = 32;

// The speaker's state: the note queue on the platform's steady clock, the play state of
// the music macro language, and the driver that makes the sound.
struct Speaker {
  Speaker();
  ~Speaker();
  Note queue[noteQueueSize + 1];  // the head is the note sounding
  int head = 0, count = 0;
  double headStart = 0.0;  // monotonic seconds when the head note began
  double runStart = 0.0;   // when the queue last went from empty to busy
  double lastEnd = 0.0;    // when the last note ended (the queue is empty)
  MmlState mml;
  SoundDriver driver = SoundDriver::silent;  // the driver that opened
  std::unique_ptr<SpeakerDriver> output;
};

// Opens the speaker for p (p.speaker). automatic reads VELMOX_SOUND (device, silent,
// file:path) and falls back to silent when no device opens; file writes filePath, or
// VELMOX_SOUND's path when filePath is null. A driver that cannot open leaves the speaker
// silent with the same timing. Never writes to the screen.
void openSpeaker(Platform& p, SoundDriver driver = SoundDriver::automatic,
                 const char* filePath = nullptr);
// Stops the sound at once and releases the device.
void closeSpeaker(Platform& p);

// A tone of frequency Hz for ticks clock ticks (1/18.2 s); frequency 0 is a silence. As on
// the PC, 0 ticks silences the speaker and empties the queue.
void sound(Platform& p, double frequency, double ticks);
// A tune in the music macro language; a malformed string plays up to its first bad element.
// In the foreground (MF, the default) it returns when the tune has played.
void play(Platform& p, std::string_view tune);
// Notes still queued (not counting the one sounding); 0 once a tune has finished.
int notesQueued(Platform& p);
// Waits, serving events, until the queue is empty or a quit is pending.
void waitForQueue(Platform& p);
// When the sounding note ends (monotonic seconds), or infinity when the queue is empty.
double nextSoundChange(Platform& p);

// The driver in use (silent when no speaker is open).
SoundDriver activeSoundDriver(const Platform& p);
// Samples rendered while a tone sounded, by the driver in use.
uint64_t speakerToneSamples(const Platform& p);
// The samples of the memory driver; empty for the others.
std::span<const int16_t> recordedSamples(const Platform& p);

// Reads a VELMOX_SOUND value: device, silent or file:path (path kept in path); anything
// else, or null, is automatic.
SoundDriver parseSoundSetting(const char* value, std::string_view& path);

}  // namespace velmox::platform
