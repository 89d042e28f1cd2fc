// The wait for the next game: its count of seconds as the player reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/headless.h"
#include "platform/sound/speaker.h"
#include "program_fixture.h"
#include "shell/function_keys.h"
#include "shell/match.h"
#include "shell/run/program.h"

namespace velmox {
namespace {

// Notes what row 21 shows at every poll once the wait has begun, and closes the terminal
// a few seconds into it.
class CountReader : public platform::HeadlessBackend {
 public:
  const platform::TextScreen* screen = nullptr;
  double shownAt = -1;
  std::vector<std::pair<double, int>> counts;  // seconds into the wait, the number shown
  int pollInput(platform::InputEvent* out, int max, int waitMicros) override {
    const std::string row = platform::rowText(*screen, 21);
    const size_t at = row.find("PRESS ANY KEY FOR NEXT GAME");
    if (at != std::string::npos && row.size() > at + 27) {
      if (shownAt < 0) {
        shownAt = elapsed();
        pushQuit(shownAt + 3.2);
      }
      counts.emplace_back(elapsed() - shownAt, std::atoi(row.c_str() + at + 27));
    }
    return HeadlessBackend::pollInput(out, max, waitMicros);
  }
};

TEST(NextGameWait, TheCountIsRoundedAsItsTemplateShowsIt) {
  testing::MatchOn<CountReader> run(2, 3);
  CountReader& backend = run.backend;
  backend.screen = &run.g->platform.screen;
  backend.pressKey("4", 3), backend.pressKey("4", 6), backend.pressKey("1", 9);
  EXPECT_THROW(runMatch(*run.g), ProgramExit);

  ASSERT_FALSE(backend.counts.empty()) << "the wait came";
  for (const auto& [t, count] : backend.counts) {
    // 600 for the first half second, then one less each second on the half.
    const int expected = t < 0.5 ? 600 : 600 - static_cast<int>(t + 0.5);
    if (std::abs(t - 0.5 - static_cast<int>(t)) < 0.06) continue;  // a tick of the clock either way
    EXPECT_EQ(count, expected) << t << " s into the wait";
  }
  EXPECT_GE(backend.counts.back().first, 2.5) << "read across several seconds";
}

}  // namespace
}  // namespace velmox
