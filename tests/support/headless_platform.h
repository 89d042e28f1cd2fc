// A platform over the headless backend, created afresh for each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/device/headless.h"
#include "platform/pc/platform.h"

namespace velmox::testing {

struct HeadlessPlatform {
  explicit HeadlessPlatform(double startTimeOfDay = 36000.0) : backend(startTimeOfDay) {
    platform::initPlatform(p, backend);
  }
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  platform::HeadlessBackend backend;
  platform::Platform p;
};

// For a failing screen assertion: EXPECT_EQ(...) << dump(p).
inline std::string dump(const platform::Platform& p) {
  return "\n" + platform::screenDump(p.screen);
}

}  // namespace velmox::testing
