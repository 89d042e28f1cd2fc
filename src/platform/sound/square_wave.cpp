#include "platform/sound/square_wave.h"

#include <cmath>

namespace velmox::platform {
namespace {

// One sample in wave units: the timer clock times the sample rate makes both whole.
constexpr uint64_t sampleStep = static_cast<uint64_t>(pitClockHz);

// Time the wave is high in [0, x) for a period p (high first, for half the period).
uint64_t highTime(uint64_t x, uint64_t p) {
  const uint64_t half = p / 2;
  const uint64_t rest = x % p;
  return (x / p) * half + (rest < half ? rest : half);
}

int64_t roundSamples(double samples) {
  return static_cast<int64_t>(std::llround(samples));
}

}  // namespace

uint32_t pitDivisor(double frequency) {
  if (!(frequency > 0.0)) return 0;
  const double d = std::round(pitClockHz / frequency);
  if (d < 1.0) return 1;
  if (d > 65536.0) return 65536;
  return static_cast<uint32_t>(d);
}

double pitFrequency(double frequency) {
  const uint32_t d = pitDivisor(frequency);
  return d == 0 ? 0.0 : pitClockHz / d;
}

void beginNote(SquareWave& w, const Note& note) {
  const double start = w.idealEnd;
  const double seconds = note.seconds > 0.0 ? note.seconds : 0.0;
  const double sounding = std::fmin(note.soundSeconds > 0.0 ? note.soundSeconds : 0.0, seconds);
  w.idealEnd = start + seconds * sampleRate;
  w.soundEnd = roundSamples(start + sounding * sampleRate);
  w.end = roundSamples(w.idealEnd);
  if (w.soundEnd < w.position) w.soundEnd = w.position;
  if (w.end < w.soundEnd) w.end = w.soundEnd;
  w.period = static_cast<uint64_t>(pitDivisor(note.frequency)) * sampleRate;
  w.phase = 0;
  w.active = true;
}

int renderNote(SquareWave& w, int16_t* out, int count) {
  int n = 0;
  while (n < count && w.position < w.end) {
    int16_t v = 0;
    if (w.period != 0 && w.position < w.soundEnd) {
      const uint64_t high = highTime(w.phase + sampleStep, w.period) - highTime(w.phase, w.period);
      // high is 0..sampleStep: -amplitude when never high, +amplitude when always.
      const int64_t scaled = (2 * static_cast<int64_t>(high) - static_cast<int64_t>(sampleStep)) *
                             speakerAmplitude / static_cast<int64_t>(sampleStep);
      v = static_cast<int16_t>(scaled);
      w.phase = (w.phase + sampleStep) % w.period;
    }
    out[n++] = v;
    ++w.position;
  }
  if (w.position >= w.end) w.active = false;
  return n;
}

void resyncWave(SquareWave& w) {
  w.idealEnd = static_cast<double>(w.position);
  w.active = false;
}

}  // namespace velmox::platform
