/*
 * Exercises the waiting routines against the headless platform's virtual clock. Keys are scheduled
 * ahead with a time in seconds and arrive as the waits move that clock forward, while trap and
 * timer handlers report through counters passed as their context.
 */
#include <gtest/gtest.h>

#include "support/headless_platform.h"
#include "util/util.h"

namespace velmox {
namespace {

using testing::HeadlessPlatform;

void countCall(void* context, int) { ++*static_cast<int*>(context); }

TEST(WaitSeconds, WaitsOnTheVirtualClock) {
  struct Case {
    double seconds;
  } cases[] = {{0.0}, {0.25}, {1.0}, {600.0}};
  for (const auto& c : cases) {
    HeadlessPlatform h;
    auto& [backend, p] = h;
    waitSeconds(p, c.seconds);
    EXPECT_GE(backend.elapsed(), c.seconds - 0.06) << c.seconds;  // one clock tick
    EXPECT_LT(backend.elapsed(), c.seconds + 0.1) << c.seconds;
  }
}

TEST(WaitSeconds, ServesTrappedKeysAndTheTimer) {
  HeadlessPlatform h;
  auto& [backend, p] = h;
  int f2 = 0, ticks = 0;
  platform::armKeyTrap(p, 2, countCall, &f2);
  platform::enableKeyTrap(p, 2);
  platform::armTimer(p, 1.0, countCall, &ticks);
  platform::enableTimer(p, true);
  // f1 + 1 is the scan code of F2, matching trap 2, and the press falls inside the three-second
  // wait.
  backend.pressKey(platform::extendedKey(platform::scan::f1 + 1), 0.5);
  waitSeconds(p, 3.0);
  EXPECT_EQ(f2, 1);
  // The third one-second expiry coincides with the end of the wait, so it may or may not be
  // served.
  EXPECT_GE(ticks, 2);
  EXPECT_LE(ticks, 3);
}

TEST(WaitSeconds, EndsAtOnceAcrossMidnight) {
  // The clock starts 0.1 seconds before 86400, where the time of day returns to zero; the wait
  // must end there instead of lasting five seconds.
  HeadlessPlatform h(86399.9);
  auto& [backend, p] = h;
  waitSeconds(p, 5.0);
  EXPECT_LT(backend.elapsed(), 1.0);
}

TEST(WaitForKey, DiscardsPendingKeysAndIgnoresTrappedOnes) {
  HeadlessPlatform h;
  auto& [backend, p] = h;
  int f1 = 0;
  platform::armKeyTrap(p, 1, countCall, &f1);
  platform::enableKeyTrap(p, 1);
  backend.pressKey("a", 0.0);
  backend.pressKey(platform::extendedKey(platform::scan::f1), 1.0);
  backend.pressKey("b", 2.0);
  backend.pressKey("c", 3.0);
  // Takes in "a", due at 0.0, so that the wait has a pending key to discard.
  platform::serviceEvents(p);
  waitForKey(p);
  EXPECT_EQ(f1, 1);
  EXPECT_GE(backend.elapsed(), 2.0);
  EXPECT_LT(backend.elapsed(), 3.0);
  // The wait ended soon after 2.0, so another 1.5 seconds passes 3.0, when "c" arrives.
  waitSeconds(p, 1.5);
  EXPECT_EQ(platform::inkey(p), "c");  // b was taken by the wait
}

}  // namespace
}  // namespace velmox
