/*
 * Rounds the backend's time of day down to whole timer ticks, so that readings taken within one
 * tick are equal.
 */
#include <cmath>
#include <cstdio>

#include "platform/pc/platform.h"

namespace velmox::platform {
namespace {

// The PC's timer interrupt: the 1193180 Hz oscillator divided by 65536.
constexpr double ticksPerSecond = 1193180.0 / 65536.0;
constexpr double secondsPerDay = 86400.0;

}  // namespace

double timeOfDay(Platform& p) {
  double t = std::fmod(p.backend->timeOfDay(), secondsPerDay);
  // fmod keeps the sign of its argument, so -1 becomes 86399 here.
  if (t < 0) t += secondsPerDay;
  return std::floor(t * ticksPerSecond) / ticksPerSecond;
}

double secondsToNextTick(Platform& p) {
  const double t = p.backend->timeOfDay() * ticksPerSecond;
  // Exactly on a tick this gives one whole tick, about 0.055 s, never 0.
  return (std::floor(t) + 1 - t) / ticksPerSecond;
}

std::string timeText(Platform& p) {
  const long seconds = static_cast<long>(timeOfDay(p));
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600 % 24, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace velmox::platform
