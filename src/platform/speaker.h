// The PC speaker: tones and music-macro tunes in one queue, played in the background.
// Callers test soundOn themselves; the speaker plays what it is given.
#pragma once

#include <string_view>

namespace velmox::platform {

struct Platform;

enum class SoundDriver { automatic, device, silent, file };

// Opens the speaker for p (p.speaker). automatic reads VELMOX_SOUND (device, silent,
// file[:path]) and falls back to silent when no device opens. Never writes to the screen.
void openSpeaker(Platform& p, SoundDriver driver = SoundDriver::automatic);
void closeSpeaker(Platform& p);

// A tone of frequency Hz for ticks clock ticks (1/18.2 s); frequency 0 is a silence.
void sound(Platform& p, double frequency, double ticks);
// A tune in the music macro language; a malformed string plays up to its first bad element.
void play(Platform& p, std::string_view tune);
// Notes still queued (not counting the one sounding); 0 once a tune has finished.
int notesQueued(Platform& p);
// Waits, serving events, until the queue is empty.
void waitForQueue(Platform& p);

}  // namespace velmox::platform
