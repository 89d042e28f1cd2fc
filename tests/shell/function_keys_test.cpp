/*
 * Presses trapped keys in a whole program set up by ProgramFixture and checks the settings and the
 * screen afterwards. press(n) sets off the trap of one key, while type() queues text that a dialog
 * reads as its answer, so for the quit question type() has to come first. Later tests cover
 * quitting without a game, keys pressed while the traps are suspended, and the clock running under
 * an open window.
 */
#include "shell/function_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/pc/keys.h"
#include "program_fixture.h"
#include "shell/match.h"

namespace velmox {
namespace {

using testing::ProgramFixture;

// The cursor keys have trap numbers of their own, which lets the tables below mix them with the
// function keys.
constexpr int up = platform::trapUp, down = platform::trapDown;

// Key 7 lowers the level and key 8 raises it, within 1 to 9; a level of 0 is brought up to 1. Up
// and down change the pause by 0.1 between 0.1 and 9.9, so three downs from 0.3 stop at 0.1.
TEST(FunctionKeys, LevelAndPauseStayInTheirRanges) {
  struct Case {
    int trap, presses;
    int16_t level;
    float pause;
    int16_t levelAfter;
    float pauseAfter;
  } cases[] = {
      {7, 1, 1, 1.0f, 1, 1.0f},   {8, 1, 9, 1.0f, 9, 1.0f},    {8, 3, 4, 1.0f, 7, 1.0f},
      {7, 1, 0, 1.0f, 1, 1.0f},   {up, 1, 3, 9.9f, 3, 9.9f},   {down, 1, 3, 0.1f, 3, 0.1f},
      {up, 10, 3, 1.0f, 3, 2.0f}, {down, 3, 3, 0.3f, 3, 0.1f},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.g->settings.level = c.level;
    f.g->settings.pauseSeconds = c.pause;
    for (int i = 0; i < c.presses; ++i) f.press(c.trap);
    EXPECT_EQ(f.g->settings.level, c.levelAfter) << c.trap;
    // Tenths have no exact binary form, so ten steps from 1.0 may miss 2.0 by a rounding error,
    // which this comparison allows for.
    EXPECT_FLOAT_EQ(f.g->settings.pauseSeconds, c.pauseAfter) << c.trap;
  }
}

TEST(FunctionKeys, TenUpsFromOneSecondShowTwo) {
  ProgramFixture f;
  f.g->settings.pauseSeconds = 1.0f;
  for (int i = 0; i < 10; ++i) f.press(up);
  // Columns count from 1 and string positions from 0, so position 76 is column 77. The rounding
  // error of ten additions must not show in the text.
  EXPECT_EQ(platform::rowText(f.g->platform.screen, 23).substr(76), "2.0");
}

TEST(FunctionKeys, FieldsAreRedrawnWithoutDisturbingTheCursorOrColours) {
  for (int trap : {2, 7, 8, up, down}) {
    ProgramFixture f;
    auto& screen = f.g->platform.screen;
    platform::locate(screen, 9, 44);
    platform::setColour(screen, 14, 3);
    f.press(trap);
    EXPECT_EQ(screen.cursorRow, 9) << trap;
    EXPECT_EQ(screen.cursorCol, 44) << trap;
    EXPECT_EQ(screen.foreground, 14) << trap;
    EXPECT_EQ(screen.background, 3) << trap;
  }
}

TEST(FunctionKeys, SoundAndPlayerTypesToggle) {
  ProgramFixture f;
  Settings& s = f.g->settings;
  // -1 is on and 0 is off, so the toggle has to return to -1 and not to 1.
  s.soundOn = -1;
  f.press(2);
  EXPECT_EQ(s.soundOn, 0);
  f.press(2);
  EXPECT_EQ(s.soundOn, -1);
  f.press(3);
  EXPECT_EQ(s.playerType[1], 2);
  f.press(4);
  EXPECT_EQ(s.playerType[2], 1);
  // This second press of F3 brings side 1 back to type 1. Side 2 already has it after F4, so the
  // row must show KBD for both.
  f.press(3);
  EXPECT_EQ(s.playerType[1], 1);
  const std::string row24 = platform::rowText(f.g->platform.screen, 24);
  EXPECT_NE(row24.find("F3:WHITE=KBD F4:BLACK=KBD"), std::string::npos) << row24;
}

TEST(FunctionKeys, SideColoursNeverClash) {
  ProgramFixture f;
  Settings& s = f.g->settings;
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    // Two presses of F6 and then one of F9, over and over, so each side's colour has to step past
    // the other's at changing distances.
    f.press(i % 3 == 2 ? 9 : 6);
    EXPECT_NE(s.colWhiteSide, s.colBlackSide);
    EXPECT_NE(s.colWhiteSide, s.colReserved);
    EXPECT_NE(s.colBlackSide, s.colReserved);
    EXPECT_TRUE(s.colWhiteSide >= 2 && s.colWhiteSide <= 7);
    EXPECT_TRUE(s.colTie != s.colWhiteSide && s.colTie != s.colBlackSide &&
                s.colTie != s.colReserved);
    seen.insert(s.colWhiteSide);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 6, 7})) << "every colour of 2..7 but magenta, in turn";
}

TEST(FunctionKeys, SideColoursDoNothingInMonochrome) {
  // Passing false sets the program up in monochrome, where both keys must leave the colours alone.
  ProgramFixture f(false);
  Settings& s = f.g->settings;
  const int16_t white = s.colWhiteSide, black = s.colBlackSide;
  f.press(6);
  f.press(9);
  EXPECT_EQ(s.colWhiteSide, white);
  EXPECT_EQ(s.colBlackSide, black);
}

TEST(FunctionKeys, BorderCyclesInColourAndStaysBlackInMonochrome) {
  {
    ProgramFixture f;
    // Starting at 6 puts the wrap from 7 to 0 on the second press.
    f.g->settings.colBorder = 6;
    f.press(10);
    EXPECT_EQ(f.g->settings.colBorder, 7);
    f.press(10);
    EXPECT_EQ(f.g->settings.colBorder, 0);
    EXPECT_EQ(f.g->platform.screen.border, 0);
    f.press(10);
    EXPECT_EQ(f.g->platform.screen.border, 1);
  }
  {
    ProgramFixture f(false);
    // Any colour but 0 would do here: the press must set the border to black instead of stepping
    // it to 4.
    f.g->settings.colBorder = 3;
    f.press(10);
    EXPECT_EQ(f.g->settings.colBorder, 0);
  }
}

// The box of the quit question over rows 11 to 13, columns 35 to 45.
struct QuitBox {
  platform::Cell cells[3][11];
  explicit QuitBox(const platform::TextScreen& s) {
    for (int r = 0; r < 3; ++r) platform::copyCellsOut(s, 11 + r, 35, 11, cells[r]);
  }
  bool operator==(const QuitBox& o) const {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 11; ++c)
        if (!(cells[r][c] == o.cells[r][c])) return false;
    return true;
  }
};

TEST(QuitDialog, AnswersAndWhatTheyLeave) {
  struct Case {
    const char* key;
    bool quit;
    int16_t debugAfter;
  } cases[] = {{"n", false, 0}, {"x", false, 0},   {"y", true, 0},
               {"Q", true, 0},  {"\x1b", true, 0}, {"\x04", false, 1}};
  for (const Case& c : cases) {
    ProgramFixture f;
    Settings& s = f.g->settings;
    s.gameInProgress = -1;  // a quit then waits for the game to see it
    auto& screen = f.g->platform.screen;
    // The text runs from column 30 to 52, past both edges of the box, and each row has its own
    // colour. A restore that lost characters, colours or the order of rows would show.
    for (int r = 11; r <= 13; ++r) {
      platform::locate(screen, r, 30);
      platform::setColour(screen, r, 2);
      platform::printText(screen, "the board under the box");
    }
    const QuitBox before(screen);
    // Puts the cursor well away from the box, so the check at the end can tell whether the dialog
    // returned it.
    platform::locate(screen, 5, 5);
    // The answer must be waiting before the trap is pressed, because press(1) runs the dialog
    // through to its end.
    f.type(c.key);
    f.press(1);
    EXPECT_EQ(s.quitRequested != 0, c.quit) << c.key;
    EXPECT_EQ(s.debugLevel, c.debugAfter) << c.key;
    EXPECT_TRUE(QuitBox(screen) == before) << c.key << " leaves the 33 cells as they were";
    // A confirmed quit is announced in the last four columns of row 1. The length test comes first
    // because substr throws when it starts past the end of the text.
    EXPECT_EQ(platform::rowText(screen, 1).size() >= 80 &&
                  platform::rowText(screen, 1).substr(76) == "QUIT",
              c.quit)
        << c.key;
    EXPECT_EQ(screen.cursorRow, 5);
    EXPECT_EQ(screen.cursorCol, 5);
  }
}

TEST(QuitDialog, CtrlDStepsTheDiagnosticsLevelRound) {
  ProgramFixture f;
  Settings& s = f.g->settings;
  // From 0 the level goes to 1 and 2, then back to 0 and round again. The question closes after
  // each Ctrl-D, so it has to be opened anew each time.
  for (int16_t expected : {1, 2, 0, 1}) {
    f.type("\x04");
    f.press(1);
    EXPECT_EQ(s.debugLevel, expected);
    EXPECT_FALSE(s.quitRequested);
  }
}

TEST(QuitDialog, ConfirmedWithNoGameInProgressEndsTheProgramAtOnce) {
  ProgramFixture f;
  f.g->settings.gameInProgress = 0;
  f.type("y");
  // With no game to notice the request, the quit leaves through an exception thrown out of the key
  // handler. The settings and screen files must be written by then.
  EXPECT_THROW(f.press(1), ProgramExit);
  EXPECT_TRUE(std::filesystem::exists(f.folder.path() / "VELMOX.SET"));
  EXPECT_TRUE(std::filesystem::exists(f.folder.path() / "VELMOX.SCR"));
  EXPECT_FALSE(std::filesystem::exists(f.folder.path() / "VELMOX.TMP")) << "no game to save";
}

TEST(FunctionKeys, SuspendedKeysAreDiscarded) {
  ProgramFixture f;
  suspendFunctionKeys(*f.g);
  f.g->settings.level = 4;
  f.press(8);
  enableFunctionKeys(*f.g);
  // Gives a key that had been held back the chance to be delivered now that the traps are on
  // again. The level would then be 5.
  platform::idleWait(f.g->platform);
  EXPECT_EQ(f.g->settings.level, 4);
}

// The clock tick draws below the instructions' window, so it goes on while they are open:
// the game's clocks count the time spent reading.
TEST(FunctionKeys, TheClockTicksWhileTheInstructionsAreOpen) {
  ProgramFixture f;
  std::ofstream(f.folder.path() / "VELMOX.DOC") << "INSTRUCTIONS\r\nA LINE\r\n";
  Settings& s = f.g->settings;
  s.gameInProgress = -1;
  platform::enableTimer(f.g->platform, true);
  const double before = s.gameTime;
  // Function key scan codes follow one another, so f1 + 4 is F5. It arrives at 0.5 seconds and Esc
  // at 6.6, so the ticks at seconds 1 to 6 all fall while the window is open.
  f.backend.pressKey(platform::extendedKey(platform::scan::f1 + 4), 0.5);
  f.backend.pressKey("\x1b", 6.6);  // the viewer's own key: it closes the window
  while (f.backend.elapsed() < 7.0) platform::idleWaitUntil(f.g->platform, 7.0);
  EXPECT_EQ(platform::inkey(f.g->platform), "") << "Esc was read by the viewer";
  EXPECT_GE(s.gameTime - before, 6) << "a tick every second, the window open or not";
  EXPECT_NE(platform::rowText(f.g->platform.screen, 25).find("10:00:07"), std::string::npos)
      << platform::rowText(f.g->platform.screen, 25);
}

}  // namespace
}  // namespace velmox
