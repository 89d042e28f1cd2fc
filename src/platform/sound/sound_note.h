// One entry of the speaker queue and the time units the speaker counts in.
#pragma once

namespace velmox::platform {

constexpr int sampleRate = 48000;
constexpr double pitClockHz = 1193180.0;
// The clock tick: the timer chip's 65536 counts, about 1/18.2 s.
constexpr double tickSeconds = 65536.0 / pitClockHz;

// A tone, a tune note or a pause. The note sounds for soundSeconds, then is silent for the
// rest of seconds (the gap of normal and staccato play). Frequency 0 is a silence.
struct Note {
  double frequency = 0.0;
  double seconds = 0.0;
  double soundSeconds = 0.0;
};

}  // namespace velmox::platform
