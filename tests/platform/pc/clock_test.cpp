/*
 * Sets a virtual clock to chosen moments and checks that the time of day moves in whole ticks,
 * never runs ahead of the true time and starts again at midnight, and that its text form agrees. A
 * last test compares the equipment byte with and without colour.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/pc/platform.h"
#include "support/headless_platform.h"

namespace velmox::platform {
namespace {

using testing::HeadlessPlatform;

constexpr double tick = 65536.0 / 1193180.0;  // about 54.9 ms

TEST(Clock, TimeOfDayMovesInWholeTicks) {
  HeadlessPlatform h(0.0);
  EXPECT_EQ(timeOfDay(h.p), 0.0);
  h.backend.advance(tick * 0.99);
  EXPECT_EQ(timeOfDay(h.p), 0.0);
  // Now 1.01 ticks in all, just past the first step.
  h.backend.advance(tick * 0.02);
  EXPECT_NEAR(timeOfDay(h.p), tick, 1e-9);
  h.backend.advance(tick * 10);
  EXPECT_NEAR(timeOfDay(h.p), 11 * tick, 1e-9);
}

TEST(Clock, TimeOfDayIsAlwaysATickMultipleBelowTheTrueTime) {
  for (double t : {0.03, 1.0, 12345.678, 36000.0, 86399.99}) {
    HeadlessPlatform h(t);
    const double q = timeOfDay(h.p);
    EXPECT_LE(q, t);
    EXPECT_GT(q, t - tick);
    const double ticks = q / tick;
    EXPECT_NEAR(ticks, std::round(ticks), 1e-6) << t;
  }
}

TEST(Clock, WrapsAtMidnight) {
  // 86399.9 + 0.2 is 0.1 s past midnight, so the time must restart near zero.
  HeadlessPlatform h(86399.9);
  h.backend.advance(0.2);
  EXPECT_LT(timeOfDay(h.p), 0.2);
  EXPECT_EQ(timeText(h.p), "00:00:00");
}

TEST(Clock, TimeText) {
  struct Case {
    double at;
    const char* text;
  };
  // Times just past the hour leave room for rounding down: the last tick before 36000.06 falls at
  // about 36000.04, but the last before 36000 at about 35999.98.
  const Case cases[] = {
      {0.0, "00:00:00"},     {59.99, "00:00:59"},   {3600.1, "01:00:00"},
      {45296.5, "12:34:56"}, {86399.5, "23:59:59"}, {36000.06, "10:00:00"},
  };
  for (const Case& c : cases) {
    HeadlessPlatform h(c.at);
    EXPECT_EQ(timeText(h.p), c.text) << c.at;
  }
}

TEST(EquipmentByte, MonochromeAdapterBitsOnlyWithoutColour) {
  HeadlessPlatform colour;
  EXPECT_EQ(colour.p.equipmentByte & 0x30, 0x20);
  platform::HeadlessBackend mono;
  mono.setColour(false);
  Platform p;
  initPlatform(p, mono);
  EXPECT_EQ(p.equipmentByte & 0x30, 0x30);
}

}  // namespace
}  // namespace velmox::platform
