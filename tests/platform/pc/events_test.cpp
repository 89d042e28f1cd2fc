#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/platform.h"
#include "support/headless_platform.h"

namespace velmox::platform {
namespace {

using testing::HeadlessPlatform;

// Records which handlers ran and how deeply they were nested.
struct Log {
  std::vector<int> ran;
  int depth = 0, maxDepth = 0;
  Platform* p = nullptr;
  int waitsInside = 0;       // passes of a waiting loop the handler makes
  bool ignoresQuit = false;  // the loop goes on when a quit is pending
  std::vector<double> at;    // when each ran (with p set)
};

void record(void* context, int which) {
  auto& log = *static_cast<Log*>(context);
  ++log.depth;
  log.maxDepth = std::max(log.maxDepth, log.depth);
  log.ran.push_back(which);
  if (log.p) log.at.push_back(log.p->backend->monotonic());
  for (int i = 0; i < log.waitsInside; ++i) {
    if (log.p->quitPending && !log.ignoresQuit) break;
    idleWait(*log.p);
  }
  --log.depth;
}

void armAll(Platform& p, Log& log) {
  log.p = &p;
  for (int t = 1; t <= trapKeyCount; ++t) armKeyTrap(p, t, record, &log);
}

void waitUntil(HeadlessPlatform& h, double elapsed) {
  while (h.backend.elapsed() < elapsed) idleWaitUntil(h.p, elapsed);
}

const uint8_t trappedScans[trapKeyCount] = {0x3B,     0x3C,       0x3D,        0x3E,      0x3F,
                                            0x40,     0x41,       0x42,        0x43,      0x44,
                                            scan::up, scan::left, scan::right, scan::down};

TEST(TrapForScan, FunctionAndCursorKeysOnly) {
  for (int i = 0; i < trapKeyCount; ++i) EXPECT_EQ(trapForScan(trappedScans[i]), i + 1);
  for (uint8_t s : {scan::home, scan::end, scan::pageUp, scan::pageDown, scan::insert, scan::del,
                    uint8_t{0x45}, uint8_t{0x3A}, uint8_t{0}})
    EXPECT_EQ(trapForScan(s), 0) << int(s);
}

TEST(KeyTraps, UnarmedKeysReachInkeyAsExtendedCodes) {
  HeadlessPlatform h;
  const std::string keys[] = {extendedKey(0x3B),
                              extendedKey(0x44),
                              extendedKey(scan::up),
                              extendedKey(scan::right),
                              extendedKey(scan::home),
                              "a",
                              "\x1b",
                              "\r"};
  for (const auto& k : keys) h.backend.pressKey(k);
  serviceEventsNow(h.p);
  for (const auto& k : keys) EXPECT_EQ(inkey(h.p), k);
  EXPECT_EQ(inkey(h.p), "");
}

TEST(KeyTraps, ArmedButNotEnabledKeysAreDiscarded) {
  HeadlessPlatform h;
  Log log;
  armAll(h.p, log);
  for (uint8_t s : trappedScans) h.backend.pressKey(extendedKey(s));
  h.backend.pressKey("x");
  waitUntil(h, 0.1);
  EXPECT_TRUE(log.ran.empty());
  EXPECT_EQ(inkey(h.p), "x");
  EXPECT_EQ(inkey(h.p), "");
}

TEST(KeyTraps, EnabledKeysRunTheirHandlerAndNeverReachInkey) {
  HeadlessPlatform h;
  Log log;
  armAll(h.p, log);
  for (int t = 1; t <= trapKeyCount; ++t) enableKeyTrap(h.p, t);
  for (uint8_t s : trappedScans) h.backend.pressKey(extendedKey(s));
  waitUntil(h, 0.1);
  const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  EXPECT_EQ(log.ran, expected);
  EXPECT_EQ(inkey(h.p), "");
}

TEST(KeyTraps, SuspendingDiscardsPressesAlreadyWaiting) {
  HeadlessPlatform h;
  Log log;
  armAll(h.p, log);
  enableKeyTrap(h.p, 2);
  enableKeyTrap(h.p, 3);
  h.backend.pressKey(extendedKey(0x3C));
  h.backend.pressKey(extendedKey(0x3D));
  discardKeys(h.p);  // takes the presses from the device without running handlers
  suspendKeyTrap(h.p, 3);
  serviceEventsNow(h.p);
  EXPECT_EQ(log.ran, std::vector<int>{2});

  enableKeyTrap(h.p, 3);  // the discarded press does not come back
  serviceEventsNow(h.p);
  EXPECT_EQ(log.ran, std::vector<int>{2});
}

TEST(KeyTraps, HandlersNeverNestAndAQueuedTrapRunsAfterTheHandlerReturns) {
  HeadlessPlatform h;
  Log log;
  log.waitsInside = 20;  // the F1 handler waits like a dialog, about 0.2 s
  armAll(h.p, log);
  enableKeyTrap(h.p, 1);
  enableKeyTrap(h.p, 2);
  armTimer(h.p, 0.05, record, &log);
  enableTimer(h.p, true);
  h.backend.pressKey(extendedKey(0x3B), 0.06);
  h.backend.pressKey(extendedKey(0x3C), 0.07);  // arrives while F1's handler waits
  h.backend.pressKey("k", 0.08);                // normal keys still queue meanwhile
  waitUntil(h, 0.062);
  // The timer ran at 0.05; F1 is running its waits. Let it finish.
  waitUntil(h, 0.5);
  ASSERT_GE(log.ran.size(), 3u);
  EXPECT_EQ(log.ran[0], 0);
  EXPECT_EQ(log.ran[1], 1);
  EXPECT_EQ(log.ran[2], 2);
  EXPECT_EQ(log.maxDepth, 1);
  EXPECT_EQ(inkey(h.p), "k");
}

TEST(KeyTraps, AHandlerThatThrowsLeavesTheServiceUsable) {
  HeadlessPlatform h;
  Log log;
  armAll(h.p, log);
  armKeyTrap(
      h.p, 5, [](void*, int) { throw 42; }, nullptr);
  enableKeyTrap(h.p, 5);
  enableKeyTrap(h.p, 6);
  h.backend.pressKey(extendedKey(0x3F));
  EXPECT_THROW(serviceEventsNow(h.p), int);
  EXPECT_FALSE(h.p.inHandler);
  h.backend.pressKey(extendedKey(0x40));
  serviceEventsNow(h.p);
  EXPECT_EQ(log.ran, std::vector<int>{6});
}

TEST(EventService, TheCheapPathPollsTheDeviceOnlyEveryStrideCalls) {
  HeadlessPlatform h;
  h.backend.pressKey("q");
  for (uint32_t i = 1; i < h.p.pollStride; ++i) serviceEvents(h.p);
  EXPECT_EQ(inkey(h.p), "");
  serviceEvents(h.p);
  EXPECT_EQ(inkey(h.p), "q");
}

TEST(EventService, KeysComeOutOneAtATimeAndAFullBufferDropsTheRest) {
  HeadlessPlatform h;
  for (int i = 0; i < keyQueueSize + 5; ++i) h.backend.pressKey(std::string(1, char('0' + i % 10)));
  serviceEventsNow(h.p);
  for (int i = 0; i < keyQueueSize; ++i) ASSERT_EQ(inkey(h.p), std::string(1, char('0' + i % 10)));
  EXPECT_EQ(inkey(h.p), "");
}

TEST(EventService, DiscardKeysAlsoDropsWhatTheDeviceHolds) {
  HeadlessPlatform h;
  h.backend.pressKeys("abc");
  discardKeys(h.p);
  serviceEventsNow(h.p);
  EXPECT_EQ(inkey(h.p), "");
}

TEST(EventService, AWaitMovesTheVirtualClockToTheNextScriptedEvent) {
  HeadlessPlatform h;
  h.backend.pressKey("z", 300.0);
  int passes = 0;
  std::string k;
  while ((k = inkey(h.p)).empty()) {
    idleWait(h.p);
    ++passes;
  }
  EXPECT_EQ(k, "z");
  EXPECT_DOUBLE_EQ(h.backend.elapsed(), 300.0);
  EXPECT_NEAR(passes, 300, 1);  // nothing due: a pass a second, the program does not spin
}

// A wait sleeps until the first thing due, whatever it is, and no longer.
TEST(EventService, AWaitSleepsUntilTheFirstThingDue) {
  struct Case {
    const char* what;
    double timerInterval;  // 0: no timer
    bool blinking;
    double due;
    double wokeAt;
  } cases[] = {
      {"nothing due", 0, false, 100.0, 1.0},         {"the caller's moment", 0, false, 0.3, 0.3},
      {"the clock tick", 0.7, false, 100.0, 0.7},    {"the next blink phase", 0, true, 100.0, 0.25},
      {"the earliest of them", 0.7, true, 0.1, 0.1},
  };
  for (const Case& c : cases) {
    HeadlessPlatform h;
    Log log;
    if (c.timerInterval > 0) {
      armTimer(h.p, c.timerInterval, record, &log);
      enableTimer(h.p, true);
    }
    if (c.blinking) h.p.screen.cells[0][0].attr = 0x87;
    idleWaitUntil(h.p, c.due);
    EXPECT_NEAR(h.backend.elapsed(), c.wokeAt, 0.0011) << c.what;
  }
}

TEST(EventService, KeysScriptedOnWaitArriveOneAWaitAfterADiscard) {
  HeadlessPlatform h;
  h.backend.pressKeyOnWait("1");
  h.backend.pressKeyOnWait("2");
  discardKeys(h.p);  // a prompt clears the type-ahead first
  idleWait(h.p);
  EXPECT_EQ(inkey(h.p), "1");
  EXPECT_EQ(inkey(h.p), "");
  idleWait(h.p);
  EXPECT_EQ(inkey(h.p), "2");
}

TEST(Timer, RunsOnceASecondWhileEnabled) {
  HeadlessPlatform h;
  Log log;
  armTimer(h.p, 1.0, record, &log);
  waitUntil(h, 3.0);
  EXPECT_TRUE(log.ran.empty());  // armed, not enabled

  enableTimer(h.p, true);
  waitUntil(h, 13.5);
  EXPECT_EQ(log.ran.size(), 10u);
  enableTimer(h.p, false);
  waitUntil(h, 20.0);
  EXPECT_EQ(log.ran.size(), 10u);
}

TEST(Timer, AStallFiresItOnceNotOncePerSecondMissed) {
  HeadlessPlatform h;
  Log log;
  armTimer(h.p, 1.0, record, &log);
  enableTimer(h.p, true);
  h.backend.advance(30.0);  // a long computation that never served events
  serviceEventsNow(h.p);
  serviceEventsNow(h.p);
  EXPECT_EQ(log.ran.size(), 1u);
  waitUntil(h, 31.05);
  EXPECT_EQ(log.ran.size(), 2u);
}

TEST(Quit, WithoutAHandlerTheServiceThrowsOnce) {
  HeadlessPlatform h;
  h.backend.pushQuit(1.0);
  waitUntil(h, 0.5);
  EXPECT_THROW(waitUntil(h, 2.0), QuitRequested);
  EXPECT_NO_THROW(idleWait(h.p));  // the program's exit sequence may still wait
}

// A quit from the device acts as a confirmed press of the quit key would: between
// handlers, while that key is live, and every wait ends at once meanwhile.
TEST(Quit, TakesEffectWhereTheQuitKeyWouldAndOnlyOnce) {
  struct Case {
    const char* what;
    bool keySuspended;  // the quit key suspended until 0.4 s
    bool handlerIgnoresQuit;
    std::vector<int> calls;  // the quit handler's which: 0 in place, 1 overdue
    double calledBy;
  } cases[] = {
      {"after the handler that was running, which ends its wait", false, false, {0}, 0.11},
      {"once the quit key is live again", true, false, {0}, 0.41},
      {"inside a handler that will not end its wait: when overdue", false, true, {1}, 0.61},
  };
  for (const Case& c : cases) {
    HeadlessPlatform h;
    Log keyLog, quitLog;
    // Passes of a millisecond or more once a quit is pending: a second's worth is overdue.
    keyLog.waitsInside = c.handlerIgnoresQuit ? 1000 : 30;
    keyLog.ignoresQuit = c.handlerIgnoresQuit;
    armAll(h.p, keyLog);
    enableKeyTrap(h.p, 2);
    if (!c.keySuspended) enableKeyTrap(h.p, 1);
    quitLog.p = &h.p;
    h.p.quitHandler = record;
    h.p.quitContext = &quitLog;
    h.p.quitTrap = 1;
    h.backend.pressKey(extendedKey(0x3C), 0.05);  // F2, whose handler waits
    h.backend.pushQuit(0.1);
    h.backend.pushQuit(0.2);
    while (h.backend.elapsed() < 3.0) {
      if (c.keySuspended && h.backend.elapsed() >= 0.4) enableKeyTrap(h.p, 1);
      idleWaitUntil(h.p, std::min(3.0, h.backend.elapsed() + 0.01));
    }
    EXPECT_EQ(quitLog.ran, c.calls) << c.what;
    ASSERT_FALSE(quitLog.at.empty()) << c.what;
    EXPECT_LE(quitLog.at[0], c.calledBy) << c.what;
    EXPECT_TRUE(h.p.quitPending) << c.what;
    EXPECT_EQ(keyLog.maxDepth, 1) << c.what;
  }
}

}  // namespace
}  // namespace velmox::platform
