/*
 * Plays scripted input against a simulated clock and keeps a copy of the last presented screen.
 * Events with a time wait in timed_, and others in onWait_ until a poll has to wait. In this code
 * pollInput moves the clock, and only when it waits, so no real time passes. present fills shown_,
 * which shownRow reads back as text.
 */
#include "platform/device/headless.h"

#include <algorithm>

#include "platform/pc/cp437.h"

namespace velmox::platform {

// Two bytes starting with a zero byte make an extended key, the second being its scan code.
// Otherwise only the first byte counts, and an empty string leaves both codes 0.
InputEvent keyEvent(std::string_view key) {
  InputEvent e;
  e.kind = InputKind::key;
  if (key.size() >= 2 && key[0] == '\0') {
    e.ch = 0;
    e.scan = static_cast<uint8_t>(key[1]);
  } else if (!key.empty()) {
    e.ch = static_cast<uint8_t>(key[0]);
  }
  return e;
}

HeadlessBackend::HeadlessBackend(double startTimeOfDay) : start_(startTimeOfDay) {}

void HeadlessBackend::schedule(double at, const InputEvent& e) {
  // Inserting after entries of equal time keeps timed_ sorted and preserves the order of
  // scheduling; pressKeys relies on this, as it gives all its characters the same time.
  auto after = std::upper_bound(timed_.begin(), timed_.end(), at,
                                [](double t, const Scripted& s) { return t < s.at; });
  timed_.insert(after, Scripted{at, e});
}

void HeadlessBackend::pressKey(std::string_view key, double atTime) {
  schedule(atTime, keyEvent(key));
}

void HeadlessBackend::pressKeys(std::string_view text, double atTime) {
  for (char c : text) schedule(atTime, keyEvent(std::string_view(&c, 1)));
}

void HeadlessBackend::pushMouse(uint8_t buttons, int row, int col, double atTime) {
  InputEvent e;
  e.kind = InputKind::mouse;
  e.buttons = buttons;
  e.row = static_cast<int16_t>(row);
  e.col = static_cast<int16_t>(col);
  schedule(atTime, e);
}

void HeadlessBackend::pushQuit(double atTime) {
  InputEvent e;
  e.kind = InputKind::quit;
  schedule(atTime, e);
}

void HeadlessBackend::pressKeyOnWait(std::string_view key) {
  onWait_.push_back(keyEvent(key));
}

void HeadlessBackend::pushMouseOnWait(uint8_t buttons, int row, int col) {
  InputEvent e;
  e.kind = InputKind::mouse;
  e.buttons = buttons;
  e.row = static_cast<int16_t>(row);
  e.col = static_cast<int16_t>(col);
  onWait_.push_back(e);
}

void HeadlessBackend::present(const TextScreen& screen, bool force) {
  ++presents_;
  if (force) ++forcedPresents_;
  // An unchanged version means the copy is still good. The first call copies regardless, since
  // shownVersion_ does not yet stand for a presented screen.
  if (screen.version == shownVersion_ && presents_ > 1) return;
  shownVersion_ = screen.version;
  for (int r = 1; r <= screenRows; ++r)
    for (int c = 1; c <= screenCols; ++c) shown_[r - 1][c - 1] = displayedCell(screen, r, c);
}

// row counts from 1 and must lie on the screen. Trailing blanks are dropped, so a blank row gives
// an empty string.
std::string HeadlessBackend::shownRow(int row) const {
  int end = screenCols;
  while (end > 0 && shown_[row - 1][end - 1].ch == ' ') --end;
  std::string out;
  for (int c = 0; c < end; ++c) out += cp437Utf8(shown_[row - 1][c].ch);
  return out;
}

int HeadlessBackend::pollInput(InputEvent* out, int max, int waitMicros) {
  int n = 0;
  // Looking at the front alone is enough because timed_ is sorted. Events beyond max stay queued
  // for the next call.
  auto takeDue = [&] {
    while (n < max && !timed_.empty() && timed_.front().at <= now_) {
      out[n++] = timed_.front().event;
      timed_.pop_front();
    }
  };
  takeDue();
  if (n > 0 || waitMicros <= 0) return n;

  ++waits_;
  // One event per wait, delivered without moving the clock, and ahead of timed events that are not
  // yet due.
  if (!onWait_.empty()) {
    out[n++] = onWait_.front();
    onWait_.pop_front();
    return n;
  }
  // Waiting: the clock jumps to the next scripted event when it falls inside the wait.
  const double until = now_ + waitMicros / 1e6;
  // With now_ at 1.0 and a wait of 50000, until is 1.05: an event at 1.02 sets the clock to 1.02
  // and is returned, while one at 1.2 leaves the clock at 1.05 and the count at 0.
  if (!timed_.empty() && timed_.front().at <= until) {
    now_ = std::max(now_, timed_.front().at);
    takeDue();
  } else {
    now_ = until;
  }
  return n;
}

}  // namespace velmox::platform
