/*
 * Drives the message-line questions through a GameFixture whose backend supplies keys, mouse
 * reports and a virtual clock, so waits cost no real time. Keys and clicks are queued before the
 * call under test, which then consumes them while it blocks. What happened is read back from the
 * screen cells, the settings and the recorded tones. Where a click has to hit a letter, the
 * question is first written with showSideMessage, because the hit depends on where its text
 * stands.
 */
#include "ui/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "ui/board_view.h"

namespace velmox {
namespace {

using testing::GameFixture;

TEST(SideMessage, WritesInTheSideColourAndBlanksTheRestOfTheLine) {
  // The attribute is background times 16 plus foreground: blue 1 and WHITE 7 give 0x17. Mode 1
  // adds the bright bit 8, giving 0x1F, and mode 2 adds the blink bit 0x80 as well, giving 0x9F.
  struct Case {
    int side, mode;
    uint8_t attr;  // WHITE 7, BLACK 4, on blue
  } cases[] = {{white, 0, 0x17}, {white, 1, 0x1F}, {white, 2, 0x9F},
               {black, 0, 0x14}, {black, 1, 0x1C}, {black, 2, 0x9C}};
  for (const Case& c : cases) {
    GameFixture f;
    const ScreenPos line = messageLine(f.g, c.side);
    // Leftover text in columns 70 to 77 would show up in the row comparison if the rest of the
    // line were not blanked.
    platform::locate(f.h.p.screen, line.row, 70);
    platform::printText(f.h.p.screen, "OLD TEXT");
    showSideMessage(f.g, c.side, "THINKING", c.mode);
    EXPECT_EQ(platform::rowText(f.h.p.screen, line.row).substr(line.col - 1), "THINKING");
    EXPECT_EQ(platform::screenAttr(f.h.p.screen, line.row, line.col), c.attr);
    EXPECT_EQ(platform::screenAttr(f.h.p.screen, line.row, 80), 0x17) << "rest in normal colours";
    EXPECT_EQ(f.h.p.screen.cursorRow, line.row);
    EXPECT_EQ(f.h.p.screen.cursorCol, line.col + 8) << "an answer follows the text";
  }
}

TEST(SideMessage, ClearBlanksFromTheStartColumnOnly) {
  GameFixture f;
  const ScreenPos line = messageLine(f.g, black);
  platform::locate(f.h.p.screen, line.row, 1);
  platform::printText(f.h.p.screen, std::string(80, 'x'));
  clearSideMessage(f.g, black);
  // Columns count from 1, so a clear that starts at line.col leaves exactly line.col - 1
  // characters standing.
  EXPECT_EQ(platform::rowText(f.h.p.screen, line.row), std::string(line.col - 1, 'x'));
}

// The answer as written after a question whose cursor stands at a given column.
TEST(ReadYesNo, AnswerTextDependsOnTheColumnLeft) {
  // The full word is written only if it fits by column 80. YES from column 78 fills 78 to 80; from
  // 79 only two cells are left, so just Y appears, while NO still fits there. At 80 either answer
  // shrinks to its letter. The returned answer is one capital letter in each case.
  struct Case {
    int col;
    const char* keys;
    const char* answer;
    const char* written;
  } cases[] = {
      {40, "y", "Y", "YES"}, {40, "n", "N", "NO"},       {78, "Y", "Y", "YES"},
      {79, "y", "Y", "Y"},   {79, "n", "N", "NO"},       {80, "N", "N", "N"},
      {80, "Y", "Y", "Y"},   {40, "x1\x1bn", "N", "NO"},  // other keys are ignored
  };
  for (const Case& c : cases) {
    GameFixture f;
    // The echo takes its colour from the side to move, hence BLACK's bright 0x1C below, and its
    // place from the cursor.
    f.m.sideToMove = black;
    platform::locate(f.h.p.screen, 2, c.col);
    f.type(c.keys);
    std::string answer;
    readYesNo(f.g, answer);
    EXPECT_EQ(answer, c.answer) << c.col << " " << c.keys;
    const std::string row = platform::rowText(f.h.p.screen, 2);
    EXPECT_EQ(row.substr(c.col - 1), c.written) << c.col << " " << c.keys;
    EXPECT_EQ(platform::screenAttr(f.h.p.screen, 2, c.col), 0x1C)
        << "bright colour of the side to move";
  }
}

TEST(ReadYesNo, KeysTypedBeforeTheQuestionAreDiscarded) {
  GameFixture f;
  f.h.backend.pressKey("y");
  // Brings the "y" in before the question starts. The "n" queued afterwards is the key that has to
  // count.
  platform::serviceEventsNow(f.h.p);
  f.type("n");
  std::string answer;
  readYesNo(f.g, answer);
  EXPECT_EQ(answer, "N");
}

TEST(ReadYesNo, ClicksOnTheYAndTheNOfTheQuestion) {
  struct Case {
    int clickCol;
    const char* answer;
  } cases[] = {{0, "Y"}, {2, "N"}};  // offsets from the "(" of "(Y/N)? "
  for (const Case& c : cases) {
    GameFixture f;
    showSideMessage(f.g, white, "RESIGN (Y/N)? ", 1);
    const ScreenPos line = messageLine(f.g, white);
    // "RESIGN " is seven characters long, so the "(" stands at line.col + 7. The click goes to
    // paren + 1 + clickCol: 0 lands on the Y and 2 on the N.
    const int paren = line.col + 7;
    ASSERT_EQ(platform::screenChar(f.h.p.screen, line.row, paren + 1), 'Y');
    f.click(line.row, paren + 1 + c.clickCol);
    std::string answer;
    readYesNo(f.g, answer);
    EXPECT_EQ(answer, c.answer);
    EXPECT_FALSE(f.s.mouseVisible);
  }
}

TEST(ReadYesNo, ClicksBesideTheLettersAreIgnored) {
  GameFixture f;
  showSideMessage(f.g, white, "RESIGN (Y/N)? ", 1);
  const ScreenPos line = messageLine(f.g, white);
  const int slash = line.col + 9;
  ASSERT_EQ(platform::screenChar(f.h.p.screen, line.row, slash), '/');
  f.click(line.row, slash);          // the "/"
  // The right column on the wrong row: a hit needs both to match.
  f.click(line.row + 1, slash - 1);  // under the "Y"
  // Ends the wait. Had either click counted, the answer would not depend on this key.
  f.type("n");
  std::string answer;
  readYesNo(f.g, answer);
  EXPECT_EQ(answer, "N");
}

TEST(ReadYesNo, AChordIsAClickWhereItsButtonsComeUp) {
  // Columns from the "(" of "(Y/N)? ": 1 is the "Y", 2 the "/", 3 the "N".
  struct Report {
    double at;
    // Bit mask of the buttons held after the report: 1 is left, 2 is right, 3 is both.
    uint8_t buttons;
    int col;
  };
  struct Case {
    const char* name;
    std::vector<Report> reports;
    const char* answer;  // "N" is typed a second after the clicks
  } cases[] = {
      {"released on the Y", {{0, 1, 1}, {0.2, 3, 1}, {0.4, 0, 1}}, "Y"},
      {"pressed on the N, released on the Y", {{0, 1, 3}, {0.2, 3, 3}, {0.4, 0, 1}}, "Y"},
      {"released with the second press", {{0, 1, 3}, {0.2, 3, 3}, {0.2, 0, 1}}, "Y"},
      {"released one at a time", {{0, 2, 3}, {0.2, 3, 3}, {0.3, 1, 3}, {0.4, 0, 1}}, "Y"},
      {"released on the /", {{0, 1, 1}, {0.2, 3, 1}, {0.4, 0, 2}}, "N"},
  };
  for (const Case& c : cases) {
    GameFixture f;
    showSideMessage(f.g, white, "RESIGN (Y/N)? ", 1);
    const ScreenPos line = messageLine(f.g, white);
    const int paren = line.col + 7;
    // One base time for the whole sequence, so that the offsets in a case keep their spacing.
    const double at = f.nextInput();
    for (const Report& r : c.reports)
      f.h.backend.pushMouse(r.buttons, line.row, paren + r.col, at + r.at);
    // The way out when the clicks give no answer, as when the buttons come up on the "/".
    f.type("n");
    std::string answer;
    readYesNo(f.g, answer);
    EXPECT_EQ(answer, c.answer) << c.name;
    // The answer may not come before the last button is up. In the one-at-a-time case a button
    // rises at 0.3, but the click is complete only at 0.4.
    EXPECT_GE(f.h.backend.elapsed(), at + c.reports.back().at) << c.name;
  }
}

TEST(ReadYesNo, WaitingCostsNoBusyLoop) {
  GameFixture f;
  // The limit below is 30 * 1000 / 5 = 6000 waits, so a pass has to block for more than 5 ms on
  // average.
  f.h.backend.pressKey("y", 30.0);  // half a minute of virtual time
  std::string answer;
  readYesNo(f.g, answer);
  EXPECT_EQ(answer, "Y");
  // Each pass blocks on input for a few milliseconds of the virtual clock.
  EXPECT_LT(f.h.backend.waitCount(), 30 * 1000 / 5);
}

TEST(ConfirmResignOrAbort, TwoYesAnswersEndTheGame) {
  // Kind 1 resigns and gives the win to the other side; kind 2 aborts and leaves winner 0. A "n"
  // at either question leaves the game running.
  struct Case {
    int kind, mover;
    const char* keys;
    bool over;
    int winner;
    const char* lastQuestion;
  } cases[] = {
      {1, black, "yy", true, white, "ARE YOU SURE (Y/N)? YES"},
      {1, white, "yy", true, black, "ARE YOU SURE (Y/N)? YES"},
      {2, white, "yy", true, 0, "ARE YOU SURE (Y/N)? YES"},
      {1, white, "n", false, 0, "RESIGN (Y/N)? NO"},
      {2, black, "n", false, 0, "ABORT GAME (Y/N)? NO"},
      {1, white, "yn", false, 0, "ARE YOU SURE (Y/N)? NO"},
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.m.sideToMove = static_cast<int16_t>(c.mover);
    f.s.winner = 0;
    f.type(c.keys);
    confirmResignOrAbort(f.g, c.kind);
    EXPECT_EQ(f.s.gameOver != 0, c.over) << c.kind << c.keys;
    EXPECT_EQ(f.s.winner, c.winner) << c.kind << c.keys;
    const ScreenPos line = messageLine(f.g, c.mover);
    // Both questions share one line, so only the last one asked, with its echoed answer, remains.
    EXPECT_EQ(platform::rowText(f.h.p.screen, line.row).substr(line.col - 1), c.lastQuestion);
  }
}

TEST(ConfirmResignOrAbort, WarnsWithTwoToneBeepsOnlyWithSound) {
  for (bool sound : {true, false}) {
    GameFixture f;
    f.s.soundOn = sound ? -1 : 0;
    // Declining at the first question keeps the second from being asked, so the two tones belong
    // to the first alone.
    f.type("n");
    confirmResignOrAbort(f.g, 1);
    const auto tones = f.tones();
    if (!sound) {
      EXPECT_TRUE(tones.empty());
      continue;
    }
    // ASSERT stops the test here, since the indexing below needs both entries. Each pair holds
    // pitch in Hz and length in ticks.
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_NEAR(tones[0].first, 900, 5);
    EXPECT_EQ(tones[0].second, 1);
    EXPECT_NEAR(tones[1].first, 900, 5);
  }
}

TEST(ConfirmAbortAndRestart, GivesTheLineBackCellForCell) {
  for (const char* keys : {"n", "y"}) {
    GameFixture f;
    const ScreenPos line = messageLine(f.g, white);
    auto& screen = f.h.p.screen;
    // A line of many colours, a blinking cell and the last column included.
    for (int x = line.col; x <= 80; ++x) {
      // Foregrounds run through 0 to 31 and backgrounds through 0 to 7. Column 80 gets 560 % 32 =
      // 16 on 0, and character 33 + 80 = 113. The characters stay within 33 to 122, so no cell is
      // a blank that clearing could leave looking unchanged.
      platform::setColour(screen, (x * 7) % 32, x % 8);
      platform::locate(screen, line.row, x);
      platform::printChar(screen, static_cast<uint8_t>(33 + x % 90));
    }
    platform::Cell before[80];
    platform::copyCellsOut(screen, line.row, 1, 80, before);
    f.type(keys);
    std::string answer;
    confirmAbortAndRestart(f.g, answer);
    // Subtracting 32 turns a lower-case ASCII letter into its capital: 'n' is 110 and 'N' is 78.
    EXPECT_EQ(answer, std::string(1, static_cast<char>(keys[0] - 32)));
    platform::Cell after[80];
    platform::copyCellsOut(screen, line.row, 1, 80, after);
    // Compares whole cells, colours included, over the full row, so a change left of the message
    // column fails too.
    for (int x = 0; x < 80; ++x) EXPECT_EQ(before[x], after[x]) << "column " << x + 1;
    const auto tones = f.tones();
    ASSERT_FALSE(tones.empty());
    EXPECT_NEAR(tones[0].first, 1600, 10);
  }
}

}  // namespace
}  // namespace velmox

namespace velmox {
namespace {

TEST(ReadYesNo, AHangUpWhileWaitingEndsTheProgramsWait) {
  testing::GameFixture f;
  showSideMessage(f.g, white, "RESIGN (Y/N)? ", 1);
  f.h.backend.pushQuit(5.0);
  std::string answer;
  // The quit leaves readYesNo as an exception, and answer stays empty, so a caller cannot take it
  // for a Y or an N.
  EXPECT_THROW(readYesNo(f.g, answer), platform::QuitRequested);
  EXPECT_EQ(answer, "");
}

}  // namespace
}  // namespace velmox
