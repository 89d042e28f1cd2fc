// The mouse driver functions the game calls (software interrupt 33h on the original PC).
#pragma once

#include <cstdint>

namespace velmox::platform {

struct Platform;

int mouseReset(Platform& p);  // function 0: number of buttons, 0 when there is no mouse
void mouseShow(Platform& p);  // function 1
void mouseHide(Platform& p);  // function 2
// function 3: buttons (bit 0 left, bit 1 right, bit 2 middle) and the position in virtual
// pixels, x = (column - 1) * 8, y = (row - 1) * 8.
void mouseStatus(Platform& p, int& buttons, int& x, int& y);
void mouseTextPointer(Platform& p, uint16_t andMask, uint16_t xorMask);  // function 10, BX = 0

// The event service hands each mouse report of the device here: the buttons held after it
// and the text cell under the pointer.
void mouseReport(Platform& p, uint8_t buttons, int row, int col);

}  // namespace velmox::platform
