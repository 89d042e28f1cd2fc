// The small functions every subsystem uses. Truth values are -1 (true) and 0 (false).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/random.h"
#include "util/settings.h"

namespace velmox {

namespace platform {
struct Platform;
}

constexpr int16_t flag(bool b) { return b ? -1 : 0; }

// Foreground 0..31 (16 added for blink) and background 0..7 of an attribute byte.
int attributeForeground(int attr);
int attributeBackground(int attr);

// Text tests compare whole texts by character codes, so "", "za" and extended key codes
// ("\0" + scan) fail them.
int16_t isLowerLetter(std::string_view text);
std::string upperLetter(std::string_view text);
std::string numberText(double x);
int16_t digitInRange(std::string_view text, int lo, int hi);
// 40.5 - floor(length / 2), ties to the even column.
int centreColumn(std::string_view text);

int16_t isComputerSide(const Settings& s, int side);
int16_t bothSidesComputer(const Settings& s);
// On the best score of the search's first ply and the depth under way.
int16_t isDecidedScore(int plyBest1);
int16_t isUndecidedFirstPass(int plyBest1, int searchDepth);

// A tone of frequency Hz for ticks clock ticks, then a tenth of a tick of silence, so that
// the next tone is heard apart. Callers test soundOn first.
void beep(platform::Platform& p, double frequency, double ticks);

// Waits that serve function-key and timer events on every pass.
void waitSeconds(platform::Platform& p, double seconds);
void waitForKey(platform::Platform& p);

}  // namespace velmox
