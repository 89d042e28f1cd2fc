// Code page 437 as the terminal shows it: Unicode for a UTF-8 locale, plain ASCII otherwise.
#pragma once

#include <cstdint>

namespace velmox::platform {

// The Unicode code point of a glyph; code 0 shows as a blank.
char32_t cp437ToUnicode(uint8_t code);
// The same glyph as a NUL-terminated UTF-8 sequence (1 to 3 bytes).
const char* cp437Utf8(uint8_t code);
// A printable ASCII stand-in: lines become | - +, blocks #, accented letters their base.
char cp437Ascii(uint8_t code);
// The code whose glyph is the code point, or 0 when the page has none (keyboard input).
uint8_t unicodeToCp437(char32_t codePoint);

}  // namespace velmox::platform
