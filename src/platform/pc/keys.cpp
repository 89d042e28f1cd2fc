/*
 * Maps the extended scan codes of F1 to F10 and the arrows to trap numbers; F10 gives 0x44 - 0x3B
 * + 1 = 10.
 */
#include "platform/pc/keys.h"

namespace velmox::platform {

int trapForScan(uint8_t scanCode) {
  if (scanCode >= scan::f1 && scanCode < scan::f1 + 10) return scanCode - scan::f1 + 1;
  switch (scanCode) {
    case scan::up:
      return trapUp;
    case scan::left:
      return trapLeft;
    case scan::right:
      return trapRight;
    case scan::down:
      return trapDown;
    default:
      return 0;
  }
}

}  // namespace velmox::platform
