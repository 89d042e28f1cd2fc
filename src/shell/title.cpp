/*
 * Paints the opening screen and holds it until a key arrives, turning a one-character spinner in
 * step with the clock. Keys typed before the prompt are discarded after the first spinner step, so
 * they cannot end the wait.
 */
#include "shell/title.h"

#include <cstdint>
#include <string>

#include "platform/pc/platform.h"
#include "shell/banner.h"
#include "util/util.h"

namespace velmox {
namespace {

// Index 0 is never printed: the first step moves to frame 1, and after frame 4 the count wraps to
// 1.
constexpr uint8_t spinnerFrames[5] = {0, '/', '\\', 179, 196};

struct Spinner {
  int frame = 0;
};

void spinnerStep(platform::Platform& p, Random& rng, bool colorMode, Spinner& s) {
  s.frame = s.frame + 1 == 5 ? 1 : s.frame + 1;
  if (colorMode) platform::setColour(p.screen, 8 + randomUpTo(rng, 7), 1);
  platform::printChar(p.screen, spinnerFrames[s.frame]);
  // Steps back onto the cell just printed, so the next frame overwrites this one.
  platform::locate(p.screen, p.screen.cursorRow, p.screen.cursorCol - 1);
  // The wait lasts until the clock reading changes, which paces the spinner; a pending quit cuts
  // it short.
  const double tick = platform::timeOfDay(p);
  while (platform::timeOfDay(p) == tick && !p.quitPending) platform::idleWaitSeconds(p, 0);
}

}  // namespace

void showTitle(platform::Platform& p, Random& rng, bool colorMode, bool soundOn,
               std::string_view banner) {
  auto& screen = p.screen;
  if (colorMode) {
    platform::setColour(screen, 14, 1);
    platform::setBorder(screen, 1);
  } else {
    platform::setColour(screen, 7, 0);
    platform::setBorder(screen, 0);
  }
  platform::clearScreen(screen);
  platform::locate(screen, 1, 1);

  std::string line(banner);
  // The empty test must come first, as back() needs at least one character.
  if (line.empty() || line.back() != '.') line += '.';
  platform::printText(screen, line);
  for (int i = 0; i < 3; ++i) {
    platform::locate(screen, 2 + i, 1);
    platform::printText(screen, rightsNotices[i]);
  }

  waitSeconds(p, 1.0);

  platform::locate(screen, 6, 1);
  platform::printText(screen, "PRESS SPACE BAR TO BEGIN-");

  Spinner spinner;
  spinnerStep(p, rng, colorMode, spinner);
  if (soundOn) beep(p, 50, 0.1);
  platform::discardKeys(p);

  while (true) {
    platform::serviceEvents(p);
    if (!platform::inkey(p).empty()) return;
    spinnerStep(p, rng, colorMode, spinner);
  }
}

}  // namespace velmox
