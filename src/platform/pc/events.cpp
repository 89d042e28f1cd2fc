#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/pc/mouse.h"
#include "platform/pc/platform.h"
#include "platform/sound/speaker.h"

namespace velmox::platform {
namespace {

// The longest sleep of a waiting loop with nothing due: a safety net, not a clock.
constexpr double longestIdleSeconds = 1.0;
constexpr double blinkPhaseSeconds = 0.25;
constexpr int shortestSleepMicros = 50;
constexpr int eventBatch = 32;

// Marks a handler as running for its whole extent, exceptions included, and makes the
// next serviceEvents call look for traps queued meanwhile.
class HandlerScope {
 public:
  explicit HandlerScope(Platform& p) : p_(p), was_(p.inHandler) { p.inHandler = true; }
  ~HandlerScope() {
    p_.inHandler = was_;
    p_.serviceCalls = p_.pollStride;
  }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  Platform& p_;
  bool was_;
};

void queueKey(Platform& p, uint8_t ch, uint8_t scanCode) {
  if (p.keyCount == keyQueueSize) return;  // a full type-ahead buffer drops the key
  const int slot = (p.keyHead + p.keyCount) % keyQueueSize;
  p.keyQueue[slot][0] = ch;
  p.keyQueue[slot][1] = scanCode;
  ++p.keyCount;
}

void queueTrap(Platform& p, int trap) {
  if (p.trapCount == trapQueueSize) return;
  p.trapQueue[(p.trapHead + p.trapCount) % trapQueueSize] = static_cast<uint8_t>(trap);
  ++p.trapCount;
}

void takeKey(Platform& p, const InputEvent& e) {
  const int trap = e.ch == 0 ? trapForScan(e.scan) : 0;
  if (trap == 0 || p.keyTraps[trap].state == TrapState::unarmed) {
    queueKey(p, e.ch, e.ch == 0 ? e.scan : 0);
  } else if (p.keyTraps[trap].state == TrapState::enabled) {
    queueTrap(p, trap);
  }
}

// Moves the backend's pending input into the queues; waits up to waitMicros when none is
// there.
void pump(Platform& p, int waitMicros) {
  InputEvent events[eventBatch];
  int n = p.backend->pollInput(events, eventBatch, waitMicros);
  while (n > 0) {
    for (int i = 0; i < n; ++i) {
      const InputEvent& e = events[i];
      switch (e.kind) {
        case InputKind::key:
          takeKey(p, e);
          break;
        case InputKind::mouse:
          mouseReport(p, e.buttons, e.row, e.col);
          break;
        case InputKind::quit:
          if (!p.quitSignalled) p.quitSignalledAt = p.backend->monotonic();
          p.quitSignalled = true;
          p.quitPending = true;
          break;
      }
    }
    n = n == eventBatch ? p.backend->pollInput(events, eventBatch, 0) : 0;
  }
  p.lastPoll = p.backend->monotonic();
  p.serviceCalls = 0;
}

// Where a confirmed quit would take effect: between handlers, with the quit key live.
// Past the grace time it takes effect wherever the program is, so that a state that does
// not end its waits cannot keep the program from ending.
void deliverQuit(Platform& p) {
  if (!p.quitHandler) {
    p.quitDelivered = true;
    throw QuitRequested{};
  }
  const bool live =
      !p.inHandler && (p.quitTrap == 0 || p.keyTraps[p.quitTrap].state == TrapState::enabled);
  const bool overdue = p.lastPoll - p.quitSignalledAt > quitGraceSeconds;
  if (!live && !overdue) return;
  p.quitDelivered = true;
  HandlerScope scope(p);
  p.quitHandler(p.quitContext, live ? 0 : 1);
}

bool timerDue(const Platform& p) {
  return p.timer.enabled && p.timer.handler && p.lastPoll >= p.timer.nextDue;
}

void runTimer(Platform& p) {
  Timer& t = p.timer;
  // After a long stall (a suspended process) the timer fires once, not once per second missed.
  t.nextDue = p.lastPoll >= t.nextDue + t.intervalSeconds ? p.lastPoll + t.intervalSeconds
                                                          : t.nextDue + t.intervalSeconds;
  const bool allowed = p.timerInHandler;
  p.timerInHandler = false;  // the tick never runs inside itself
  HandlerScope scope(p);
  t.handler(t.context, 0);
  p.timerInHandler = allowed;
}

void dispatch(Platform& p) {
  if (p.quitSignalled && !p.quitDelivered) deliverQuit(p);
  if (p.inHandler) {
    if (p.timerInHandler && timerDue(p)) runTimer(p);
    return;
  }
  while (p.trapCount > 0) {
    const int trap = p.trapQueue[p.trapHead];
    p.trapHead = (p.trapHead + 1) % trapQueueSize;
    --p.trapCount;
    const KeyTrap& t = p.keyTraps[trap];
    if (t.state != TrapState::enabled || !t.handler) continue;
    HandlerScope scope(p);
    t.handler(t.context, trap);
  }
  if (timerDue(p)) runTimer(p);
}

bool screenBlinks(const TextScreen& screen) {
  for (int r = 0; r < screenRows; ++r)
    for (int c = 0; c < screenCols; ++c)
      if (screen.cells[r][c].attr & 0x80) return true;
  return false;
}

void dropQueuedTraps(Platform& p, int trap) {
  int kept = 0;
  for (int i = 0; i < p.trapCount; ++i) {
    const uint8_t t = p.trapQueue[(p.trapHead + i) % trapQueueSize];
    if (t != trap) p.trapQueue[(p.trapHead + kept++) % trapQueueSize] = t;
  }
  p.trapCount = kept;
}

bool validTrap(int trap) {
  return trap >= 1 && trap <= trapKeyCount;
}

}  // namespace

void serviceEvents(Platform& p) {
  if (++p.serviceCalls < p.pollStride) [[likely]]
    return;
  serviceEventsNow(p);
}

void serviceEventsNow(Platform& p) {
  pump(p, 0);
  dispatch(p);
  p.backend->present(p.screen, false);
}

void idleWait(Platform& p) {
  idleWaitUntil(p, std::numeric_limits<double>::infinity());
}

void idleWaitSeconds(Platform& p, double seconds) {
  // Woken at midnight too, where a difference of two times of day jumps.
  const double toMidnight = 86400.0 - timeOfDay(p);
  const double left = std::max(std::min(seconds, toMidnight), secondsToNextTick(p));
  idleWaitUntil(p, p.backend->monotonic() + left);
}

void idleWaitUntil(Platform& p, double due) {
  pump(p, 0);
  dispatch(p);
  p.backend->present(p.screen, true);
  const double now = p.backend->monotonic();
  double wake = std::min(due, now + longestIdleSeconds);
  if (p.timer.enabled && p.timer.handler) wake = std::min(wake, p.timer.nextDue);
  wake = std::min(wake, nextSoundChange(p));
  if (screenBlinks(p.screen))
    wake = std::min(wake, (std::floor(now / blinkPhaseSeconds) + 1) * blinkPhaseSeconds);
  if (p.quitSignalled && !p.quitDelivered)
    wake = std::min(wake, p.quitSignalledAt + quitGraceSeconds);
  // A caller whose moment has come ends its loop; one that does not must not spin.
  if (p.quitPending) wake = now + 0.001;  // the caller's next look ends its wait
  const int micros = static_cast<int>(std::ceil(std::max(wake - now, 0.0) * 1e6));
  pump(p, std::max(micros, shortestSleepMicros));
  dispatch(p);
}

std::string inkey(Platform& p) {
  if (p.keyCount == 0) return {};
  const uint8_t ch = p.keyQueue[p.keyHead][0];
  const uint8_t scanCode = p.keyQueue[p.keyHead][1];
  p.keyHead = (p.keyHead + 1) % keyQueueSize;
  --p.keyCount;
  return ch == 0 ? extendedKey(scanCode) : std::string(1, static_cast<char>(ch));
}

void discardKeys(Platform& p) {
  pump(p, 0);
  p.keyHead = 0;
  p.keyCount = 0;
}

void armKeyTrap(Platform& p, int trap, EventHandler handler, void* context) {
  if (!validTrap(trap)) return;
  KeyTrap& t = p.keyTraps[trap];
  t.handler = handler;
  t.context = context;
  if (t.state == TrapState::unarmed) t.state = TrapState::suspended;
}

void enableKeyTrap(Platform& p, int trap) {
  if (validTrap(trap) && p.keyTraps[trap].state != TrapState::unarmed)
    p.keyTraps[trap].state = TrapState::enabled;
}

void suspendKeyTrap(Platform& p, int trap) {
  if (!validTrap(trap) || p.keyTraps[trap].state == TrapState::unarmed) return;
  p.keyTraps[trap].state = TrapState::suspended;
  dropQueuedTraps(p, trap);
}

void armTimer(Platform& p, double intervalSeconds, EventHandler handler, void* context) {
  p.timer.handler = handler;
  p.timer.context = context;
  p.timer.intervalSeconds = std::max(intervalSeconds, 0.001);
}

void enableTimer(Platform& p, bool on) {
  if (on && !p.timer.enabled) p.timer.nextDue = p.backend->monotonic() + p.timer.intervalSeconds;
  p.timer.enabled = on;
}

}  // namespace velmox::platform
