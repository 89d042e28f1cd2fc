// One key-code space: no key (empty), one character, or a two-character extended code
// (code 0, then the PC scan code), as a text-mode program reads them.
#pragma once

#include <cstdint>
#include <string>

namespace velmox::platform {

namespace scan {
constexpr uint8_t f1 = 0x3B;  // F1..F10 are 0x3B..0x44
constexpr uint8_t up = 0x48, left = 0x4B, right = 0x4D, down = 0x50;
constexpr uint8_t home = 0x47, end = 0x4F, pageUp = 0x49, pageDown = 0x51;
constexpr uint8_t insert = 0x52, del = 0x53;
constexpr uint8_t f11 = 0x85, f12 = 0x86, backTab = 0x0F, altEsc = 0x01;
}  // namespace scan

inline std::string extendedKey(uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Trapped keys 1..14: F1..F10, then Up, Left, Right, Down.
constexpr int trapKeyCount = 14;
constexpr int trapF1 = 1, trapF2 = 2, trapF3 = 3, trapF4 = 4, trapF5 = 5;
constexpr int trapF6 = 6, trapF7 = 7, trapF8 = 8, trapF9 = 9, trapF10 = 10;
constexpr int trapUp = 11, trapLeft = 12, trapRight = 13, trapDown = 14;
// The trap number of an extended scan code, or 0 when the key is not trappable.
int trapForScan(uint8_t scanCode);

}  // namespace velmox::platform
