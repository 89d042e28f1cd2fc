#include "platform/pc/mouse.h"

#include <algorithm>

#include "platform/pc/platform.h"

namespace velmox::platform {

int mouseReset(Platform& p) {
  MouseState& m = p.mouse;
  if (!m.present) return 0;
  m.driverReset = true;
  m.buttons = 0;
  m.pendingCount = 0;
  p.screen.pointer = MousePointer{};
  p.screen.pointer.row = m.row;
  p.screen.pointer.col = m.col;
  ++p.screen.version;
  p.backend->enableMouse(true);
  return 3;
}

void mouseShow(Platform& p) {
  if (!p.mouse.driverReset || p.screen.pointer.visible) return;
  p.screen.pointer.visible = true;
  ++p.screen.version;
}

void mouseHide(Platform& p) {
  if (!p.mouse.driverReset || !p.screen.pointer.visible) return;
  p.screen.pointer.visible = false;
  ++p.screen.version;
}

void mouseStatus(Platform& p, int& buttons, int& x, int& y) {
  MouseState& m = p.mouse;
  if (m.driverReset && m.pendingCount > 0) {
    const MouseReport next = m.pending[0];
    std::copy(m.pending + 1, m.pending + m.pendingCount, m.pending);
    --m.pendingCount;
    m.buttons = next.buttons;
    m.row = next.row;
    m.col = next.col;
  }
  buttons = m.driverReset ? m.buttons : 0;
  x = (m.col - 1) * 8;
  y = (m.row - 1) * 8;
}

void mouseTextPointer(Platform& p, uint16_t andMask, uint16_t xorMask) {
  if (!p.mouse.driverReset) return;
  p.screen.pointer.andMask = andMask;
  p.screen.pointer.xorMask = xorMask;
  ++p.screen.version;
}

void mouseReport(Platform& p, uint8_t buttons, int row, int col) {
  MouseState& m = p.mouse;
  if (!m.driverReset) return;
  const MouseReport report{static_cast<uint8_t>(buttons & 7),
                           static_cast<int16_t>(std::clamp(row, 1, screenRows)),
                           static_cast<int16_t>(std::clamp(col, 1, screenCols))};
  const uint8_t latest = m.pendingCount > 0 ? m.pending[m.pendingCount - 1].buttons : m.buttons;
  if (report.buttons == latest && m.pendingCount > 0) {
    m.pending[m.pendingCount - 1] = report;
  } else if (report.buttons == latest) {
    m.row = report.row;
    m.col = report.col;
  } else if (m.pendingCount < mouseReportQueueSize) {
    m.pending[m.pendingCount++] = report;
  } else {
    m.pending[mouseReportQueueSize - 1] = report;
  }

  MousePointer& ptr = p.screen.pointer;
  if (ptr.row != report.row || ptr.col != report.col || !ptr.placed) {
    ptr.row = report.row;
    ptr.col = report.col;
    ptr.placed = true;
    if (ptr.visible) ++p.screen.version;
  }
}

}  // namespace velmox::platform
