/*
 * Small helpers for colours, key text, player and score tests, sound and pauses. The text tests
 * compare whole strings, and the two waits also end when quitPending is set, so callers cannot
 * take their return as proof that the time passed or a key came.
 */
#include "util/util.h"

#include <cmath>
#include <cstdlib>

#include "platform/pc/platform.h"
#include "platform/sound/speaker.h"

namespace velmox {

// Bit 7 comes back as 16 added to the colour: 158 gives 16 + 14 = 30, with background 1.
int attributeForeground(int attr) {
  return (attr / 128) * 16 + ((attr & 127) % 16);
}
int attributeBackground(int attr) {
  return (attr & 127) / 16;
}

int16_t isLowerLetter(std::string_view text) {
  return flag(text >= "a" && text <= "z");
}

// Expects a lower-case first letter, since it only shifts the code, and drops the rest.
std::string upperLetter(std::string_view text) {
  if (text.empty()) return {};
  return std::string(1, static_cast<char>(text[0] - 'a' + 'A'));
}

// Rounds down before dropping the sign, so -2.5 gives "3".
std::string numberText(double x) {
  double f = std::floor(x);
  return std::to_string(static_cast<long long>(std::fabs(f)));
}

// String order matches number order only for single digits, as "10" sorts before "9".
int16_t digitInRange(std::string_view text, int lo, int hi) {
  return flag(text >= std::string_view(numberText(lo)) && text <= std::string_view(numberText(hi)));
}

// Picks the even neighbour: 10 characters give 35, hence 36; 12 give 34.
int centreColumn(std::string_view text) {
  int k = static_cast<int>(text.size() / 2);
  int down = 40 - k;  // 40.5 - k lies halfway between down and down + 1
  return (down % 2 == 0) ? down : down + 1;
}

int16_t isComputerSide(const Settings& s, int side) {
  return flag(side >= 1 && side <= 2 && s.playerType[side] == 2);
}

int16_t bothSidesComputer(const Settings& s) {
  return isComputerSide(s, 1) & isComputerSide(s, 2);
}

int16_t isDecidedScore(int plyBest1) {
  return flag(std::abs(plyBest1) == 32767);
}

int16_t isUndecidedFirstPass(int plyBest1, int searchDepth) {
  return flag(!isDecidedScore(plyBest1) && searchDepth == 1);
}

void beep(platform::Platform& p, double frequency, double ticks) {
  platform::sound(p, frequency, ticks);
  platform::sound(p, 0, 0.1);
}

void waitSeconds(platform::Platform& p, double seconds) {
  const double start = platform::timeOfDay(p);
  for (;;) {
    // The absolute difference ends a pause that runs across midnight at once.
    const double elapsed = std::fabs(platform::timeOfDay(p) - start);
    if (elapsed >= seconds || p.quitPending) return;
    platform::idleWaitSeconds(p, seconds - elapsed);
  }
}

void waitForKey(platform::Platform& p) {
  platform::serviceEvents(p);
  platform::discardKeys(p);
  while (platform::inkey(p).empty() && !p.quitPending) platform::idleWait(p);
}

}  // namespace velmox
