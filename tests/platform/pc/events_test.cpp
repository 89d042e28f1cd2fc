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
  int waitsInside = 0;  // passes of a waiting loop the handler makes
};

void record(void* context, int which) {
  auto& log = *static_cast<Log*>(context);
  ++log.depth;
  log.maxDepth = std::max(log.maxDepth, log.depth);
  log.ran.push_back(which);
  for (int i = 0; i < log.waitsInside; ++i) idleWait(*log.p);
  --log.depth;
}

void armAll(Platform& p, Log& log) {
  log.p = &p;
  for (int t = 1; t <= trapKeyCount; ++t) armKeyTrap(p, t, record, &log);
}

void waitUntil(HeadlessPlatform& h, double elapsed) {
  while (h.backend.elapsed() < elapsed) idleWait(h.p);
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
  EXPECT_NEAR(passes, 30000, 1);  // 10 ms a pass: the program does not spin between them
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

TEST(Quit, TheHandlerIsCalledOnceEvenInsideAnotherHandler) {
  HeadlessPlatform h;
  Log keyLog, quitLog;
  keyLog.waitsInside = 50;
  armAll(h.p, keyLog);
  enableKeyTrap(h.p, 1);
  h.p.quitHandler = record;
  h.p.quitContext = &quitLog;
  h.backend.pressKey(extendedKey(0x3B));
  h.backend.pushQuit(0.1);
  h.backend.pushQuit(0.2);
  waitUntil(h, 1.0);
  EXPECT_EQ(quitLog.ran, std::vector<int>{0});
  EXPECT_TRUE(h.p.quitSignalled);
}

}  // namespace
}  // namespace velmox::platform
