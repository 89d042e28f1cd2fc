/*
 * Draws the clocks and, once per timer event, moves them on. clockTick saves the screen state,
 * calls showTimeOfDay and restores the state; showTimeOfDay adds the second to the counters in
 * Settings and then has showGameClock and showClocks redraw them. Those two only draw, so they can
 * be called at any time to refresh the fields.
 */
#include "shell/panel/clocks.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "platform/pc/platform.h"
#include "ui/board_view.h"
#include "ui/messages.h"
#include "util/util.h"

namespace velmox {
namespace {

constexpr long secondsPerDay = 86400;

void normal(GameContext& g) {
  platform::setColour(g.p.screen, g.s.colText, g.s.colBackground);
}

void printAt(GameContext& g, int row, int col, const char* text) {
  platform::locate(g.p.screen, row, col);
  platform::printText(g.p.screen, text);
}

// Pads to two digits but never cuts, so the 6000 minutes of a 100-hour time come out whole.
std::string two(long long x) {
  return x < 10 ? "0" + std::to_string(x) : std::to_string(x);
}

bool playingSide(int side) {
  return side == white || side == black;
}

}  // namespace

void formatHms(double seconds, std::string& text) {
  long long h = static_cast<long long>(std::floor(seconds / 3600));
  // Dropping the hours before r is computed is what passes them on to the minutes. In the normal
  // case 3725.9 gives h = 1, r = 125, and so 01:02:05.
  if (h > 99) h = 0;
  const long long r = static_cast<long long>(std::floor(seconds - static_cast<double>(h) * 3600));
  const long long m = r / 60;
  const long long s = r - m * 60;
  text = two(h) + ":" + two(m) + ":" + two(s);
}

// Counts free bytes that malloc already holds, not what the system could still supply.
int64_t freeHeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.fordblks);
}

void showGameClock(GameContext& g) {
  std::string text;
  formatHms(g.s.gameTime, text);
  platform::setColour(g.p.screen, g.s.colMagenta, g.s.colBackground);
  printAt(g, 25, 63, text.c_str());
  normal(g);
  if (g.s.debugLevel <= 0) return;
  // The field holds seven digits; a larger heap shows as full rather than running on
  // into the board's edge.
  const long long bytes = std::min<long long>(freeHeapBytes(), 9999999);
  char field[24];
  std::snprintf(field, sizeof field, "%7lld", bytes);
  printAt(g, 3, 72, field);
}

void showClocks(GameContext& g) {
  auto& screen = g.p.screen;
  char text[40];
  platform::setColour(screen, g.s.colWhiteSide, g.s.colBackground);
  std::snprintf(text, sizeof text, "WHITE:%7.0f SEC", g.s.sideTime[white]);
  printAt(g, 23, 35, text);
  platform::setColour(screen, g.s.colBlackSide, g.s.colBackground);
  std::snprintf(text, sizeof text, "  BLACK:%7.0f SEC", g.s.sideTime[black]);
  platform::printText(screen, text);

  normal(g);
  const int side = g.m.sideToMove;
  // The side check also guards the index into moveTime.
  if (!g.s.gameInProgress || !playingSide(side)) {
    printAt(g, 23, 1, "                                  ");
  } else {
    setSideColour(g, side, 0);
    std::snprintf(text, sizeof text, "CURRENT MOVE:%7.0f SEC", g.s.moveTime[side]);
    printAt(g, 23, 1, text);
  }
  normal(g);
}

// Not a plain redraw: while a game is in progress, each call adds a second to the clocks.
void showTimeOfDay(GameContext& g) {
  // The remainder is taken after rounding, so 86399.7 becomes 86400 and shows as 00:00:00, not
  // 24:00:00.
  const long now = static_cast<long>(std::floor(platform::timeOfDay(g.p) + 0.5)) % secondsPerDay;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", now / 3600, now / 60 % 60, now % 60);
  platform::setColour(g.p.screen, g.s.colCyan, g.s.colBackground);
  printAt(g, 25, 72, text);
  normal(g);
  if (!g.s.gameInProgress) return;
  g.s.gameTime += 1;
  const int side = g.m.sideToMove;
  if (playingSide(side)) {
    g.s.sideTime[side] += 1;
    g.s.moveTime[side] += 1;
  }
  showGameClock(g);
  showClocks(g);
}

static_assert(std::is_same_v<decltype(&clockTick), platform::EventHandler>);

void clockTick(void* context, int) {
  auto& g = *static_cast<GameContext*>(context);
  ScreenState saved;
  // 1 saves and 2 restores. Without the pair, whatever the interrupted code prints next would land
  // behind the clocks and in their colours.
  screenState(g, saved, 1);
  showTimeOfDay(g);
  screenState(g, saved, 2);
}

}  // namespace velmox
