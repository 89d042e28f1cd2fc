/*
 * Checks the clocks on the text screen and the timer tick that drives them. The first tests set
 * the times by hand in a UiWorld, call a drawing function and compare cells and attributes. The
 * Ticking tests arm a one-second timer and let virtual time pass; each tick goes through
 * countedTick to clockTick, so the clocks can be compared with the ticks actually delivered.
 */
#include "shell/panel/clocks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "shell/panel_cells.h"
#include "ui/board_view.h"
#include "ui/ui_fixture.h"
#include "util/util.h"

namespace velmox {
namespace {

using testing::cellsText;
using testing::fieldIs;
using testing::UiWorld;

// An attribute holds the background in its high digit and the foreground in its low one, so 0x17
// is colour 7 on colour 1.
constexpr uint8_t normalAttr = 0x17;

// Fractions are cut off, so 59.9 still shows 59 seconds. From 100 hours on, the hours show 00 and
// the minutes take the whole amount: 360000 seconds are 6000 minutes, shown as 00:6000:00.
TEST(FormatHms, TwoDigitsEachAndTheMinutesCarryFromOneHundredHours) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},          {59.9, "00:00:59"},     {60, "00:01:00"},
      {3599, "00:59:59"},       {3725, "01:02:05"},     {36000, "10:00:00"},
      {359999, "99:59:59"},     {360000, "00:6000:00"}, {360061.5, "00:6001:01"},
      {1000000, "00:16666:40"},
  };
  for (const Case& c : cases) {
    // Starting with text in the string shows that formatHms replaces it and does not append.
    std::string text = "old";
    formatHms(c.seconds, text);
    EXPECT_EQ(text, c.text) << c.seconds;
  }
}

TEST(GameClock, ShownAtRow25InMagentaWithTheHeapFieldOnlyWhenDebugging) {
  for (int debug : {0, 1, 2}) {
    UiWorld w;
    w.s.gameTime = 3725;
    w.s.debugLevel = static_cast<int16_t>(debug);
    // Fills the screen with dots, so a cell that nothing drew on can be told from one drawn as a
    // space.
    w.fillScreen();
    showGameClock(w.g);
    EXPECT_TRUE(fieldIs(w.screen(), 25, 63, "01:02:05", 0x15));
    const std::string heap = cellsText(w.screen(), 3, 72, 7);
    if (debug == 0) {
      EXPECT_EQ(heap, ".......");
      continue;
    }
    // Right-aligned digits in seven positions.
    const size_t first = heap.find_first_not_of(' ');
    // With an all-blank field first would be npos and the loop below would check nothing, so the
    // test has to stop here.
    ASSERT_NE(first, std::string::npos) << heap;
    for (size_t i = first; i < heap.size(); ++i)
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(heap[i]))) << heap;
    EXPECT_TRUE(fieldIs(w.screen(), 3, 72, heap, normalAttr));
    // The field covers columns 72 to 78, and the dot after it must survive.
    EXPECT_EQ(platform::screenChar(w.screen(), 3, 79), '.');
  }
}

TEST(GameClock, HeapFigureFollowsWhatTheProgramFrees) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
#else
  // Every other block stays, so the freed ones cannot merge into the heap's top and be
  // handed back to the system.
  std::vector<std::unique_ptr<char[]> > blocks;
  for (int i = 0; i < 400; ++i) blocks.push_back(std::make_unique<char[]>(1000));
  // Measured once all the blocks exist, so that neither their allocation nor the growth of the
  // vector enters the difference.
  const int64_t before = freeHeapBytes();
  for (size_t i = 0; i < blocks.size(); i += 2) blocks[i].reset();
  // Half of the 400 blocks are freed, some 200,000 bytes. Asking for 100,000 leaves a wide margin
  // for what the allocator does not report as free.
  EXPECT_GE(freeHeapBytes() - before, 100 * 1000);
#endif
}

TEST(SideClocks, RowThreeFieldsForTheSideToMoveAndBlankBetweenGames) {
  struct Case {
    bool inProgress;
    int side;
    const char* current;
    uint8_t currentAttr;
  } cases[] = {
      {true, white, "CURRENT MOVE:     42 SEC", 0x13},
      {true, black, "CURRENT MOVE:      7 SEC", 0x14},
      {false, black, "                                  ", normalAttr},
  };
  for (const Case& c : cases) {
    UiWorld w;
    w.fillScreen();
    w.s.colWhiteSide = 3;
    // Flags like this one hold -1 for true and 0 for false.
    w.s.gameInProgress = c.inProgress ? -1 : 0;
    w.m.sideToMove = static_cast<int16_t>(c.side);
    w.s.sideTime[1] = 75;
    // Seven digits fill the number field completely, so BLACK's text ends exactly at column 70 and
    // the dot at 71 must remain.
    w.s.sideTime[2] = 1234567;
    w.s.moveTime[1] = 42;
    w.s.moveTime[2] = 7;
    showClocks(w.g);
    EXPECT_TRUE(fieldIs(w.screen(), 23, 1, c.current, c.currentAttr)) << c.side;
    EXPECT_TRUE(fieldIs(w.screen(), 23, 35, "WHITE:     75 SEC", 0x13));
    EXPECT_TRUE(fieldIs(w.screen(), 23, 52, "  BLACK:1234567 SEC", 0x14));
    EXPECT_EQ(platform::screenChar(w.screen(), 23, 71), '.');
    // The fields are drawn in the sides' colours, so showClocks has to put the previous colours
    // back when it is done.
    EXPECT_EQ(w.screen().foreground, 7);
    EXPECT_EQ(w.screen().background, 1);
  }
}

// Unlike the game clock this one rounds: 36000.6 shows 10:00:01. 86399.8 rounds up to 86400, a
// full day, which has to wrap to 00:00:00 and not show 24:00:00.
TEST(TimeOfDay, RoundedToTheNearestSecondInCyan) {
  struct Case {
    double at;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},     {36000.4, "10:00:00"}, {36000.6, "10:00:01"},
      {45296, "12:34:56"}, {86399.2, "23:59:59"}, {86399.8, "00:00:00"},
  };
  for (const Case& c : cases) {
    UiWorld w(c.at);
    showTimeOfDay(w.g);
    EXPECT_TRUE(fieldIs(w.screen(), 25, 72, c.text, 0x13)) << c.at;
  }
}

// Counts the ticks the platform delivers, each passed on to the real handler.
struct TickCounter {
  GameContext* g;
  int ticks = 0;
};
// The context must be the TickCounter given to armTimer. The count goes up before the handler
// runs, so it includes the tick being handled.
void countedTick(void* context, int which) {
  auto& counter = *static_cast<TickCounter*>(context);
  ++counter.ticks;
  clockTick(counter.g, which);
}

// Starts a world at a chosen time of day, 10:00:00 by default, with WHITE to move in a game in
// progress and the timer running. The timer keeps a pointer to counter, so both live in the
// fixture for the whole test.
class Ticking : public ::testing::Test {
 protected:
  explicit Ticking(double startTimeOfDay = 36000.0) : w(startTimeOfDay) {
    counter.g = &w.g;
    platform::armTimer(w.hp.p, 1.0, countedTick, &counter);
    platform::enableTimer(w.hp.p, true);
    w.s.gameInProgress = -1;
    w.m.sideToMove = white;
  }
  platform::TextScreen& screen() { return w.screen(); }
  // Waits by the virtual clock, which a pause across midnight would not (it ends there).
  void runFor(double seconds) {
    const double until = w.hp.backend.elapsed() + seconds;
    while (w.hp.backend.elapsed() < until) platform::idleWaitUntil(w.hp.p, until);
  }

  UiWorld w;
  TickCounter counter;
};

TEST_F(Ticking, EachTickAddsOneSecondToTheGameTheSideAndItsMove) {
  // Stopping half a second after a tick keeps the end of the wait away from the moment the next
  // one is due.
  runFor(5.5);
  const int whiteTicks = counter.ticks;
  // The clocks below are compared with the ticks counted, not with a fixed 5, so this just makes
  // sure that enough of them came.
  ASSERT_GE(whiteTicks, 5);
  EXPECT_EQ(w.s.gameTime, whiteTicks);
  EXPECT_EQ(w.s.sideTime[white], whiteTicks);
  EXPECT_EQ(w.s.moveTime[white], whiteTicks);
  EXPECT_EQ(w.s.sideTime[black], 0);

  // BLACK's turn, as the match loop starts it.
  w.m.sideToMove = black;
  // A tick only adds to the move time, so the reset at the start of a turn has to come from
  // outside. WHITE's move time keeps its last value.
  w.s.moveTime[black] = 0;
  runFor(3.0);
  const int blackTicks = counter.ticks - whiteTicks;
  ASSERT_GE(blackTicks, 3);
  EXPECT_EQ(w.s.gameTime, whiteTicks + blackTicks);
  EXPECT_EQ(w.s.sideTime[white], whiteTicks);
  EXPECT_EQ(w.s.moveTime[white], whiteTicks);
  EXPECT_EQ(w.s.sideTime[black], blackTicks);
  EXPECT_EQ(w.s.moveTime[black], blackTicks);

  std::string hms;
  formatHms(whiteTicks + blackTicks, hms);
  EXPECT_TRUE(fieldIs(screen(), 25, 63, hms, 0x15));
  char current[40];
  std::snprintf(current, sizeof current, "CURRENT MOVE:%7d SEC", blackTicks);
  EXPECT_TRUE(fieldIs(screen(), 23, 1, current, 0x14));
  char sides[48];
  std::snprintf(sides, sizeof sides, "WHITE:%7d SEC  BLACK:%7d SEC", whiteTicks, blackTicks);
  // The 36 cells cover both sides' fields, 17 and 19 wide, in two colours, so only the text is
  // compared.
  EXPECT_EQ(cellsText(screen(), 23, 35, 36), sides);
}

TEST_F(Ticking, ResumedClocksGoOnFromTheirSavedValues) {
  w.s.gameTime = 500;
  w.s.sideTime[white] = 200;
  w.s.sideTime[black] = 300;
  w.m.sideToMove = black;
  showGameClock(w.g);
  EXPECT_TRUE(fieldIs(screen(), 25, 63, "00:08:20", 0x15)) << "at once, before a tick";
  runFor(2.5);
  // The times below are exact figures, 500 + 2 and 300 + 2, so here the number of ticks has to be
  // exact too.
  ASSERT_EQ(counter.ticks, 2);
  EXPECT_EQ(w.s.gameTime, 502);
  EXPECT_EQ(w.s.sideTime[white], 200);
  EXPECT_EQ(w.s.sideTime[black], 302);
  EXPECT_TRUE(fieldIs(screen(), 25, 63, "00:08:22", 0x15));
}

TEST_F(Ticking, NothingCountsWhileNoGameIsInProgressButTheTimeOfDayGoesOn) {
  w.s.gameInProgress = 0;
  w.s.gameTime = 100;
  w.s.sideTime[white] = 60;
  w.s.moveTime[white] = 9;
  showTimeOfDay(w.g);  // as at a game start, before the game is in progress
  runFor(4.5);
  EXPECT_EQ(w.s.gameTime, 100);
  EXPECT_EQ(w.s.sideTime[white], 60);
  EXPECT_EQ(w.s.moveTime[white], 9);
  EXPECT_EQ(cellsText(screen(), 25, 63, 8), "        ") << "the game clock is not redrawn";
  EXPECT_EQ(counter.ticks, 4);
  // The wait ends at 4.5 seconds, yet the field shows :04, since it was last drawn by the fourth
  // tick.
  EXPECT_TRUE(fieldIs(screen(), 25, 72, "10:00:04", 0x13)) << "the fourth tick's time";
}

TEST_F(Ticking, TheInterruptedWorkKeepsItsCursorAndColours) {
  platform::locate(screen(), 10, 20);
  platform::setColour(screen(), 14, 4);
  runFor(2.5);
  ASSERT_GE(counter.ticks, 2);
  EXPECT_EQ(screen().cursorRow, 10);
  EXPECT_EQ(screen().cursorCol, 20);
  EXPECT_EQ(screen().foreground, 14);
  EXPECT_EQ(screen().background, 4);
  // Printing shows that the restored state is really in use: the character lands at row 10, column
  // 20 in colour 14 on 4, which is 0x4E.
  platform::printChar(screen(), 'A');
  EXPECT_EQ(platform::screenAttr(screen(), 10, 20), 0x4E);
}

TEST_F(Ticking, AStalledProcessGetsOneSecondNotTheTimeItMissed) {
  runFor(1.5);
  const double before = w.s.gameTime;
  // Moves the clock 30 seconds in one step without delivering events. The ticks missed meanwhile
  // must come as a single one, so the game time grows by 1 and not by 30.
  w.hp.backend.advance(30.0);  // as after Ctrl-Z and fg
  platform::serviceEventsNow(w.hp.p);
  EXPECT_EQ(w.s.gameTime, before + 1);
}

class TickingAtMidnight : public Ticking {
 protected:
  // 86397 is 23:59:57, so midnight falls at the third tick of the run.
  TickingAtMidnight() : Ticking(86397.0) {}
};

TEST_F(TickingAtMidnight, ClocksRunOnAcrossMidnight) {
  runFor(5.5);
  ASSERT_GE(counter.ticks, 5);
  EXPECT_EQ(w.s.gameTime, counter.ticks);
  EXPECT_EQ(w.s.sideTime[white], counter.ticks);
  // Six characters leave the seconds open; the hour and minute are enough to show that the day has
  // wrapped.
  EXPECT_EQ(cellsText(screen(), 25, 72, 6), "00:00:");
}

}  // namespace
}  // namespace velmox
