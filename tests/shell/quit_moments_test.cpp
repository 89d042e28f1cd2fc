// Ctrl-C, SIGTERM or a closed terminal at any moment: the program ends within a second, and
// what it saved is a state the game reaches by itself.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/setup.h"
#include "platform/device/headless.h"
#include "platform/pc/keys.h"
#include "platform/sound/speaker.h"
#include "program_fixture.h"
#include "shell/files/saved_files.h"
#include "shell/function_keys.h"
#include "shell/match.h"
#include "shell/run/program.h"
#include "shell/run/startup.h"

namespace velmox {
namespace {


// A headless terminal that is closed the first time the program polls it at the moment
// the case looks for.
class ClosedWhen : public platform::HeadlessBackend {
 public:
  std::function<bool(bool waiting)> moment;
  double closedAt = -1;
  bool givenUp = false;
  int pollInput(platform::InputEvent* out, int max, int waitMicros) override {
    if (closedAt < 0 && moment && moment(waitMicros > 0)) {
      closedAt = elapsed();
      pushQuit(elapsed());
    }
    // A moment that never comes must not hang the test: the terminal closes anyway.
    if (closedAt < 0 && elapsed() > 5000 && !givenUp) {
      givenUp = true;
      pushQuit(elapsed());
    }
    return HeadlessBackend::pollInput(out, max, waitMicros);
  }
};

struct QuitRun : testing::MatchOn<ClosedWhen> {
  explicit QuitRun(int players) : MatchOn(players, 11) {
    g->settings.pauseSeconds = 9.9f;
    g->settings.firstSide = 2;  // flipped at the start: WHITE moves first
    // The instructions the viewer shows, so that it stays open.
    std::ofstream(folder.path() / "VELMOX.DOC") << "INSTRUCTIONS\r\nA LINE\r\n";
  }

  bool shows(const char* text) const {
    for (int r = 1; r <= platform::screenRows; ++r)
      if (platform::rowText(g->platform.screen, r).find(text) != std::string::npos) return true;
    return false;
  }
  void keyAt(std::string_view key, double at) { backend.pressKey(key, at); }
  // The board's rows and columns and the level, each once its question is up.
  void answers(const char* rows, const char* cols, const char* level) {
    keyAt(rows, 3), keyAt(cols, 6), keyAt(level, 9);
  }
};

// The position, counters and ring of a state between two moves: move k about to be made,
// k - 1 moves made, the last of them recorded in the ring.
::testing::AssertionResult betweenMoves(const Settings& s, const Model& m) {
  const int made = s.moveNo - 1;
  if (made < 0) return ::testing::AssertionFailure() << "move number " << s.moveNo;
  const int mover = made % 2 == 0 ? s.firstSide : 3 - s.firstSide;
  if (m.sideToMove != mover)
    return ::testing::AssertionFailure()
           << "move " << s.moveNo << " is not side " << m.sideToMove << "'s: it moves twice";
  if (s.roundNo != (s.moveNo + 1) / 2)
    return ::testing::AssertionFailure() << "round " << s.roundNo << " at move " << s.moveNo;
  const int slot = m.positionHistory[0][0];
  if (slot != (made == 0 ? 0 : (made - 1) % 10 + 1))
    return ::testing::AssertionFailure() << "ring slot " << slot << " after " << made << " moves";
  if (made > 0 &&
      std::memcmp(m.positionHistory[slot], m.gameBoard.data(), sizeof m.positionHistory[slot]) != 0)
    return ::testing::AssertionFailure() << "the board is not the last position recorded";
  return ::testing::AssertionSuccess();
}

bool edgesOffButNotRecorded(const Program& g) {
  const Model& m = g.model;
  const int slot = m.positionHistory[0][0];
  if (!g.settings.gameInProgress || slot < 1 || slot > 10) return false;
  return std::memcmp(m.positionHistory[slot], m.gameBoard.data(), sizeof m.positionHistory[slot]) !=
         0;
}

TEST(QuitFromOutside, AtEveryMomentEndsWithinASecondAndSavesAReachableState) {
  enum class Saved { none, game };
  struct Case {
    const char* moment;
    int players;  // 1 both at the keyboard, 2 both the computer
    std::function<void(QuitRun&)> script;
    std::function<bool(QuitRun&, bool waiting)> when;
    Saved saved;
  } cases[] = {
      {"a set-up question", 1, [](QuitRun&) {},
       [](QuitRun& r, bool) { return r.shows("NO. OF BOARD ROWS"); }, Saved::none},
      {"move entry", 1, [](QuitRun& r) { r.answers("4", "4", "1"); },
       [](QuitRun& r, bool) { return r.shows("YOUR MOVE?"); }, Saved::game},
      {"a dialog", 1, [](QuitRun& r) { r.answers("4", "4", "1"), r.keyAt("r", 15); },
       [](QuitRun& r, bool) { return r.shows("RESIGN (Y/N)?"); }, Saved::game},
      {"the instructions viewer", 1,
       [](QuitRun& r) {
         r.answers("4", "4", "1");
         r.keyAt(platform::extendedKey(platform::scan::f1 + 4), 15);
       },
       [](QuitRun& r, bool) { return r.shows("A LINE"); }, Saved::game},
      {"the search", 2, [](QuitRun& r) { r.answers("6", "8", "6"); },
       [](QuitRun& r, bool waiting) { return !waiting && r.g->settings.gameInProgress; },
       Saved::game},
      {"the pause after the search", 2, [](QuitRun& r) { r.answers("4", "4", "1"); },
       [](QuitRun& r, bool waiting) {
         return waiting && r.g->settings.gameInProgress && r.g->settings.moveNo == 3 &&
                !edgesOffButNotRecorded(*r.g) && r.g->model.pendingMove[0] != 0;
       },
       Saved::game},
      {"the pause after a computer's move is announced", 2,
       [](QuitRun& r) { r.answers("4", "4", "1"); },
       [](QuitRun& r, bool waiting) { return waiting && edgesOffButNotRecorded(*r.g); },
       Saved::game},
      {"the end of a game", 2, [](QuitRun& r) { r.answers("4", "4", "1"); },
       [](QuitRun& r, bool) {
         return platform::rowText(r.g->platform.screen, 22).find("GAME NUMBER 1") !=
                    std::string::npos &&
                !r.shows("PRESS ANY KEY");
       },
       Saved::none},
      {"the wait for the next game", 2, [](QuitRun& r) { r.answers("4", "4", "1"); },
       [](QuitRun& r, bool) { return r.shows("PRESS ANY KEY FOR NEXT GAME"); }, Saved::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    QuitRun run(c.players);
    c.script(run);
    run.backend.moment = [&](bool waiting) { return c.when(run, waiting); };
    bool ended = false;
    try {
      runMatch(*run.g);
    } catch (const ProgramExit&) {
      ended = true;
    }
    ASSERT_TRUE(ended);
    ASSERT_GE(run.backend.closedAt, 0) << "the moment never came";
    EXPECT_LT(run.backend.elapsed() - run.backend.closedAt, 1.0) << "ended within a second";

    const std::string folder = run.folder.path().string();
    const bool savedGame = std::filesystem::exists(run.folder.path() / "VELMOX.TMP");
    EXPECT_EQ(savedGame, c.saved == Saved::game);
    Settings tallies;
    readScores(tallies, folder);
    const Settings& s = run.g->settings;
    EXPECT_EQ(tallies.tally[0] + tallies.tally[1] + tallies.tally[2],
              s.tally[0] + s.tally[1] + s.tally[2])
        << "the tallies written are the tallies counted";
    if (std::string_view(c.moment).starts_with("the end") ||
        std::string_view(c.moment).starts_with("the wait")) {
      EXPECT_EQ(tallies.tally[0] + tallies.tally[1] + tallies.tally[2], 1) << "the game counted";
    }
    if (!savedGame) continue;

    // Resumed, the saved game is where the game stands between two moves.
    Settings resumed;
    applyStartValues(resumed);
    auto model = std::make_unique<Model>();
    savedGameFile(FileMode::read, resumed, *model, folder);
    ASSERT_TRUE(resumed.resumedGame);
    EXPECT_TRUE(betweenMoves(resumed, *model));
  }
}

TEST(QuitFromOutside, DuringTheTitleEndsTheRunAtOnce) {
  QuitRun run(1);
  run.g->platform.quitHandler = nullptr;  // not armed before the title
  run.backend.pushQuit(0.5);
  EXPECT_THROW(startUp(*run.g), platform::QuitRequested);
  EXPECT_LT(run.backend.elapsed(), 1.5);
}

}  // namespace
}  // namespace velmox
