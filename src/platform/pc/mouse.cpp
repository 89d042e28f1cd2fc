/*
 * Turns the device's mouse reports into button states that the program collects one per call.
 * mouseReport clamps a report, queues it and moves the drawn pointer at once; mouseStatus later
 * takes the oldest entry and makes it the current state, so the pointer on screen can be ahead of
 * the position returned. Until mouseReset has found a mouse, reports are dropped and the show,
 * hide and mask calls do nothing.
 */
#include "platform/pc/mouse.h"

#include <algorithm>

#include "platform/pc/platform.h"

namespace velmox::platform {
namespace {

enum class Change { press, release, mixed };

Change changeFrom(uint8_t from, uint8_t to) {
  // Going from 1 to 3 is a press, 3 to 2 a release, and 1 to 2 mixed, since one button goes up as
  // another goes down.
  if ((from & to) == from) return Change::press;
  if ((from & to) == to) return Change::release;
  return Change::mixed;
}

void queueReport(MouseState& m, const MouseReport& report) {
  const int n = m.pendingCount;
  const uint8_t newest = n > 0 ? m.pending[n - 1].buttons : m.buttons;
  if (report.buttons == newest) {
    if (n > 0) {
      m.pending[n - 1] = report;
    } else {
      m.row = report.row;
      m.col = report.col;
    }
    return;
  }
  // The state the newest entry changed from. With 0 current and 1 queued and open, a report of 3
  // goes the same way and replaces the 1, while a report of 0 is appended.
  const uint8_t before = n > 1 ? m.pending[n - 2].buttons : m.buttons;
  if (n > 0 && m.newestOpen) {
    const Change last = changeFrom(before, newest);
    if (last != Change::mixed && last == changeFrom(newest, report.buttons)) {
      m.pending[n - 1] = report;
      return;
    }
  }
  if (n < mouseReportQueueSize) {
    m.pending[m.pendingCount++] = report;
    m.newestOpen = true;
    return;
  }
  // Full: the states in between give way, never the last one. A state equal to the one
  // before it would be reported twice, so that one takes its place instead.
  if (report.buttons == before) {
    // With 1, 0 at the end of the queue, a new 1 drops the 0 and overwrites the older 1.
    --m.pendingCount;
    m.pending[n - 2] = report;
  } else {
    m.pending[n - 1] = report;
  }
}

}  // namespace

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
  // Cleared on every call, so that a change arriving after this one gets its own entry instead of
  // merging into an older one.
  m.newestOpen = false;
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
  const bool onCell = row >= 1 && col >= 1;
  const MouseReport report{static_cast<uint8_t>(buttons & 7),
                           static_cast<int16_t>(onCell ? std::min(row, screenRows) : 0),
                           static_cast<int16_t>(onCell ? std::min(col, screenCols) : 0)};
  queueReport(m, report);
  if (!onCell) return;

  MousePointer& ptr = p.screen.pointer;
  if (ptr.row != report.row || ptr.col != report.col || !ptr.placed) {
    ptr.row = report.row;
    ptr.col = report.col;
    ptr.placed = true;
    // Moving a hidden pointer changes nothing the user sees.
    if (ptr.visible) ++p.screen.version;
  }
}

}  // namespace velmox::platform
