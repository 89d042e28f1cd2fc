/*
 * Draws parts of the status panel into a headless screen and compares text, attributes and cursor
 * with what is expected. Each case takes a fresh GameFixture, changes settings or model through
 * it, calls one drawing function and then reads the cells back with fieldIs. Drawing can also
 * change settings, so several tests check these afterwards.
 */
#include "shell/panel/status_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/banner.h"
#include "shell/panel_cells.h"
#include "support/game_fixture.h"
#include "util/util.h"

namespace velmox {
namespace {

using testing::fieldIs;
using testing::GameFixture;

constexpr uint8_t normalAttr = 0x17;  // 7 on blue

// An expected run of cells. Rows and columns count from 1; the attribute holds the background in
// its high digit and the foreground in its low one, so 0x16 is colour 6 on 1.
struct Field {
  int row, col;
  const char* text;
  uint8_t attr;
};

TEST(StatusPanel, FrameDrawsEveryFieldAtItsPlaceInItsColour) {
  GameFixture f;
  f.s.colWhiteSide = 6;  // unlike normal text, so a field drawn in the wrong slot shows
  f.s.level = 3;
  f.s.tally[0] = 12;
  f.s.tally[1] = 345;
  f.s.tally[2] = 6789;
  f.s.colBorder = 5;
  // Leaves text in foreign colours on a row without any field, so the later check for 80 normal
  // blanks proves that the frame clears the screen.
  platform::setColour(f.h.p.screen, 14, 4);
  platform::locate(f.h.p.screen, 12, 1);
  platform::printText(f.h.p.screen, "LEFT OVER");
  // The pointer is shown first; otherwise the checks that drawing leaves it hidden would prove
  // little.
  mouseShow(f.g);
  drawFrame(f.g);

  const Field fields[] = {
      {25, 1, "F1=QUIT ", normalAttr},
      {25, 9, "F2=MUTE ", normalAttr},
      {25, 18, "F3/F4=WHITE/BLACK", normalAttr},
      {25, 36, "  F5=HELP ", normalAttr},  // its last blank is the level's
      {25, 46, "F7/F8=LEVEL (3)", normalAttr},
      {23, 77, "1.0", normalAttr},
      {24, 1, "MATCHES: ", 0x15},
      {24, 10, "TIE:    12", 0x12},
      {24, 20, "  WHITE: 345", 0x16},
      {24, 32, "  BLACK:6789", 0x14},
      {24, 45, "F6=", normalAttr},
      {24, 48, "\x02", 0x16},
      {24, 50, "F9=", normalAttr},
      {24, 53, "\x01", 0x14},
      {24, 55, "F3:WHITE=KBD", 0x16},
      {24, 67, " F4:BLACK=CMP", 0x14},
  };
  // Checked only after the whole frame is drawn, so a field that overwrites part of its neighbour
  // is caught as well.
  for (const Field& x : fields) EXPECT_TRUE(fieldIs(f.h.p.screen, x.row, x.col, x.text, x.attr));
  EXPECT_TRUE(fieldIs(f.h.p.screen, 12, 1, std::string(80, ' '), normalAttr)) << "cleared";
  EXPECT_EQ(f.h.p.screen.border, 5);
  EXPECT_EQ(f.s.mouseVisible, 0);
  EXPECT_FALSE(f.h.p.screen.pointer.visible);
}

TEST(StatusPanel, MonochromeFrameHasNoColourKeysAndResetsTheSideColours) {
  GameFixture f(6, 8, false);
  // As a settings file written in colour might leave them.
  f.s.colWhiteSide = 3;
  f.s.colBlackSide = 6;
  f.s.colTie = 5;
  f.s.colReserved = 2;
  drawFrame(f.g);
  // Columns 45 to 54 are where a colour frame puts F6=, F9= and their two faces.
  EXPECT_TRUE(fieldIs(f.h.p.screen, 24, 45, std::string(10, ' '), 0x07));
  EXPECT_EQ(f.s.colWhiteSide, 7);
  EXPECT_EQ(f.s.colBlackSide, 7);
  EXPECT_EQ(f.s.colTie, 7);
  EXPECT_EQ(f.s.colReserved, 7);
  // Drawn before the reset, which the tallies follow.
  EXPECT_EQ(testing::cellsText(f.h.p.screen, 24, 55, 25), "F3:WHITE=KBD F4:BLACK=CMP");
  // The tie colour was set to 5 above, yet the tally must come out as 0x07, which holds only if
  // the reset comes before it is drawn.
  EXPECT_TRUE(fieldIs(f.h.p.screen, 24, 1, "MATCHES: TIE:     0", 0x07));
}

TEST(StatusPanel, ColourKeyFaceInTheBackgroundColourStandsOnBlack) {
  struct Case {
    // A side colour of 1 equals the blue background and would give an invisible 0x11, so that face
    // is expected as 0x01. Other colours stay on blue: 3 gives 0x13.
    int white, black;
    uint8_t whiteFace, blackFace;
  } cases[] = {{7, 4, 0x17, 0x14}, {1, 4, 0x01, 0x14}, {3, 1, 0x13, 0x01}};
  for (const Case& c : cases) {
    GameFixture f;
    f.s.colWhiteSide = static_cast<int16_t>(c.white);
    f.s.colBlackSide = static_cast<int16_t>(c.black);
    showF6(f.g);
    showF9(f.g);
    EXPECT_TRUE(fieldIs(f.h.p.screen, 24, 48, "\x02", c.whiteFace)) << c.white;
    EXPECT_TRUE(fieldIs(f.h.p.screen, 24, 53, "\x01", c.blackFace)) << c.black;
    EXPECT_TRUE(fieldIs(f.h.p.screen, 24, 45, "F6=", normalAttr));
  }
}

TEST(StatusPanel, SettingFieldsShowTheirValue) {
  // The set function changes the fixture's settings before show draws the field. A null text in
  // more means that there is no second field to check.
  struct Case {
    const char* name;
    void (*set)(Settings&);
    void (*show)(GameContext&);
    Field expected;
    Field more = {0, 0, nullptr, 0};
  } cases[] = {
      {"sound on offers mute",
       [](Settings& s) { s.soundOn = -1; },
       showF2,
       {25, 9, "F2=MUTE ", normalAttr}},
      {"sound off offers sound",
       [](Settings& s) { s.soundOn = 0; },
       showF2,
       {25, 9, "F2=SOUND", normalAttr}},
      {"pause at its floor",
       [](Settings& s) { s.pauseSeconds = 0.1f; },
       showPause,
       {23, 77, "0.1", normalAttr}},
      {"pause at its ceiling",
       [](Settings& s) { s.pauseSeconds = 9.9f; },
       showPause,
       {23, 77, "9.9", normalAttr}},
      {"ten steps of 0.1 from 1.0",
       [](Settings& s) {
         // Adding 0.1f repeatedly need not land exactly on 2.0, so this checks that the
         // accumulated float error does not reach the displayed decimal.
         for (int i = 0; i < 10; ++i) s.pauseSeconds += 0.1f;
       },
       showPause,
       {23, 77, "2.0", normalAttr}},
      {"both sides switched",
       [](Settings& s) {
         // Index 1 is white and 2 is black; a type of 1 shows as KBD and 2 as CMP. Swapping the
         // values must therefore swap both labels.
         s.playerType[1] = 2;
         s.playerType[2] = 1;
       },
       showPlayerTypes,
       {24, 55, "F3:WHITE=CMP", 0x17},
       {24, 67, " F4:BLACK=KBD", 0x14}},
  };
  for (const Case& c : cases) {
    GameFixture f;
    c.set(f.s);
    c.show(f.g);
    EXPECT_TRUE(
        fieldIs(f.h.p.screen, c.expected.row, c.expected.col, c.expected.text, c.expected.attr))
        << c.name;
    if (c.more.text) {
      EXPECT_TRUE(fieldIs(f.h.p.screen, c.more.row, c.more.col, c.more.text, c.more.attr))
          << c.name;
    }
  }
}

TEST(StatusPanel, LevelIsClampedWhenShownAndStaysClamped) {
  struct Case {
    // The range is 1 to maxLevel: -3 becomes 1, 10 under a maximum of 9 becomes 9, and 7 under a
    // maximum of 4 becomes 4.
    int level, maxLevel, shown;
  } cases[] = {{0, 9, 1}, {-3, 9, 1}, {1, 9, 1}, {5, 9, 5}, {9, 9, 9}, {10, 9, 9}, {7, 4, 4}};
  for (const Case& c : cases) {
    GameFixture f;
    f.s.level = static_cast<int16_t>(c.level);
    f.s.maxLevel = static_cast<int16_t>(c.maxLevel);
    // This call writes the clamped value back to the setting, so code that reads the level after
    // drawing sees the shown number.
    showLevel(f.g);
    const std::string text = "F7/F8=LEVEL (" + std::to_string(c.shown) + ")";
    EXPECT_TRUE(fieldIs(f.h.p.screen, 25, 46, text, normalAttr)) << c.level;
    EXPECT_EQ(f.s.level, c.shown) << "stored as shown, from " << c.level;
  }
}

TEST(StatusPanel, BannerBelowFourAndFiveRowsButNotSix) {
  const std::string banner = bannerText;
  for (int rows : {4, 5, 6}) {
    GameFixture f(rows, 6);
    // Fills row 2 with text in 2 on 6, attribute 0x62, so that both an untouched row and a fully
    // rewritten one can be recognised.
    platform::setColour(f.h.p.screen, 2, 6);
    platform::locate(f.h.p.screen, 2, 1);
    platform::printText(f.h.p.screen, std::string(80, 'x'));
    showBanner(f.g);
    if (rows == 6) {
      EXPECT_TRUE(fieldIs(f.h.p.screen, 2, 1, std::string(80, 'x'), 0x62)) << "the board's row";
      continue;
    }
    const int col = centreColumn(banner);
    // The first column behind the banner. The blanks checked on either side make up the rest of
    // the 80 columns: a banner of 20 characters at column 31 ends before 51, leaving 30 blanks
    // left and 30 right.
    const int end = col + static_cast<int>(banner.size());
    EXPECT_TRUE(fieldIs(f.h.p.screen, 2, col, banner, 0x15)) << rows;
    EXPECT_TRUE(fieldIs(f.h.p.screen, 2, 1, std::string(col - 1, ' '), normalAttr));
    EXPECT_TRUE(fieldIs(f.h.p.screen, 2, end, std::string(81 - end, ' '), normalAttr));
  }
}

TEST(StatusPanel, GameHeaderNamesTheSideToMoveInItsColour) {
  struct Case {
    // Each number is right-aligned in five places, so even 32767, the largest int16_t, keeps the
    // player's name at column 46.
    int side, game, round, move;
    const char* numbers;
    const char* name;
    uint8_t nameAttr;
  } cases[] = {
      {white, 1, 1, 1, "GAME:    1  ROUND:    1  MOVE:    1  PLAYER: ", "WHITE", 0x13},
      {black, 3, 12, 23, "GAME:    3  ROUND:   12  MOVE:   23  PLAYER: ", "BLACK", 0x14},
      {black, 32767, 9999, 12345, "GAME:32767  ROUND: 9999  MOVE:12345  PLAYER: ", "BLACK", 0x14},
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.s.colWhiteSide = 3;
    f.m.sideToMove = static_cast<int16_t>(c.side);
    f.s.gameNo = static_cast<int16_t>(c.game);
    f.s.roundNo = static_cast<int16_t>(c.round);
    f.s.moveNo = static_cast<int16_t>(c.move);
    // Starting from other colours shows that the header itself selects the normal ones it must end
    // with.
    platform::setColour(f.h.p.screen, 14, 4);
    showGameHeader(f.g);
    EXPECT_TRUE(fieldIs(f.h.p.screen, 1, 1, c.numbers, normalAttr));
    EXPECT_TRUE(fieldIs(f.h.p.screen, 1, 46, c.name, c.nameAttr));
    EXPECT_EQ(f.h.p.screen.cursorRow, 1);
    // The cursor ends well beyond the name, whose five letters stop at column 50.
    EXPECT_EQ(f.h.p.screen.cursorCol, 69);
    EXPECT_EQ(f.h.p.screen.foreground, 7);
    EXPECT_EQ(f.h.p.screen.background, 1);
  }
}

// The handlers that redraw one field rely on it ending in normal colours right behind it.
TEST(StatusPanel, EachFieldEndsInNormalColoursBehindItself) {
  const int bannerEnd = centreColumn(bannerText) + static_cast<int>(std::string(bannerText).size());
  struct Case {
    const char* name;
    void (*show)(GameContext&);
    // The expected cursor is the field's start plus its width: F2 starts at 9 and has 8
    // characters, giving 17; a one-digit level starts at 46 and has 15, giving 61.
    int row, col;
  } cases[] = {
      {"F2", showF2, 25, 17},
      {"level", showLevel, 25, 61},
      {"types", showPlayerTypes, 24, 80},
      {"tallies", showTallies, 24, 44},
      {"F6", showF6, 24, 49},
      {"F9", showF9, 24, 54},
      {"pause", showPause, 23, 80},
      {"banner", showBanner, 2, bannerEnd},
  };
  for (const Case& c : cases) {
    // Five board rows let the banner be drawn; with six, showBanner would leave row 2 alone.
    GameFixture f(5, 5);
    f.s.colWhiteSide = 3;
    platform::setColour(f.h.p.screen, 14, 4);
    c.show(f.g);
    EXPECT_EQ(f.h.p.screen.foreground, 7) << c.name;
    EXPECT_EQ(f.h.p.screen.background, 1) << c.name;
    EXPECT_EQ(f.h.p.screen.cursorRow, c.row) << c.name;
    EXPECT_EQ(f.h.p.screen.cursorCol, c.col) << c.name;
  }
}

}  // namespace
}  // namespace velmox
