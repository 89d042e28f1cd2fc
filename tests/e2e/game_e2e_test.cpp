// A person at a real terminal (tmux) playing the computer: the board drawn, moves typed and
// clicked, the result, the next game, and the program's end.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <string>

#include "support/terminal/terminal_cells.h"
#include "support/terminal/terminal_game.h"
#include "support/terminal/tmux_harness.h"

namespace velmox {
namespace {

using testing::answer;
using testing::atPrompt;
using testing::lineStart;
using testing::pause;
using testing::quitWithF1;
using testing::resultShown;
using testing::ShownBoard;
using testing::startFourByFourAtLevelOne;
using testing::TmuxSession;
using testing::upperRows;
using testing::waitFor;
using testing::whiteLine;

std::string gameCommand() {
  return "cd \"$SESSION_DIR\" && env VELMOX_SOUND=silent SDL_AUDIODRIVER=dummy " VELMOX_BINARY;
}

// A click as the terminal reports it under TERM=screen: press and release of the left
// button in the X10 encoding, one byte per coordinate.
void click(TmuxSession& s, int row, int col) {
  const auto report = [&](int button) {
    return std::string("\033[M") + static_cast<char>(32 + button) + static_cast<char>(32 + col) +
           static_cast<char>(32 + row);
  };
  s.sendBytes(report(0));
  pause(60);
  s.sendBytes(report(3));
  pause(60);
}

class GameInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(GameInTerminal, APersonTypesMovesAgainstTheComputerToTheEndAndTheNextGameStarts) {
  TmuxSession run(gameCommand());
  ASSERT_NO_FATAL_FAILURE(startFourByFourAtLevelOne(run));

  ShownBoard board;
  int moves = 0;
  for (int turn = 0; turn < 40; ++turn) {
    ASSERT_TRUE(waitFor([&] { return atPrompt(run) || resultShown(run); })) << run.capture();
    if (resultShown(run)) break;
    // The frame around the board while the person thinks.
    EXPECT_EQ(run.row(25).rfind("F1=QUIT F2=MUTE  F3/F4=WHITE/BLACK   F5=HELP F7/F8=LEVEL (1)", 0),
              0u);
    EXPECT_NE(run.row(1).find("PLAYER: WHITE"), std::string::npos) << run.row(1);
    pause(500);  // the prompt's tone, then the entry drops keys typed before it
    board.read(run);
    const std::string typed = board.move(false);
    ASSERT_FALSE(typed.empty()) << "the game asks for a move only when there is one";
    for (char c : typed) {
      run.sendLiteral(std::string(1, static_cast<char>(std::tolower(c))));
      pause(40);
    }
    const std::string announced = lineStart + board.move(true);
    ASSERT_TRUE(waitFor([&] { return run.row(whiteLine).rfind(announced, 0) == 0; }, 20))
        << "typed " << typed << "\n"
        << board.describe() << "\n"
        << run.capture();
    ++moves;
  }
  EXPECT_GE(moves, 1);
  // The result blinks: read it while it is shown.
  std::string line;
  ASSERT_TRUE(waitFor([&] { return resultShown(run) && !(line = run.row(22)).empty(); }, 10));
  static const std::regex result(
      " *(WHITE WINS|BLACK WINS|DRAW IN) GAME NUMBER 1 IN \\d+ ROUNDS? \\(TIME: \\d+ SEC\\)");
  EXPECT_TRUE(std::regex_match(line, result)) << line;
  ASSERT_TRUE(run.waitForText("PRESS ANY KEY FOR NEXT GAME")) << run.capture();
  const bool whiteWon = line.find("WHITE WINS") != std::string::npos;
  EXPECT_NE(run.row(24).find(whiteWon ? "WHITE:   1" : "BLACK:   1"), std::string::npos)
      << run.row(24);

  pause(600);
  run.sendKey("Space");
  ASSERT_TRUE(run.waitForText("NO. OF BOARD ROWS (4,5,6)?")) << run.capture();
  EXPECT_EQ(run.row(22), "") << "the new game's frame";
  ASSERT_NO_FATAL_FAILURE(quitWithF1(run));
}

TEST_F(GameInTerminal, ThePanelStandsAtItsPlacesInItsColours) {
  TmuxSession run(gameCommand());
  ASSERT_NO_FATAL_FAILURE(startFourByFourAtLevelOne(run));
  run.sendKey("F4");  // both sides people: nothing moves while the panel is read
  ASSERT_TRUE(waitFor([&] { return atPrompt(run) || run.row(20) == lineStart + "YOUR MOVE?"; }))
      << run.capture();
  pause(1200);  // a tick has drawn the clocks
  const auto cells = testing::parseCapture(run.capture(true));
  struct Field {
    int row, col;
    const char* text;
    int fg;  // ANSI: the PC's blue 1 is ANSI 4, red 4 is 1, cyan 3 is 6, brown 6 is 3
  } fields[] = {
      {23, 35, "WHITE:", 7},    {23, 54, "BLACK:", 1},  {24, 1, "MATCHES: ", 5},
      {24, 10, "TIE:", 2},      {24, 22, "WHITE:", 7},  {24, 34, "BLACK:", 1},
      {24, 55, "F3:WHITE=", 7}, {25, 1, "F1=QUIT ", 7}, {25, 46, "F7/F8=LEVEL (1)", 7},
      {25, 63, "00:00:", 5},    {23, 77, "1.0", 7},
  };
  for (const Field& f : fields) {
    std::string shown;
    for (size_t i = 0; i < std::strlen(f.text); ++i) {
      const testing::TerminalCell& cell = cells.at(f.row - 1).at(f.col - 1 + i);
      shown += cell.glyph;
      EXPECT_EQ(cell.fg, f.fg) << f.text << " at column " << f.col + i;
      EXPECT_EQ(cell.bg, 4) << f.text << " on the blue screen";
    }
    EXPECT_EQ(shown, f.text) << "row " << f.row << ", column " << f.col;
  }
  // The time of day in cyan at column 72, as hh:mm:ss.
  EXPECT_EQ(cells.at(24).at(71).fg, 6);
  EXPECT_EQ(cells.at(24).at(73).glyph, ":");
  ASSERT_NO_FATAL_FAILURE(quitWithF1(run));
}

TEST_F(GameInTerminal, TheQuitQuestionAnsweredNoLeavesTheScreenAsItWas) {
  TmuxSession run(gameCommand());
  ASSERT_NO_FATAL_FAILURE(startFourByFourAtLevelOne(run));
  run.sendKey("F3");  // WHITE to the computer too: the board fills without a person
  run.sendKey("F3");
  ASSERT_TRUE(waitFor([&] { return atPrompt(run); })) << run.capture();
  const auto before = run.capture(true);
  run.sendKey("F1");
  ASSERT_TRUE(run.waitForText("QUIT?")) << run.capture();
  pause(300);
  run.sendLiteral("n");
  ASSERT_TRUE(waitFor([&] { return run.capture().find("▒") == std::string::npos; }, 5));
  pause(200);
  // The clocks of rows 23 and 25 move on; rows 1 to 22 are as before, colours and all.
  EXPECT_EQ(upperRows(run.capture(true)), upperRows(before));
  run.sendKey("C-c");  // ends the run as a confirmed quit does, the game saved
  ASSERT_TRUE(run.waitForExit()) << run.capture();
  EXPECT_EQ(run.exitStatus(), 0);
  EXPECT_EQ(run.capture().find("MATCHES:"), std::string::npos) << "the terminal is given back";
  EXPECT_TRUE(std::ifstream(run.tempPath("VELMOX.TMP")).good()) << "the game is saved";
}

TEST_F(GameInTerminal, InstructionsOverTheGamePageByPageAndEscGivesTheScreenBack) {
  TmuxSession run(gameCommand());
  ASSERT_NO_FATAL_FAILURE(startFourByFourAtLevelOne(run));
  run.sendKey("F4");  // BLACK a person too, so the board stands still
  ASSERT_TRUE(waitFor([&] { return atPrompt(run) || run.row(20) == lineStart + "YOUR MOVE?"; }))
      << run.capture();
  pause(500);
  const std::string before = upperRows(run.capture(true));

  run.sendKey("F5");
  ASSERT_TRUE(run.waitForText("INSTRUCTIONS")) << run.capture();
  EXPECT_NE(run.row(22).find("HIT SPACE BAR TO SCROLL, ESC TO EXIT"), std::string::npos);
  ASSERT_TRUE(run.waitForText("A GAME OF CHAINS FOR TWO PLAYERS")) << run.capture();
  const std::string firstPage = run.row(2);
  pause(300);
  run.sendKey("Space");
  ASSERT_TRUE(waitFor([&] { return run.row(2) != firstPage; }, 5)) << run.capture();
  EXPECT_NE(run.row(1).find("INSTRUCTIONS"), std::string::npos) << "the window stays";
  pause(300);
  run.sendKey("Escape");
  ASSERT_TRUE(waitFor([&] { return run.capture().find("INSTRUCTIONS") == std::string::npos; }, 5))
      << run.capture();
  pause(300);
  EXPECT_EQ(upperRows(run.capture(true)), before) << "every cell and colour as before";
  run.sendKey("C-c");
  ASSERT_TRUE(run.waitForExit()) << run.capture();
}

TEST_F(GameInTerminal, ATerminalTooSmallInMidGamePausesAndRedrawsTheGameWhole) {
  TmuxSession run(gameCommand());
  ASSERT_NO_FATAL_FAILURE(startFourByFourAtLevelOne(run));
  run.sendKey("F4");
  ASSERT_TRUE(waitFor([&] { return atPrompt(run) || run.row(20) == lineStart + "YOUR MOVE?"; }))
      << run.capture();
  pause(500);
  const std::string before = upperRows(run.capture(true));
  run.resize(60, 20);
  ASSERT_TRUE(run.waitForText("80 x 25")) << run.capture();
  run.resize(80, 25);
  ASSERT_TRUE(waitFor([&] { return upperRows(run.capture(true)) == before; }, 10)) << run.capture();
  run.sendKey("C-c");
  ASSERT_TRUE(run.waitForExit()) << run.capture();
  EXPECT_EQ(run.exitStatus(), 0);
}

TEST_F(GameInTerminal, ATerminalThatCannotPlaceTheCursorGetsAOneLineError) {
  TmuxSession run("cd \"$SESSION_DIR\" && env TERM=dumb " VELMOX_BINARY);
  ASSERT_TRUE(run.waitForExit()) << run.capture();
  EXPECT_EQ(run.exitStatus(), 1);
  EXPECT_EQ(run.row(1), "velmox: the terminal type \"dumb\" cannot place the cursor");
  EXPECT_EQ(run.row(2), "");
}

TEST_F(GameInTerminal, BlackTakenByAPersonWithF4AndAMoveClickedWithTheMouse) {
  TmuxSession::Options options;
  options.term = "screen";
  TmuxSession run(gameCommand(), options);
  ASSERT_NO_FATAL_FAILURE(startFourByFourAtLevelOne(run));
  run.sendKey("F4");
  ASSERT_TRUE(run.waitForText("F4:BLACK=KBD")) << run.capture();
  // Whoever moves first is a person now; BLACK's line is below the board.
  ASSERT_TRUE(waitFor([&] { return atPrompt(run) || run.row(20) == lineStart + "YOUR MOVE?"; }))
      << run.capture();
  const int line = atPrompt(run) ? whiteLine : 20;
  pause(300);
  ShownBoard board;
  board.read(run);
  const std::string announced = lineStart + board.move(true);
  for (const auto& [row, col] : board.clicks()) click(run, row, col);
  ASSERT_TRUE(waitFor([&] { return run.row(line).rfind(announced, 0) == 0; }, 10))
      << announced << "\n"
      << run.capture();
  // The other side is a person too: its prompt comes, with the pointer where the mouse is.
  const int other = line == whiteLine ? 20 : whiteLine;
  ASSERT_TRUE(waitFor([&] { return run.row(other) == lineStart + "YOUR MOVE?"; }, 10))
      << run.capture();
  EXPECT_TRUE(waitFor([&] { return run.capture().find("♦") != std::string::npos; }, 5))
      << run.capture();
  ASSERT_NO_FATAL_FAILURE(quitWithF1(run));
}

}  // namespace
}  // namespace velmox
