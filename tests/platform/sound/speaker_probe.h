// Measurements on rendered speaker samples: tone runs, frequency from sign changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sound/sound_note.h"

namespace velmox::testing {

// A stretch of sound (no zero run of minSilence or more inside it).
struct ToneRun {
  std::size_t start = 0, length = 0;
};

inline std::vector<ToneRun> toneRuns(std::span<const int16_t> s, std::size_t minSilence = 8) {
  std::vector<ToneRun> runs;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == 0) ++i;
    if (i >= s.size()) break;
    ToneRun run{i, 0};
    std::size_t lastSound = i, zeros = 0;
    for (; i < s.size(); ++i) {
      if (s[i] != 0) {
        lastSound = i;
        zeros = 0;
      } else if (++zeros >= minSilence) {
        break;
      }
    }
    run.length = lastSound + 1 - run.start;
    runs.push_back(run);
  }
  return runs;
}

// Positions where the sign flips (zero samples keep the sign before them).
inline std::vector<std::size_t> signChanges(std::span<const int16_t> s) {
  std::vector<std::size_t> at;
  int sign = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int now = s[i] > 0 ? 1 : s[i] < 0 ? -1 : 0;
    if (now == 0) continue;
    if (sign != 0 && now != sign) at.push_back(i);
    sign = now;
  }
  return at;
}

// The frequency of a square wave: half periods between the first and the last sign change.
inline double measuredFrequency(std::span<const int16_t> s) {
  const std::vector<std::size_t> at = signChanges(s);
  if (at.size() < 2) return 0.0;
  const double halfPeriods = static_cast<double>(at.size() - 1);
  const double samples = static_cast<double>(at.back() - at.front());
  return halfPeriods / 2.0 / (samples / platform::sampleRate);
}

inline double samplesToTicks(std::size_t n) {
  return static_cast<double>(n) / platform::sampleRate / platform::tickSeconds;
}

}  // namespace velmox::testing
