#include "platform/pc/platform.h"

namespace velmox::platform {

void initPlatform(Platform& p, Backend& backend) {
  p.backend = &backend;
  // Bits 4-5 of the equipment word: 11 an 80-column monochrome adapter, 10 80-column colour.
  p.equipmentByte = backend.hasColour() ? 0x20 : 0x30;
  p.mouse.present = backend.hasMouse();
  p.lastPoll = backend.monotonic();
  p.serviceCalls = 0;
}

void flushScreen(Platform& p) {
  p.backend->present(p.screen, true);
}

}  // namespace velmox::platform
