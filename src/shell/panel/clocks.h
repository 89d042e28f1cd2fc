// The clocks of the game: the game clock and free-heap field on row 25 and row 3, the side
// and current-move clocks on row 23, the time of day, and the once-a-second tick that is
// the only thing that moves them. Each tick adds exactly one second while a game is in
// progress, so a clock never depends on the difference of two times (midnight, a suspended
// process and the virtual clock of the tests all leave it right).
#pragma once

#include <cstdint>
#include <string>

#include "ui/game_context.h"

namespace velmox {

// HH:MM:SS with two digits at least each; from 100 hours on the hours read 00 and the
// minutes carry the whole time (100 hours: 00:6000:00).
void formatHms(double seconds, std::string& text);

// gameTime at row 25, column 63; with debugLevel > 0 also freeHeapBytes at row 3, column 72.
void showGameClock(GameContext& g);
// Row 23: the side clocks, and the current move of sideToMove (blank between games).
void showClocks(GameContext& g);
// The time of day at row 25, column 72; while a game is in progress, also one second more
// on the game clock and on the total and current move of the side to move.
void showTimeOfDay(GameContext& g);

// The timer handler (platform::EventHandler): context is the run's GameContext. Leaves the
// cursor and the current colours as it found them.
void clockTick(void* context, int which);

// Free bytes held by the process's heap for further allocations (the text strings are
// the only thing the program allocates during play).
int64_t freeHeapBytes();

}  // namespace velmox
