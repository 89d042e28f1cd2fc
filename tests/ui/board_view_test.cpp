/*
 * Checks the drawing of the board, the message lines, the score fields and the saving of the
 * screen state on a screen held in memory. A test builds a UiWorld, sets up what it needs, often
 * fills the screen with '.' so that stray writes show, calls the function and reads characters and
 * attributes back. Whole boards are compared by expectBoardDrawn, which works from the edge
 * numbering, while some tests spell out rows and attributes by hand as a second opinion.
 */
#include "ui/board_view.h"

#include <gtest/gtest.h>

#include <string>

#include "board_cells.h"
#include "platform/pc/screen.h"
#include "ui_fixture.h"

namespace velmox {
namespace {

using testing::cellOwner;
using testing::expectBoardDrawn;
using testing::UiWorld;

struct BoardCase {
  int rows, cols;
  bool colour;
};

TEST(DrawBoard, FreshBoardsCoverTheGridRectangleInTheirFixedColours) {
  const BoardCase cases[] = {{4, 4, true},  {4, 4, false}, {6, 8, true},
                             {6, 8, false}, {5, 6, true},  {4, 8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.rows << "x" << c.cols << (c.colour ? " colour" : " mono"));
    UiWorld w;
    if (!c.colour) w.monochrome();
    w.newGame(c.rows, c.cols, 3);
    // With at least two protected edges the protected colour is compared as well as the plain one.
    ASSERT_GE(w.m.protectedEdges[0], 2);
    w.fillScreen();
    drawBoard(w.g, w.board.data());
    expectBoardDrawn(w.screen(), w.m, w.board.data(), c.colour);
  }
}

// Four rows put the top at 3 + 2 * (6 - 4) = 7 and the bottom at 7 + 3 * 4 = 19; four columns run
// from 36 to 36 + 5 * 4 = 56. Cells one step outside must keep their '.'.
TEST(DrawBoard, FourByFourSpansRowsSevenToNineteenAndColumnsThirtySixToFiftySix) {
  UiWorld w;
  w.newGame(4, 4);
  w.fillScreen();
  drawBoard(w.g, w.board.data());
  const auto& s = w.screen();
  for (int row : {7, 19})
    for (int col : {36, 56}) EXPECT_EQ(platform::screenAttr(s, row, col) >> 4, 4) << row << col;
  EXPECT_EQ(platform::screenChar(s, 6, 36), '.');
  EXPECT_EQ(platform::screenChar(s, 20, 56), '.');
  EXPECT_EQ(platform::screenChar(s, 7, 35), '.');
  EXPECT_EQ(platform::screenChar(s, 19, 57), '.');
  EXPECT_EQ(testing::visibleRow(s, 7, 35, 57), ". ---- ---- ---- ---- .");
  EXPECT_EQ(testing::visibleRow(s, 8, 35, 57), ".|    |    |    |    |.");
}

// Each edge alone removed: exactly the cells it owns turn to 4 on 4, so no edge paints a
// cell of another and none is left out.
TEST(DrawBoard, ARemovedEdgeRepaintsExactlyItsOwnCells) {
  for (const auto& [rows, cols] : {std::pair{4, 4}, std::pair{6, 8}, std::pair{5, 7}}) {
    UiWorld w;
    w.newGame(rows, cols);
    w.protect({});
    const int top = testing::gridTop(rows);
    for (int e = 1; e <= w.m.edgeCount; ++e) {
      BoardState board = w.board;
      board[e] = removed;
      // Refilling wipes the 0x44 cells of the edge before, which would otherwise be counted for
      // this one.
      w.fillScreen();
      drawBoard(w.g, board.data());
      for (int row = top; row <= top + 3 * rows; ++row)
        for (int col = 36; col <= 36 + 5 * cols; ++col) {
          const bool gone = platform::screenAttr(w.screen(), row, col) == 0x44;
          ASSERT_EQ(gone, cellOwner(rows, cols, row, col) == e)
              << rows << "x" << cols << " edge " << e << " at " << row << "," << col;
        }
    }
  }
}

TEST(DrawBoard, ACellWithoutItsFourSidesIsAHoleOfBackground) {
  UiWorld w;
  w.newGame(4, 4);
  w.protect({40});
  // Cell (2, 2) of 4 x 4: north 12, west 13, east 15, south 21.
  for (int e : {12, 13, 15, 21}) w.board[e] = removed;
  w.fillScreen();
  drawBoard(w.g, w.board.data());
  const auto& s = w.screen();
  const char* rows[] = {
      " ---- ---- ---- ---- ",  // 7
      "|    |    |    |    |",  // 8
      "|    |    |    |    |",  // 9
      " ----      ---- ---- ",  // 10
      "|              |    |",  // 11
      "|              |    |",  // 12
      " ----      ---- ---- ",  // 13
      "|    |    |    |    |",  // 14
  };
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(testing::visibleRow(s, 7 + i, 36, 56), rows[i]) << "row " << 7 + i;
  // All four corners are blanks on the board colour; those of the removed north and south
  // sides are painted 4 on 4 with them.
  for (int row : {10, 13})
    for (int col : {41, 46}) {
      EXPECT_EQ(platform::screenChar(s, row, col), ' ');
      EXPECT_EQ(platform::screenAttr(s, row, col) >> 4, 4);
    }
  EXPECT_EQ(platform::screenAttr(s, 10, 41), 0x44);
  EXPECT_EQ(platform::screenAttr(s, 13, 41), 0x44);
  // Columns 41 to 45 belong to the west side 13 and column 46 to the east side 15: a vertical edge
  // also owns the inside of the cell to its right, so its removal blanks that.
  for (int col = 41; col <= 46; ++col) EXPECT_EQ(platform::screenAttr(s, 11, col), 0x44) << col;
  expectBoardDrawn(s, w.m, w.board.data(), true);
}

struct LineCase {
  int rows;
  bool whiteAtBottom;
  int whiteRow, blackRow;
};

// Five rows span screen rows 5 to 20, which puts the lines at 4 and 21. With WHITE at the bottom
// the two lines change places.
TEST(MessageLine, StandsJustAboveAndBelowTheGrid) {
  const LineCase cases[] = {
      {4, false, 6, 20}, {5, false, 4, 21}, {6, false, 2, 22}, {4, true, 20, 6}, {6, true, 22, 2}};
  for (const auto& c : cases) {
    UiWorld w;
    w.m.boardRows = static_cast<int16_t>(c.rows);
    w.s.whiteHomeAtBottom = c.whiteAtBottom ? -1 : 0;
    const ScreenPos white = messageLine(w.g, velmox::white),
                    black = messageLine(w.g, velmox::black);
    EXPECT_EQ(white.row, c.whiteRow) << c.rows << c.whiteAtBottom;
    EXPECT_EQ(black.row, c.blackRow) << c.rows << c.whiteAtBottom;
    EXPECT_EQ(white.col, 36);
    EXPECT_EQ(black.col, 36);
  }
}

struct ScoreCase {
  int rows;
  bool whiteAtBottom;
  int16_t whiteScore, blackScore;
  int whiteRow, blackRow;
  const char *whiteText, *blackText;
};

// The upper score stands on the grid's first row and the lower one five rows further down: 5 and
// 10 for a board of five rows.
TEST(ShowScores, RightAlignedBesideTheBoardInThePlainSideColours) {
  const ScoreCase cases[] = {
      {5, false, 1, 46, 5, 10, "     1", "    46"},
      {4, false, -32767, 12, 7, 12, "-32767", "    12"},
      {6, false, 100, -32767, 3, 8, "   100", "-32767"},
      {5, true, 3, 4, 10, 5, "     3", "     4"},
  };
  for (const auto& c : cases) {
    UiWorld w;
    w.m.boardRows = static_cast<int16_t>(c.rows);
    w.s.whiteHomeAtBottom = c.whiteAtBottom ? -1 : 0;
    w.m.sideScore[1] = c.whiteScore;
    w.m.sideScore[2] = c.blackScore;
    w.fillScreen();
    // Colours set on purpose before the call, so the last two checks show that showScores ends by
    // choosing the text colours and does not give back the caller's.
    platform::setColour(w.screen(), 14, 3);
    showScores(w.g);
    const auto& s = w.screen();
    // Columns 28 to 35: six for the number, just enough for -32767, between two cells that must
    // stay untouched.
    EXPECT_EQ(platform::rowText(s, c.whiteRow).substr(27, 8), std::string(".") + c.whiteText + ".");
    EXPECT_EQ(platform::rowText(s, c.blackRow).substr(27, 8), std::string(".") + c.blackText + ".");
    for (int col = 29; col <= 34; ++col) {
      EXPECT_EQ(platform::screenAttr(s, c.whiteRow, col), 0x17) << col;  // 7 on 1
      EXPECT_EQ(platform::screenAttr(s, c.blackRow, col), 0x14) << col;  // 4 on 1
    }
    EXPECT_EQ(s.foreground, w.s.colText);
    EXPECT_EQ(s.background, w.s.colBackground);
  }
}

// Mode 1 saves and mode 2 gives back. The marked cells would move if a write to the bottom right
// corner scrolled the screen. A foreground of 30 does not fit the low four bits of an attribute,
// so a restore that dropped the blink bit would give 14.
TEST(ScreenState, GivesBackCursorAndColoursAndLeavesTheLastCellAsItWas) {
  for (int foreground : {14, 30}) {  // 30: blinking yellow
    UiWorld w;
    auto& s = w.screen();
    w.fillScreen();
    s.cells[24][79] = platform::Cell{'Z', 0x1F};
    s.cells[0][0] = platform::Cell{'A', 0x07};
    platform::locate(s, 10, 20);
    platform::setColour(s, foreground, 2);
    const auto before = w.screen().cells[0][5];

    ScreenState saved;
    screenState(w.g, saved, 1);
    EXPECT_EQ(s.cells[24][79], (platform::Cell{'Z', 0x1F}));
    EXPECT_EQ(s.cells[0][0], (platform::Cell{'A', 0x07})) << "scrolled";
    EXPECT_EQ(s.cells[23][79], (platform::Cell{'.', 0x62})) << "scrolled";
    EXPECT_EQ(s.cells[0][5], before);
    EXPECT_EQ(saved.firstAttr, 0x1F);
    EXPECT_EQ(saved.secondAttr, platform::makeAttribute(foreground, 2));

    // What a key handler draws in between.
    w.newGame(4, 4);
    drawBoard(w.g, w.board.data());
    platform::locate(s, 3, 3);
    screenState(w.g, saved, 2);
    EXPECT_EQ(s.cursorRow, 10);
    EXPECT_EQ(s.cursorCol, 20);
    EXPECT_EQ(s.foreground, foreground);
    EXPECT_EQ(s.background, 2);
    EXPECT_EQ(s.cells[24][79], (platform::Cell{'Z', 0x1F}));
  }
}

// The saved record starts with values the screen does not have, so a save or a restore by a wrong
// mode would show.
TEST(ScreenState, OtherModesDoNothing) {
  UiWorld w;
  auto& s = w.screen();
  platform::locate(s, 5, 6);
  platform::setColour(s, 3, 4);
  ScreenState saved{9, 9, 0x11, 0x22};
  for (int mode : {0, 3, -1}) {
    screenState(w.g, saved, mode);
    EXPECT_EQ(s.cursorRow, 5);
    EXPECT_EQ(s.cursorCol, 6);
    EXPECT_EQ(s.foreground, 3);
    EXPECT_EQ(s.background, 4);
    EXPECT_EQ(saved.row, 9);
    EXPECT_EQ(saved.secondAttr, 0x22);
  }
}

}  // namespace
}  // namespace velmox
