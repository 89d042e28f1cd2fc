// A rectangle of the text screen as a byte string: width - 1, height - 1, then per cell,
// row by row from the top and left to right, the character code and the attribute byte.
// Neither operation moves the cursor or changes the current colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/pc/screen.h"

namespace velmox {

// Bytes a region of width x height cells takes (two more than the layout needs, as the
// viewer has always allocated).
constexpr std::size_t regionBytes(int width, int height) {
  return 2 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 4;
}

// Copies rows top..bottom, columns left..right (1-based, inclusive) into buffer. False,
// with nothing copied, when the rectangle is not on the screen or the buffer is short.
bool saveScreenRegion(const platform::TextScreen& screen, int top, int left, int bottom, int right,
                      std::span<uint8_t> buffer);

// Writes the saved cells back with their top-left cell at (top, left); cells that would
// fall off the screen are dropped, and a buffer too short for its own size writes nothing.
void restoreScreenRegion(platform::TextScreen& screen, int top, int left,
                         std::span<const uint8_t> buffer);

}  // namespace velmox
