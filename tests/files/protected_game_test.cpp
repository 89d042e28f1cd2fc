// A saved game the user write-protected, through whole runs of the match: it cannot be
// deleted after its game or overwritten by a quit, so each run resumes it once, and the
// games after it in that run are new ones.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "files/files_fixture.h"
#include "shell/match.h"
#include "shell/program_fixture.h"
#include "util/data_file.h"

namespace velmox::testing {
namespace {

void runUntilExit(ProgramFixture& f) {
  try {
    runMatch(*f.g);
  } catch (const ProgramExit&) {
  }
}

TEST(ProtectedSavedGame, IsResumedOncePerRunAndOutlivesItsGame) {
  asUnprivileged([] {
    GameUnderWay saved;  // 5 x 7, BLACK to move, move 5 of round 3
    std::string bytes;
    {
      ProgramFixture f;
      const std::string folder = f.folder.path().string();
      savedGameFile(FileMode::write, saved.s, saved.m, folder);
      const std::string game = folder + "/VELMOX.TMP";
      ASSERT_EQ(::chmod(game.c_str(), 0444), 0);
      ASSERT_TRUE(readRegularFile(game, bytes));

      Settings& s = f.g->settings;
      s.playerType[1] = s.playerType[2] = 1;
      f.type("1", 3);    // the level; the size comes from the saved game
      f.type("ryy", 3);  // BLACK resigns the resumed game
      f.nextInput += 5;  // the result, then the wait for the next game
      f.type(" ", 1);
      f.type("44", 3);  // a new game asks the size again
      f.type("1", 3);
      f.nextInput += 3;
      f.backend.pushQuit(f.nextInput);  // quit during it: saving it would overwrite
      runUntilExit(f);

      EXPECT_EQ(s.gameNo, 2);
      EXPECT_EQ(s.tally[1], 1) << "WHITE won the resumed game";
      EXPECT_EQ(f.g->model.boardRows, 4) << "the second game is a new one";
      EXPECT_EQ(f.g->model.boardCols, 4);
      std::string now;
      EXPECT_TRUE(readRegularFile(game, now));
      EXPECT_TRUE(now == bytes) << "kept after its game, and not overwritten by the quit";
    }

    ProgramFixture next;
    const std::string game = next.folder.path().string() + "/VELMOX.TMP";
    ASSERT_TRUE(replaceFile(next.folder.path().string(), "VELMOX.TMP", bytes));
    ASSERT_EQ(::chmod(game.c_str(), 0444), 0);
    next.g->settings.playerType[1] = next.g->settings.playerType[2] = 1;
    next.type("1", 3);
    next.nextInput += 3;
    next.backend.pushQuit(next.nextInput);
    runUntilExit(next);
    EXPECT_EQ(next.g->settings.gameNo, 1);
    EXPECT_EQ(next.g->model.boardRows, 5) << "the next run resumes it again";
    EXPECT_EQ(next.g->model.boardCols, 7);
    EXPECT_EQ(next.g->settings.moveNo, 5);
    EXPECT_EQ(next.g->settings.roundNo, 3);
  });
}

}  // namespace
}  // namespace velmox::testing
