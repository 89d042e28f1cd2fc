// The speaker's square wave as the timer chip makes it: the tone is pitClockHz divided by
// a whole divisor, sampled at sampleRate. Each sample is the wave averaged over the sample's
// time, which keeps high tones from folding back into audible noise.
#pragma once

#include <cstdint>

#include "platform/sound/sound_note.h"

namespace velmox::platform {

constexpr int16_t speakerAmplitude = 6000;  // about a fifth of full scale

// The timer divisor for a frequency (1..65536); 0 for a silence.
uint32_t pitDivisor(double frequency);
// The frequency the speaker really sounds for a requested one.
double pitFrequency(double frequency);

// Renders a stream of notes. Sample positions are kept as exact running totals, so notes
// shorter than a sample still take their share of time and nothing drifts.
struct SquareWave {
  double idealEnd = 0.0;  // where the last begun note ends, in samples (fractional)
  int64_t position = 0;   // samples rendered
  bool active = false;
  int64_t soundEnd = 0, end = 0;
  uint64_t phase = 0, period = 0;  // in 1/(pitClockHz * sampleRate) s; period 0 is silence
};

// Starts a note at the end of the one before (or now, after resync).
void beginNote(SquareWave& w, const Note& note);
// Renders up to count samples of the current note; returns how many. The note is finished
// (active false) when it returns less than count.
int renderNote(SquareWave& w, int16_t* out, int count);
// The stream ran dry: the next note begins at the current position.
void resyncWave(SquareWave& w);

}  // namespace velmox::platform
