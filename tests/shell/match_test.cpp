#include "shell/match.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_fixture.h"
#include "shell/files/saved_files.h"

namespace velmox {
namespace {

using testing::ProgramFixture;

TEST(ResultText, ReadsAsTheTallyIsKept) {
  struct Case {
    int winner, game, rounds;
    double time;
    const char* text;
  } cases[] = {
      {1, 3, 12, 345, "WHITE WINS GAME NUMBER 3 IN 12 ROUNDS (TIME: 345 SEC)"},
      {0, 4, 1, 20, "DRAW IN GAME NUMBER 4 IN 1 ROUND (TIME: 20 SEC)"},
      {2, 1, 0, 0, "BLACK WINS GAME NUMBER 1 IN 0 ROUNDS (TIME: 0 SEC)"},
      {2, 12, 2, 7, "BLACK WINS GAME NUMBER 12 IN 2 ROUNDS (TIME: 7 SEC)"},
  };
  for (const Case& c : cases) EXPECT_EQ(resultText(c.winner, c.game, c.rounds, c.time), c.text);
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The match runs until the program ends; the end comes from outside, as a closed terminal.
void runUntilExit(ProgramFixture& f) {
  try {
    runMatch(*f.g);
  } catch (const ProgramExit&) {
    return;
  }
}

TEST(Match, ComputerAgainstComputerPlaysGameAfterGameUnattended) {
  ProgramFixture f;
  Settings& s = f.g->settings;
  s.playerType[1] = s.playerType[2] = 2;
  s.level = 0;
  s.firstSide = 1;
  f.g->model.boardRows = 0;  // the first game of a run: a random size
  for (int i = 0; i < 5; ++i) f.backend.pressKey("1", 0.5 + i);  // the level question
  f.backend.pushQuit(2500.0);
  runUntilExit(f);

  EXPECT_GE(s.gameNo, 3) << "each wait for the next game passes by itself after 600 s";
  const int finished = s.tally[0] + s.tally[1] + s.tally[2];
  EXPECT_EQ(finished, s.gameNo - (s.gameInProgress ? 1 : 0)) << "a game cut short is not counted";
  EXPECT_EQ(s.level, 1);
  EXPECT_TRUE(f.g->model.boardRows == 5 || f.g->model.boardRows == 6);
  EXPECT_GE(f.g->model.boardCols, 5);
  // The sides take turns at moving first.
  EXPECT_EQ(s.firstSide, s.gameNo % 2 == 1 ? 2 : 1);
  // What survives: the tallies, the settings, the game in progress.
  Settings read;
  readScores(read, f.folder.path().string());
  EXPECT_EQ(read.tally[1], s.tally[1]);
  EXPECT_EQ(read.tally[2], s.tally[2]);
  EXPECT_TRUE(std::filesystem::exists(f.folder.path() / "VELMOX.SET"));
  EXPECT_EQ(std::filesystem::exists(f.folder.path() / "VELMOX.TMP"), s.gameInProgress != 0);
}

TEST(Match, AResignationEndsTheGameAndQuittingBetweenGamesSavesNoGame) {
  ProgramFixture f;
  Settings& s = f.g->settings;
  s.playerType[1] = s.playerType[2] = 1;
  s.firstSide = 2;   // flipped: WHITE moves first
  f.type("44", 3);   // board rows and columns
  f.type("1", 3);    // level
  f.type("ryy", 3);  // WHITE resigns
  f.nextInput += 5;  // the result, then the wait for the next game
  f.backend.pressKey(platform::extendedKey(platform::scan::f1), f.nextInput);
  f.type("y", 3);
  runUntilExit(f);

  EXPECT_EQ(s.gameNo, 1);
  EXPECT_EQ(s.tally[2], 1);
  EXPECT_EQ(s.tally[0] + s.tally[1], 0);
  EXPECT_EQ(f.g->model.boardRows, 4);
  EXPECT_EQ(f.g->model.boardCols, 4);
  const std::string result = platform::rowText(f.g->platform.screen, 22);
  EXPECT_NE(result.find("BLACK WINS GAME NUMBER 1 IN 1 ROUND (TIME:"), std::string::npos) << result;
  EXPECT_NE(platform::rowText(f.g->platform.screen, 21).find("PRESS ANY KEY FOR NEXT GAME"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(f.folder.path() / "VELMOX.TMP"));
  const std::string zone(12, ' ');
  EXPECT_EQ(fileText(f.folder.path() / "VELMOX.SCR"), " 0" + zone + " 0" + zone + " 1 \r\n");
}

TEST(Match, QuitInTheMiddleOfAGameSavesItAndTheNextRunResumesIt) {
  ProgramFixture f;
  Settings& s = f.g->settings;
  s.playerType[1] = s.playerType[2] = 1;
  s.firstSide = 2;
  f.type("451", 3);
  f.nextInput += 3;
  f.backend.pushQuit(f.nextInput);  // Ctrl-C or a closed terminal at the move prompt
  runUntilExit(f);
  ASSERT_TRUE(std::filesystem::exists(f.folder.path() / "VELMOX.TMP"));

  ProgramFixture next;
  std::filesystem::copy_file(f.folder.path() / "VELMOX.TMP", next.folder.path() / "VELMOX.TMP");
  next.g->settings.playerType[1] = next.g->settings.playerType[2] = 1;
  next.type("1", 3);  // the level: the size comes from the saved game
  next.nextInput += 3;
  next.backend.pushQuit(next.nextInput);
  runUntilExit(next);
  EXPECT_EQ(next.g->model.boardRows, 4);
  EXPECT_EQ(next.g->model.boardCols, 5);
  EXPECT_EQ(next.g->settings.moveNo, 1) << "a resumed game counts no new move";
  EXPECT_EQ(next.g->settings.roundNo, 1);
}

}  // namespace
}  // namespace velmox
