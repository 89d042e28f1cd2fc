/*
 * Drives the questions asked before a game, for the board size and the level, with scripted keys
 * and clicks. The input is queued first, because a question does not return until it has its
 * answer, and then the question is called and its result compared. Question rows are blank again
 * by the time the board size and level calls return, so their texts are caught by a timer callback
 * that samples the screen during the wait. Colours are checked cell by cell through fieldIs, and
 * the repeats of the level question are counted by its tone.
 */
#include "shell/questions/setup_questions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/keys.h"
#include "shell/panel_cells.h"
#include "support/game_fixture.h"

namespace velmox {
namespace {

using testing::fieldIs;
using testing::GameFixture;

// The high digit is the background and the low digit the foreground: 0x17 is colour 7 on blue.
constexpr uint8_t normalAttr = 0x17;
constexpr uint8_t promptAttr = 0x1B;  // bright cyan on blue
constexpr uint8_t answerAttr = 0x1E;  // colPrompt, yellow

// The texts a question row showed while it waited, sampled ten times a second.
struct RowWatch {
  platform::Platform* p;
  int row;
  // A set keeps each text once however often it was sampled, so the tests ask only whether a text
  // ever appeared.
  std::set<std::string> seen;
};
// The context must point to a RowWatch that outlives the timer's use, since the cast is unchecked.
void watchRow(void* context, int) {
  auto& w = *static_cast<RowWatch*>(context);
  w.seen.insert(platform::rowText(w.p->screen, w.row));
}

// Keys and clicks in the order a person gives them, a second apart.
struct Step {
  const char* keys;  // typed when not null
  int row = 0, col = 0;
};
// Queues all the steps before the question runs. A step with null keys is a click at its row and
// column.
void give(GameFixture& f, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.keys)
      f.type(s.keys);
    else
      f.click(s.row, s.col);
  }
}

TEST(BoardSize, WrongKeysAreIgnoredAndTheFirstOfferedDigitIsTaken) {
  struct Case {
    const char* keys;
    int rows, cols;
  } cases[] = {
      {"44", 4, 4},
      {"68", 6, 8},
      {"09a\r375"
       "x\r098",
       5, 8},  // 7 is no row count; 0, 9, letters and Enter nothing
      {"3"
       "6"
       "3"
       "9"
       "5",
       6, 5},
  };
  // Both answers come from one stream of keys. In the third case 3 and 7 are passed over and 5
  // becomes the rows, then x, Enter, 0 and 9 are passed over and 8 becomes the columns.
  for (const Case& c : cases) {
    GameFixture f;
    give(f, {{c.keys}});
    askBoardSize(f.g);
    EXPECT_EQ(f.m.boardRows, c.rows) << c.keys;
    EXPECT_EQ(f.m.boardCols, c.cols) << c.keys;
    for (int row : {5, 6})
      EXPECT_TRUE(fieldIs(f.h.p.screen, row, 1, std::string(80, ' '), normalAttr)) << "cleared";
  }
}

TEST(BoardSize, QuestionsOnRowsFiveAndSix) {
  GameFixture f;
  RowWatch five{&f.h.p, 5, {}}, six{&f.h.p, 6, {}};
  // The timer hands its callback a single context pointer, so the pair carries both watches
  // through it.
  std::pair<RowWatch*, RowWatch*> both{&five, &six};
  platform::armTimer(
      f.h.p, 0.1,
      [](void* context, int which) {
        auto* rows = static_cast<std::pair<RowWatch*, RowWatch*>*>(context);
        watchRow(rows->first, which);
        watchRow(rows->second, which);
      },
      &both);
  platform::enableTimer(f.h.p, true);
  f.type("57");
  askBoardSize(f.g);
  EXPECT_TRUE(five.seen.count("NO. OF BOARD ROWS (4,5,6)?"));
  EXPECT_TRUE(five.seen.count("NO. OF BOARD ROWS (4,5,6)? 5"));
  EXPECT_TRUE(six.seen.count("NO. OF BOARD COLS (4,5,6,7,8)?"));
  EXPECT_TRUE(six.seen.count("NO. OF BOARD COLS (4,5,6,7,8)? 7"));
}

TEST(ReadDigit, PromptInTheCallersColourAnswerInThePromptColour) {
  GameFixture f;
  // Foreground 11 on background 1 makes 0x1B, which the prompt must keep while the answer gets its
  // own colour.
  platform::setColour(f.h.p.screen, 11, 1);
  f.type("a6");
  int result = 0;
  readDigit(f.g, "NO. OF BOARD ROWS (4,5,6)? ", 5, 4, 6, result);
  EXPECT_EQ(result, 6);
  EXPECT_TRUE(fieldIs(f.h.p.screen, 5, 1, "NO. OF BOARD ROWS (4,5,6)? ", promptAttr));
  // The prompt is 27 characters long, its last one a space, so the answer stands at column 28.
  EXPECT_TRUE(fieldIs(f.h.p.screen, 5, 28, "6", answerAttr));
  EXPECT_EQ(f.h.p.screen.foreground, 7);
  EXPECT_FALSE(f.h.p.screen.pointer.visible);
}

TEST(ReadDigit, OnlyAClickOnAnOfferedDigitOfThePromptAnswers) {
  // "NO. OF BOARD ROWS (4,5,6)? ": the 4 at column 20, 5 at 22, 6 at 24; the answer at 28.
  struct Case {
    const char* name;
    int row, col;
    int result;  // 0: the click did nothing and the typed 4 answers
  } cases[] = {
      {"the 5", 5, 22, 5},          {"the 6", 5, 24, 6},       {"a comma", 5, 23, 0},
      {"the bracket", 5, 25, 0},    {"a letter", 5, 1, 0},     {"the answer's place", 5, 28, 0},
      {"beyond the end", 5, 40, 0}, {"another row", 6, 22, 0},
  };
  for (const Case& c : cases) {
    GameFixture f;
    // What stands elsewhere on the screen is no answer either.
    platform::locate(f.h.p.screen, 6, 22);
    // This puts a real 5 under the click of the "another row" case, which shows that the digit
    // must belong to the prompt and not merely be on the screen.
    platform::printText(f.h.p.screen, "5");
    // The typed 4 ends the question when the click is ignored. No click in the table answers 4, so
    // the result tells which input was taken.
    give(f, {{nullptr, c.row, c.col}, {"4"}});
    int result = 0;
    readDigit(f.g, "NO. OF BOARD ROWS (4,5,6)? ", 5, 4, 6, result);
    EXPECT_EQ(result, c.result ? c.result : 4) << c.name;
    EXPECT_TRUE(fieldIs(f.h.p.screen, 5, 28, std::to_string(result), answerAttr)) << c.name;
  }
}

TEST(ReadDigit, AChordAnswersWithTheDigitWhereItsButtonsComeUp) {
  // "NO. OF BOARD ROWS (4,5,6)? ": the 5 at column 22, the 6 at 24, a comma at 23.
  struct Report {
    double at;
    // A mask of the buttons held: 3 is both together and 0 is all of them up.
    uint8_t buttons;
    int col;
  };
  struct Case {
    const char* name;
    std::vector<Report> reports;
    int result;  // 4: the click did nothing and the typed 4 answers
  } cases[] = {
      {"pressed on the 5, released on the 6", {{0, 1, 22}, {0.2, 3, 22}, {0.4, 0, 24}}, 6},
      {"released with the second press", {{0, 2, 22}, {0.2, 3, 22}, {0.2, 0, 24}}, 6},
      {"released on a comma", {{0, 1, 22}, {0.2, 3, 22}, {0.4, 0, 23}}, 4},
  };
  for (const Case& c : cases) {
    GameFixture f;
    // Read once, so that the reports of a case keep their spacing from a common start.
    const double at = f.nextInput();
    for (const Report& r : c.reports) f.h.backend.pushMouse(r.buttons, 5, r.col, at + r.at);
    f.type("4");
    int result = 0;
    // The column of the release decides, not that of the press: down at 22 and up at 24 gives 6,
    // while up on the comma at 23 leaves the question to the typed 4.
    readDigit(f.g, "NO. OF BOARD ROWS (4,5,6)? ", 5, 4, 6, result);
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST(BoardSize, BothSidesComputerAskNothing) {
  struct Case {
    const char* name;
    int gameNo, rows, cols;
    bool random;
  } cases[] = {
      {"first game of a run", 1, 6, 8, true},
      {"size out of range", 4, 0, 0, true},
      {"columns out of range", 4, 5, 9, true},
      {"later game keeps the size", 2, 4, 7, false},
  };
  // The first game draws a size even though 6 by 8 is valid. A later game draws only if its size
  // is out of range, and then both numbers anew: 5 by 9 does not keep its 5 rows.
  for (const Case& c : cases) {
    std::set<int> rows, cols;
    // Sixty seeds give each possible size a chance to turn up, because the sets below must match
    // exactly, with no value missing and none extra.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
      GameFixture f(6, 8, true, seed);
      f.s.playerType[1] = f.s.playerType[2] = 2;
      f.s.gameNo = static_cast<int16_t>(c.gameNo);
      f.m.boardRows = static_cast<int16_t>(c.rows);
      f.m.boardCols = static_cast<int16_t>(c.cols);
      f.type("4");
      askBoardSize(f.g);
      rows.insert(f.m.boardRows);
      cols.insert(f.m.boardCols);
      // The clock of the backend moves only when the program waits, so 0.0 shows that the queued 4
      // was not waited for.
      EXPECT_EQ(f.h.backend.elapsed(), 0.0) << "no wait: " << c.name;
      EXPECT_EQ(platform::rowText(f.h.p.screen, 5), "") << c.name;
    }
    if (c.random) {
      EXPECT_EQ(rows, (std::set<int>{5, 6})) << c.name;
      EXPECT_EQ(cols, (std::set<int>{5, 6, 7, 8})) << c.name;
    } else {
      EXPECT_EQ(rows, std::set<int>{c.rows}) << c.name;
      EXPECT_EQ(cols, std::set<int>{c.cols}) << c.name;
    }
  }
}

// One human side is enough for the questions, even in the first game. The 4 rows prove it, as a
// random draw gives only 5 or 6.
TEST(BoardSize, OneHumanSideIsAsked) {
  GameFixture f;
  f.s.playerType[1] = 2;
  f.s.playerType[2] = 1;
  f.s.gameNo = 1;
  f.type("45");
  askBoardSize(f.g);
  EXPECT_EQ(f.m.boardRows, 4);
  EXPECT_EQ(f.m.boardCols, 5);
}

// Counts the tones of exactly this frequency. The level question sounds 432 each time it is asked,
// so the count is the number of askings.
int countTones(const GameFixture& f, int hz) {
  int n = 0;
  for (const auto& [frequency, ticks] : f.tones()) n += frequency == hz;
  return n;
}

TEST(Level, AnythingButAnOfferedDigitAsksAgainWhileClicksOffTheDigitsWait) {
  // "DIFFICULTY LEVEL (1,2,3,4,5,6,7,8,9)? ": 1 at column 19, 5 at 27, 9 at 35; answer at 38.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int level, asked;
  } cases[] = {
      {"a digit at once", {{"7"}}, 7, 1},
      {"zero, letters and Enter", {{"0"}, {"a"}, {"Z"}, {"\r"}, {"3"}}, 3, 5},
      {"an untrapped extended key", {{"\0G"}, {"2"}}, 2, 2},
      {"a click on the 5", {{nullptr, 1, 27}}, 5, 1},
      {"a click on the 9", {{nullptr, 1, 35}}, 9, 1},
      {"clicks off the digits",
       {{nullptr, 1, 20}, {nullptr, 1, 50}, {nullptr, 2, 27}, {"1"}},
       1,
       1},
  };
  for (const Case& c : cases) {
    GameFixture f;
    RowWatch top{&f.h.p, 1, {}};
    platform::armTimer(f.h.p, 0.1, watchRow, &top);
    platform::enableTimer(f.h.p, true);
    for (const Step& s : c.steps) {
      // The extended key starts with a null character, which would end it as a C string, so it is
      // passed with its length of 2.
      if (s.keys && s.keys[0] == '\0')
        f.h.backend.pressKey(std::string_view(s.keys, 2), f.nextInput());
      else
        give(f, {s});
    }
    askLevel(f.g);
    EXPECT_EQ(f.s.level, c.level) << c.name;
    // Each wrong key costs one more asking: 0, a, Z and Enter before the 3 make five. Clicks off
    // the digits add none.
    EXPECT_EQ(countTones(f, 432), c.asked) << c.name;
    EXPECT_TRUE(top.seen.count("DIFFICULTY LEVEL (1,2,3,4,5,6,7,8,9)?")) << c.name;
    EXPECT_TRUE(top.seen.count("DIFFICULTY LEVEL (1,2,3,4,5,6,7,8,9)? " + std::to_string(c.level)))
        << c.name;
    EXPECT_TRUE(fieldIs(f.h.p.screen, 1, 1, std::string(80, ' '), normalAttr)) << c.name;
  }
}

TEST(Level, QuestionAndAnswerInThePromptColourSilentWithoutSound) {
  GameFixture f;
  f.s.soundOn = 0;
  // Four levels shorten the prompt to 28 characters, which puts the answer at column 29, where the
  // probe looks.
  f.s.maxLevel = 4;
  std::string shown;
  uint8_t promptColour = 0, answerColour = 0;
  struct Probe {
    GameFixture* f;
    std::string* shown;
    uint8_t *prompt, *answer;
  } probe{&f, &shown, &promptColour, &answerColour};
  platform::armTimer(
      f.h.p, 0.05,
      [](void* context, int) {
        auto& q = *static_cast<Probe*>(context);
        const auto& s = q.f->h.p.screen;
        // Skips samples without an answer. Once the row is cleared the cell is blank again, so the
        // last complete sample is kept.
        if (platform::screenChar(s, 1, 29) == ' ') return;
        *q.shown = platform::rowText(s, 1);
        *q.prompt = platform::screenAttr(s, 1, 1);
        *q.answer = platform::screenAttr(s, 1, 29);
      },
      &probe);
  platform::enableTimer(f.h.p, true);
  f.type("54");  // 5 is beyond maxLevel
  askLevel(f.g);
  EXPECT_EQ(f.s.level, 4);
  EXPECT_EQ(shown, "DIFFICULTY LEVEL (1,2,3,4)? 4");
  // Here the question itself has the prompt colour too, unlike readDigit, which leaves its prompt
  // in the caller's colour.
  EXPECT_EQ(promptColour, answerAttr);
  EXPECT_EQ(answerColour, answerAttr);
  EXPECT_EQ(countTones(f, 432), 0);
}

// Function keys act while a question waits, and never count as its answer.
TEST(Level, TrappedKeysAreServedDuringTheQuestion) {
  GameFixture f;
  int served = 0;
  platform::armKeyTrap(
      f.h.p, 8, [](void* context, int) { ++*static_cast<int*>(context); }, &served);
  platform::enableKeyTrap(f.h.p, 8);
  // The eighth function key matches trap 8 armed above. It comes before the 6, so it arrives while
  // the question is still open.
  f.h.backend.pressKey(platform::extendedKey(platform::scan::f1 + 7), f.nextInput());
  f.type("6");
  askLevel(f.g);
  EXPECT_EQ(served, 1);
  EXPECT_EQ(f.s.level, 6);
  EXPECT_EQ(countTones(f, 432), 1) << "not asked again";
}

}  // namespace
}  // namespace velmox
