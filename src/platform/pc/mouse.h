// The mouse driver functions the game calls (software interrupt 33h on the original PC).
#pragma once

#include <cstdint>

namespace velmox::platform {

struct Platform;

int mouseReset(Platform& p);  // function 0: number of buttons, 0 when there is no mouse
void mouseShow(Platform& p);  // function 1
void mouseHide(Platform& p);  // function 2
// function 3: buttons (bit 0 left, bit 1 right, bit 2 middle) and the position in virtual
// pixels, x = (column - 1) * 8, y = (row - 1) * 8; x = y = -8 while the pointer is on no
// cell. Each call reports the oldest button state not yet reported.
void mouseStatus(Platform& p, int& buttons, int& x, int& y);
void mouseTextPointer(Platform& p, uint16_t andMask, uint16_t xorMask);  // function 10, BX = 0

// The event service hands each mouse report of the device here: the buttons held after it
// and the text cell under the pointer. Rows and columns past the screen are taken as its
// last row or column; a row or column below 1 names no cell (a pointer outside the
// screen), which leaves the drawn pointer where it was and makes function 3 report no
// cell, while the buttons count as usual.
//
// Button changes that arrive between two calls of function 3 merge by direction: a run of
// presses (each report holding every button of the one before) becomes one state, so does
// a run of releases, and a change of direction starts a new state. So two buttons pressed
// together are seen together, as a PC's driver shows them, while a click is still seen
// pressed and then released; the last state is always the device's own. Motion moves the
// newest state.
void mouseReport(Platform& p, uint8_t buttons, int row, int col);

}  // namespace velmox::platform
