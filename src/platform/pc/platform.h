// The PC the game was written for, as one plain struct: text screen, key traps, timer,
// clock, equipment byte, mouse driver and speaker, over a Backend.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device/backend.h"
#include "platform/pc/keys.h"
#include "platform/pc/screen.h"

namespace velmox::platform {

struct Speaker;  // speaker.h

// Thrown by the event service when the device asks the program to end (Ctrl-C, hang-up)
// and no quit handler is set; the program's top level catches it.
struct QuitRequested {};

// A handler gets its context and the trap number (1..14 for keys, 0 for the timer).
using EventHandler = void (*)(void* context, int which);

enum class TrapState : uint8_t {
  unarmed,    // the key reaches normal key reading as an extended code
  suspended,  // armed, presses discarded
  enabled,    // armed, presses run the handler
};

struct KeyTrap {
  TrapState state = TrapState::unarmed;
  EventHandler handler = nullptr;
  void* context = nullptr;
};

struct Timer {
  bool enabled = false;
  EventHandler handler = nullptr;
  void* context = nullptr;
  double intervalSeconds = 1.0;
  double nextDue = 0.0;  // monotonic seconds
};

struct MouseReport {
  uint8_t buttons = 0;
  int16_t row = 1, col = 1;
};

constexpr int mouseReportQueueSize = 8;

struct MouseState {
  bool present = false;  // the terminal reports the mouse and the user allowed it
  bool driverReset = false;
  uint8_t buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
  int row = 1, col = 1;  // text cell under the pointer; 0, 0 when it is on no cell
  // Button states function 3 has not reported yet, oldest first: a click made between two
  // polls is seen pressed, then released. Motion only moves the newest entry.
  MouseReport pending[mouseReportQueueSize];
  int pendingCount = 0;
  bool newestOpen = false;  // the newest entry came after the last poll and may still merge
};

constexpr int keyQueueSize = 64;
constexpr int trapQueueSize = 16;

struct Platform {
  Backend* backend = nullptr;
  TextScreen screen;
  uint8_t equipmentByte = 0;  // bits 4 and 5 set: monochrome adapter

  KeyTrap keyTraps[trapKeyCount + 1];  // 1..14
  Timer timer;

  // Keys for normal reading, as (ch, scan) pairs; ch = 0 marks an extended key.
  uint8_t keyQueue[keyQueueSize][2] = {};
  int keyHead = 0, keyCount = 0;
  // Trap numbers waiting for their handler (a handler never runs inside another).
  uint8_t trapQueue[trapQueueSize] = {};
  int trapHead = 0, trapCount = 0;
  bool inHandler = false;
  bool quitSignalled = false;  // the device asked the program to end (Ctrl-C, hang-up)
  bool quitDelivered = false;  // the quit handler ran, or QuitRequested was thrown
  // A quit is under way, from the device or confirmed by the player: every wait ends at
  // once, so that the program reaches the place where it ends.
  bool quitPending = false;
  double quitSignalledAt = 0.0;  // monotonic
  // Called once when the device asks the program to end, as a confirmed press of quitTrap
  // would act: so only while that key is live and no other handler runs (the handlers'
  // waits end at once meanwhile). which is 1 when it is called anyway, because the quit
  // has waited longer than quitGraceSeconds. When not set, the event service throws
  // QuitRequested instead.
  EventHandler quitHandler = nullptr;
  void* quitContext = nullptr;
  int quitTrap = 0;  // 0: any time
  // The running handler lets the clock tick run meanwhile (it draws elsewhere).
  bool timerInHandler = false;

  // Cheap path of the event service: the backend is polled only every pollStride calls
  // or when a wait asks for it. A poll of a terminal costs about a microsecond and the
  // search serves about 10^8 times a second: at 4096 calls it polls every 30 us or so,
  // which costs it some 4 % of its time in a terminal (a third at 512).
  uint32_t serviceCalls = 0;
  uint32_t pollStride = 4096;
  double lastPoll = 0.0;

  MouseState mouse;
  Speaker* speaker = nullptr;
};

// Binds a platform to its backend and sets the equipment byte from the device.
void initPlatform(Platform& p, Backend& backend);

// The event service: takes pending input and runs due key and timer handlers, one at a
// time. Never sleeps; costs a few instructions when nothing is due.
void serviceEvents(Platform& p);
// The same, polling the backend at once (a single check outside a loop).
void serviceEventsNow(Platform& p);
// One pass of a waiting loop: serves events, sends the screen, then sleeps until input
// comes or the next thing is due: the clock tick, the end of the sounding note, the next
// blink phase, or due (monotonic seconds), at most a second (the headless backend moves
// its virtual clock instead).
void idleWait(Platform& p);
void idleWaitUntil(Platform& p, double due);
// The same, due after seconds of the tick-quantised clock (or at midnight, if sooner): at
// least until its next tick, so that a wait measured in timeOfDay wakes once it has moved.
void idleWaitSeconds(Platform& p, double seconds);
// A quit from the device, as quitTrap's handler would take it: once that key is live.
constexpr double quitGraceSeconds = 0.5;

// Key reading without waiting: "", one character, or "\0" + scan code.
std::string inkey(Platform& p);
void discardKeys(Platform& p);

void armKeyTrap(Platform& p, int trap, EventHandler handler, void* context);
void enableKeyTrap(Platform& p, int trap);
void suspendKeyTrap(Platform& p, int trap);  // pending and later presses are discarded
void armTimer(Platform& p, double intervalSeconds, EventHandler handler, void* context);
void enableTimer(Platform& p, bool on);

// Clock: seconds since midnight at the 18.2 Hz tick, and as hh:mm:ss.
double timeOfDay(Platform& p);
// Real seconds until timeOfDay next changes.
double secondsToNextTick(Platform& p);
std::string timeText(Platform& p);

// Sends the screen now (before a long computation or at exit).
void flushScreen(Platform& p);

}  // namespace velmox::platform
