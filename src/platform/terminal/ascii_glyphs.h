// The screen's characters on a terminal without UTF-8: the line, block and arrow glyphs
// of the terminal's alternate character set, the rest as the nearest ASCII.
#pragma once

#include <cstdint>

namespace velmox::platform {

// A code page 437 character as a curses character (chtype), without attributes.
uint32_t asciiGlyph(uint8_t ch);

}  // namespace velmox::platform
