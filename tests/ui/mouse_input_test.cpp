/*
 * Follows a mouse report from the backend through the event service into the platform's state, and
 * from there, by mousePoll or mouseWaitRelease, into mouseRow, mouseCol and mouseButtons of the
 * settings. The hit tests for edges, digits and Y/N answers work from those fields, which is why
 * several tests set them directly and skip the reports. Rows and columns count from 1, and 0
 * stands for a place off the screen. Times are those of the backend's virtual clock.
 */
#include "ui/mouse_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "util/util.h"

namespace velmox {
namespace {

using testing::GameFixture;

// A report from the terminal, taken in by the event service.
void report(GameFixture& f, uint8_t buttons, int row, int col) {
  // Stamped with the current virtual time, so the report is already due when the service runs. The
  // settings do not follow until a poll.
  f.h.backend.pushMouse(buttons, row, col, f.h.backend.elapsed());
  platform::serviceEventsNow(f.h.p);
}

TEST(MouseInput, PointerIsABrightDiamondOnTheCellsOwnBackground) {
  GameFixture f;
  ASSERT_TRUE(f.s.mousePresent);
  // The pointer keeps background bits 4 to 6, drops the blink bit and uses bright white: 0x9C
  // gives 0x10 + 0x0F = 0x1F, and 0x47 gives 0x4F.
  struct Case {
    uint8_t attr;
    uint8_t shown;
  } cases[] = {{0x1C, 0x1F}, {0x9C, 0x1F}, {0x47, 0x4F}, {0x00, 0x0F}};
  for (const Case& c : cases) {
    // The array counts from 0, so [9][19] is row 10, column 20.
    f.h.p.screen.cells[9][19] = platform::Cell{'A', c.attr};
    mouseShow(f.g);
    report(f, 0, 10, 20);
    const platform::Cell shown = platform::displayedCell(f.h.p.screen, 10, 20);
    // Character 4 is the diamond of the PC character set.
    EXPECT_EQ(shown.ch, 4);
    EXPECT_EQ(shown.attr, c.shown) << int{c.attr};
    EXPECT_EQ(platform::screenChar(f.h.p.screen, 10, 20), 'A') << "the cell itself is kept";
  }
}

TEST(MouseInput, PollGivesTextCells) {
  GameFixture f;
  struct Case {
    int row, col;
  } cases[] = {{1, 1}, {25, 80}, {12, 40}};
  for (const Case& c : cases) {
    report(f, 2, c.row, c.col);
    mousePoll(f.g);
    EXPECT_EQ(f.s.mouseRow, c.row);
    EXPECT_EQ(f.s.mouseCol, c.col);
    EXPECT_EQ(f.s.mouseButtons, 2);
    // Lets the button go, so that the next case starts with none held.
    report(f, 0, c.row, c.col);
    mousePoll(f.g);
  }
}

TEST(MouseInput, AReleaseOffTheScreenIsAClickOnNothing) {
  GameFixture f(4, 4);
  platform::locate(f.h.p.screen, 1, 1);
  platform::printText(f.h.p.screen, "1");
  report(f, 1, 1, 1);
  report(f, 0, 0, 0);  // in the margin of a larger terminal
  mousePoll(f.g);
  mouseWaitRelease(f.g);
  EXPECT_EQ(f.s.mouseRow, 0);
  EXPECT_EQ(f.s.mouseCol, 0);
  EXPECT_EQ(edgeUnderMouse(f.g), 0);
  // Taken for the top left cell, it would hit the "1" and, for a question ending in
  // column 7, its "Y".
  std::string yesNo, digit;
  yesNoHit(f.g, yesNo, 1, 7);
  // The bounds 0 to 9 would admit the "1" on the screen, so only the position can be what rejects
  // it.
  pickDigitWithMouse(f.g, digit, 1, 10, 0, 9);
  EXPECT_EQ(yesNo, "");
  EXPECT_EQ(digit, "");
}

TEST(MouseInput, WithoutAMouseNothingHappens) {
  // Either cause is enough alone: the noMouse setting on a terminal that has a mouse, or a
  // terminal without one.
  struct Case {
    bool letterD, terminalMouse;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    GameFixture f(6, 8, true, 7, false);
    f.s.noMouse = c.letterD ? -1 : 0;
    f.h.backend.setMouse(c.terminalMouse);
    platform::initPlatform(f.h.p, f.h.backend);
    // mousePresent is settled here, so the setting and the terminal have to be arranged first.
    mouseStart(f.g);
    EXPECT_FALSE(f.s.mousePresent);
    mouseShow(f.g);
    EXPECT_FALSE(f.s.mouseVisible);
    EXPECT_FALSE(f.h.p.screen.pointer.visible);
    report(f, 1, 5, 5);
    mousePoll(f.g);
    EXPECT_EQ(f.s.mouseButtons, 0);
    // Forced on, since mouseShow left it clear and the hide would otherwise have nothing to undo.
    f.s.mouseVisible = -1;
    mouseHide(f.g);
    EXPECT_FALSE(f.s.mouseVisible) << "hide clears the flag in every case";
  }
}

TEST(MouseInput, WaitReleaseTakesThePositionOfTheRelease) {
  GameFixture f;
  f.h.backend.pushMouse(1, 5, 5, 0.5);
  f.h.backend.pushMouse(1, 6, 7, 0.7);  // dragged
  f.h.backend.pushMouse(0, 8, 9, 0.9);
  // Stops at 0.6, between the press at 0.5 and the drag at 0.7, so the poll sees the button down
  // and the wait still has the drag and the release ahead.
  waitSeconds(f.h.p, 0.6);
  mousePoll(f.g);
  ASSERT_EQ(f.s.mouseButtons, 1);
  mouseWaitRelease(f.g);
  EXPECT_EQ(f.s.mouseButtons, 0);
  EXPECT_EQ(f.s.mouseRow, 8);
  EXPECT_EQ(f.s.mouseCol, 9);
}

// The wait for a release, begun on the first mask, with the later masks a tenth of a
// second apart at cells (5, 1), (5, 2), ...
TEST(MouseInput, WaitReleaseEndsOnAChordThatJoinsOneButton) {
  // Masks are 1 left, 2 right, 4 middle. The wait ends early when left and right are both down
  // after a start with only one of them or neither; 5 is no such chord. Begun on 3, it runs until
  // all are up, even if one button is released and pressed again.
  struct Case {
    const char* name;
    std::vector<int> masks;
    int endButtons, endCol;
  } cases[] = {
      {"right joins left", {1, 3, 0}, 3, 2},
      {"left joins right", {2, 3, 1, 0}, 3, 2},
      {"left and right join the middle", {4, 7, 0}, 7, 2},
      {"the middle joins left", {1, 5, 1, 0}, 0, 4},
      {"begun on both", {3, 1, 3, 0}, 0, 4},
      {"released one by one", {3, 2, 0}, 0, 3},
  };
  for (const Case& c : cases) {
    GameFixture f;
    // Report i comes at column i + 1, so endCol tells which report ended the wait: for {1, 3, 0}
    // column 2 is the second one, mask 3.
    for (size_t i = 0; i < c.masks.size(); ++i)
      f.h.backend.pushMouse(static_cast<uint8_t>(c.masks[i]), 5, static_cast<int>(i) + 1,
                            0.5 + 0.1 * static_cast<double>(i));
    // 0.55 lies between the first report at 0.5 and the second at 0.6, so the poll takes in the
    // first mask alone.
    waitSeconds(f.h.p, 0.55);
    mousePoll(f.g);
    ASSERT_EQ(f.s.mouseButtons, c.masks[0]) << c.name;
    mouseWaitRelease(f.g);
    EXPECT_EQ(f.s.mouseButtons, c.endButtons) << c.name;
    EXPECT_EQ(f.s.mouseCol, c.endCol) << c.name;
  }
}

TEST(MouseInput, WaitReleaseEndsOnAQuitWithTheButtonStillDown) {
  GameFixture f;
  report(f, 1, 5, 5);
  f.h.backend.pushMouse(0, 5, 5, 60.0);  // a release long after, or never
  mousePoll(f.g);
  // The handler runs from the timer while the wait is blocked. It gets the settings through its
  // void pointer and sets the flag the wait has to notice.
  platform::armTimer(
      f.h.p, 0.5, [](void* s, int) { static_cast<Settings*>(s)->quitRequested = -1; }, &f.s);
  platform::enableTimer(f.h.p, true);
  mouseWaitRelease(f.g);
  // Still 1: the wait gave up, and the release due at 60 seconds was not awaited.
  EXPECT_EQ(f.s.mouseButtons, 1);
  EXPECT_LT(f.h.backend.elapsed(), 1.0);
}

TEST(MouseInput, DebugLineShowsTheRawStateWithoutMovingTheCursor) {
  GameFixture f;
  f.s.debugLevel = 1;
  platform::locate(f.h.p.screen, 4, 50);
  platform::setColour(f.h.p.screen, 14, 1);
  report(f, 1, 12, 40);
  mousePoll(f.g);
  // The order is buttons, column, row, so the column comes before the row here, unlike in
  // report().
  EXPECT_EQ(platform::rowText(f.h.p.screen, 23), " 1  40  12");
  EXPECT_EQ(platform::screenAttr(f.h.p.screen, 23, 2), 0x0F);
  EXPECT_EQ(f.h.p.screen.cursorRow, 4);
  EXPECT_EQ(f.h.p.screen.cursorCol, 50);
  EXPECT_EQ(f.h.p.screen.foreground, 14);
  f.s.debugLevel = 0;
  platform::locate(f.h.p.screen, 23, 1);
  // Ten blanks cover the ten characters of the debug line, so anything found after the next poll
  // was written by it.
  platform::printText(f.h.p.screen, "          ");
  mousePoll(f.g);
  EXPECT_EQ(platform::rowText(f.h.p.screen, 23), "");
}

// Every screen cell of every board size: the edge a click there names.
TEST(MouseInput, EdgeUnderMouseAnswersOnTheDrawnLineOnly) {
  for (int rows = 4; rows <= 6; ++rows) {
    for (int cols = 4; cols <= 8; cols += 2) {
      GameFixture f(rows, cols);
      // Sized 26 by 81 so that screen rows 1 to 25 and columns 1 to 80 index it directly. Cells
      // left at 0 expect no edge.
      int expected[26][81] = {};
      for (int e = 1; e <= f.m.edgeCount; ++e) {
        // Entries 2 and 3 hold the screen row and column of the edge's first corner; entry 1 is 1
        // for a horizontal edge. On the 4 x 4 board edge 1 starts at (7, 36) and answers at
        // columns 37 to 39, and edge 2 runs down from the same corner through rows 8 and 9.
        const int r = f.m.edgeNode[2][e], c = f.m.edgeNode[3][e];
        if (f.m.edgeNode[1][e] == 1)
          for (int x = c + 1; x <= c + 3; ++x) expected[r][x] = e;  // not the fourth
        else
          expected[r + 1][c] = expected[r + 2][c] = e;
      }
      for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
          f.s.mouseRow = static_cast<int16_t>(row);
          f.s.mouseCol = static_cast<int16_t>(col);
          // ASSERT ends the test at the first wrong cell; a shifted board could otherwise report
          // thousands out of 2000 cells on each of nine boards.
          ASSERT_EQ(edgeUnderMouse(f.g), expected[row][col])
              << rows << "x" << cols << " at " << row << "," << col;
        }
    }
  }
}

TEST(MouseInput, EdgeUnderMouseOnAFourByFourBoard) {
  // Corners lie 3 rows and 5 columns apart from (7, 36), which puts the bottom line at row 19 and
  // the right border at column 56. Edge 40 is the last, as 4 x 4 cells have 2 * 4 * 5 edges.
  GameFixture f(4, 4);
  struct Case {
    int row, col, edge;
  } cases[] = {
      {7, 36, 0},  {7, 37, 1},  {7, 39, 1}, {7, 40, 0},  // edge 1 and its fourth character
      {8, 36, 2},  {9, 36, 2},  {10, 36, 0},            // the west border of cell (1, 1)
      {19, 52, 40}, {19, 55, 0}, {8, 56, 9},
  };
  for (const Case& c : cases) {
    f.s.mouseRow = static_cast<int16_t>(c.row);
    f.s.mouseCol = static_cast<int16_t>(c.col);
    EXPECT_EQ(edgeUnderMouse(f.g), c.edge) << c.row << "," << c.col;
  }
}

TEST(MouseInput, DigitPickedFromTheQuestionItself) {
  struct Case {
    int col;
    const char* before;
    const char* after;
  } cases[] = {
      {19, "", "1"},    // the lower bound
      {21, "", "9"},    // the upper bound
      {20, "", ""},     // the "-"
      {3, "", ""},      // a letter
      {28, "", ""},     // past the question's end
      {24, "5", "5"},   // a blank keeps the answer
  };
  for (const Case& c : cases) {
    GameFixture f;
    platform::locate(f.h.p.screen, 24, 1);
    platform::printText(f.h.p.screen, "DIFFICULTY LEVEL (1-9)? ");
    // The cursor column just after the question, 25 here. Of the cases only column 28 lies beyond
    // it, so only there does the pointer stay visible.
    const int end = f.h.p.screen.cursorCol;
    // Guards the columns in the table: a reworded question would shift the digits away from 19 and
    // 21.
    ASSERT_EQ(platform::screenChar(f.h.p.screen, 24, 21), '9');
    f.s.mouseRow = 24;
    f.s.mouseCol = static_cast<int16_t>(c.col);
    mouseShow(f.g);
    // The answer goes in already filled, which shows that a miss leaves it alone instead of
    // emptying it.
    std::string answer = c.before;
    pickDigitWithMouse(f.g, answer, 24, end, 1, 9);
    EXPECT_EQ(answer, c.after) << c.col;
    EXPECT_EQ(f.s.mouseVisible != 0, c.col > end) << "hidden to read the screen";
  }
}

TEST(MouseInput, DigitOutsideTheBoundsOrOffTheRowIsNoAnswer) {
  GameFixture f;
  platform::locate(f.h.p.screen, 24, 1);
  platform::printText(f.h.p.screen, "ROWS (4-6)? 0");
  std::string answer;
  f.s.mouseRow = 24;
  f.s.mouseCol = 13;  // the "0", beyond 4..6
  pickDigitWithMouse(f.g, answer, 24, 14, 4, 6);
  EXPECT_EQ(answer, "");
  f.s.mouseRow = 23;
  // Column 7 is the "4" of the question, a digit within the bounds, but one row too high.
  f.s.mouseCol = 7;
  pickDigitWithMouse(f.g, answer, 24, 14, 4, 6);
  EXPECT_EQ(answer, "");
}

}  // namespace
}  // namespace velmox
