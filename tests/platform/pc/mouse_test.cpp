/*
 * Feeds mouse reports to the platform and checks what a polling program reads back and which cells
 * the backend shows. Reports come in either through the simulated backend, taken in by idleWait,
 * or straight through mouseReport. A poll is not a plain read: while button states are pending, it
 * takes one off the queue, so the number and order of polls matter in these tests. Pointer checks
 * keep the cells shown apart from the cells stored.
 */
#include "platform/pc/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/platform.h"
#include "support/headless_platform.h"

namespace velmox::platform {
namespace {

using testing::HeadlessPlatform;

struct Status {
  int buttons, x, y;
  bool operator==(const Status&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Status& s) {
  return os << "{" << s.buttons << ", " << s.x << ", " << s.y << "}";
}

// Polls once and packs the three results into one comparable value. As a poll may use up a pending
// state, two calls in a row can give different answers.
Status status(Platform& p) {
  Status s{};
  mouseStatus(p, s.buttons, s.x, s.y);
  return s;
}

TEST(Mouse, ResetReportsNoButtonsWithoutAMouse) {
  HeadlessPlatform h;
  h.backend.setMouse(false);
  Platform p;
  initPlatform(p, h.backend);
  EXPECT_EQ(mouseReset(p), 0);
  EXPECT_FALSE(h.backend.mouseEnabled());
  // A report and a show request both arrive although there is no mouse; neither may leave a trace
  // in the buttons or the pointer.
  h.backend.pushMouse(1, 3, 3);
  idleWait(p);
  mouseShow(p);
  EXPECT_EQ(status(p).buttons, 0);
  EXPECT_FALSE(p.screen.pointer.visible);
}

TEST(Mouse, ResetTurnsReportsOnAndStartsWithThePointerHidden) {
  HeadlessPlatform h;
  EXPECT_GT(mouseReset(h.p), 0);
  EXPECT_TRUE(h.backend.mouseEnabled());
  EXPECT_FALSE(h.p.screen.pointer.visible);
}

TEST(Mouse, PositionInVirtualPixels) {
  struct Case {
    int row, col, x, y;
  };
  // A cell is 8 by 8 virtual pixels, counted from 0: row 12, column 40 gives y = 11 * 8 = 88 and x
  // = 39 * 8 = 312. The last case lies beyond the 25 by 80 screen and is held at the last cell,
  // 632 and 192.
  const Case cases[] = {{1, 1, 0, 0}, {25, 80, 632, 192}, {12, 40, 312, 88}, {30, 99, 632, 192}};
  for (const Case& c : cases) {
    HeadlessPlatform h;
    mouseReset(h.p);
    h.backend.pushMouse(0, c.row, c.col);
    idleWait(h.p);
    EXPECT_EQ(status(h.p), (Status{0, c.x, c.y})) << c.row << "," << c.col;
    // The program's own cell arithmetic gets back to the cell.
    EXPECT_EQ(c.x / 8 + 1, std::min(c.col, 80));
  }
}

TEST(Mouse, ButtonsAreBitsAndTwoHeldButtonsAreSeenTogether) {
  HeadlessPlatform h;
  mouseReset(h.p);
  h.backend.pushMouse(1, 5, 5, 0.1);      // left down
  h.backend.pushMouse(1 | 2, 5, 5, 0.2);  // right joins it
  h.backend.pushMouse(2, 5, 5, 0.3);      // left up
  h.backend.pushMouse(2 | 4, 5, 5, 0.4);  // middle joins right
  h.backend.pushMouse(0, 5, 6, 0.5);
  // Left is 1, right is 2 and middle is 4, so left with right reads 3 and right with middle reads
  // 6.
  const int expected[] = {1, 3, 2, 6, 0};
  // Each pass waits for the time of one report before it polls, so the states are read one by one
  // and do not merge.
  for (int i = 0; i < 5; ++i) {
    while (h.backend.elapsed() < 0.1 * (i + 1)) idleWait(h.p);
    EXPECT_EQ(status(h.p).buttons, expected[i]) << i;
  }
}

TEST(Mouse, AClickBetweenTwoPollsIsSeenPressedThenReleased) {
  HeadlessPlatform h;
  mouseReset(h.p);
  h.backend.pushMouse(0, 3, 3);
  h.backend.pushMouse(1, 7, 9);
  h.backend.pushMouse(1, 7, 10);  // motion with the button held
  h.backend.pushMouse(0, 7, 11);  // released before the program polls
  h.backend.pushMouse(0, 8, 20);  // and moved on
  idleWait(h.p);
  // The press is seen where the drag had taken it, column 10, not column 9 where it began. The
  // release at column 11 and the move to (8, 20) form one released state; the second poll takes
  // it, and the third repeats it because nothing newer is pending.
  EXPECT_EQ(status(h.p), (Status{1, 9 * 8, 6 * 8}));
  EXPECT_EQ(status(h.p), (Status{0, 19 * 8, 7 * 8}));
  EXPECT_EQ(status(h.p), (Status{0, 19 * 8, 7 * 8}));
}

// Button masks reported by the device, with polls (function 3) where marked, and every
// mask the polls see until the queue is empty. Changes between two polls merge by
// direction; the last mask seen is always the device's.
TEST(Mouse, ChangesBetweenTwoPollsMergeByDirection) {
  // No button mask is negative, so -1 can stand for a poll among the reports.
  constexpr int poll = -1;
  // In {1, 3, 1, 0} the two presses merge into 3 and the two releases into 0. A press after a
  // release starts a new state, so a double click keeps its four. Going from 1 to 2 releases one
  // button and presses another, and stays separate. In the last case eight states are held and the
  // ninth mask, 2, replaces the newest, so the release before it goes unseen.
  struct Case {
    const char* name;
    std::vector<int> reports;
    std::vector<int> seen;
  } cases[] = {
      {"two presses together", {1, 3}, {3}},
      {"a click", {1, 0}, {1, 0}},
      {"a chord pressed and released", {1, 3, 1, 0}, {3, 0}},
      {"a double click", {1, 0, 1, 0}, {1, 0, 1, 0}},
      {"a chord released, then the middle button", {2, 3, 1, 0, 4}, {3, 0, 4}},
      {"the same mask again is no change", {1, 1, 3, 3}, {3}},
      {"one button traded for another is no press", {1, 2}, {1, 2}},
      {"presses on both sides of a poll", {1, poll, 3, 0}, {1, 3, 0}},
      {"a state queued before a poll takes no merge", {1, 0, 2, poll, 3}, {1, 0, 2, 3}},
      {"a full queue keeps the last state",
       {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
       {1, 0, 1, 0, 1, 0, 1}},
      {"a full queue ending on a new mask", {1, 0, 1, 0, 1, 0, 1, 0, 2}, {1, 0, 1, 0, 1, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    HeadlessPlatform h;
    mouseReset(h.p);
    std::vector<int> seen;
    for (int r : c.reports) {
      // A poll here takes a state away before the next report comes. In {1, poll, 3, 0} the 1 has
      // been read, so the 3 stands as a state of its own.
      if (r == poll)
        seen.push_back(status(h.p).buttons);
      else
        mouseReport(h.p, static_cast<uint8_t>(r), 5, 5);
    }
    while (h.p.mouse.pendingCount > 0) seen.push_back(status(h.p).buttons);
    EXPECT_EQ(seen, c.seen) << c.name;
    // The queue is empty by now, so one more poll repeats the current mask. No case ends in a poll
    // marker, so the last entry is a real mask.
    EXPECT_EQ(status(h.p).buttons, c.reports.back()) << c.name << ": the device's last mask";
  }
}

TEST(Mouse, ReportsOfOneReadArriveTogether) {
  // The event service takes in everything a read of the device brought before the next
  // poll: the two presses are one state.
  HeadlessPlatform h;
  mouseReset(h.p);
  h.backend.pushMouse(1, 5, 5, 0.5);
  h.backend.pushMouse(3, 5, 6, 0.5);
  h.backend.pushMouse(1, 5, 7, 0.8);
  h.backend.pushMouse(0, 5, 8, 0.8);
  while (h.backend.elapsed() < 0.5) idleWait(h.p);
  // Mask 3 came with column 6, so x = 5 * 8 = 40; the lone left press at column 5 is not seen on
  // its own.
  EXPECT_EQ(status(h.p), (Status{3, 40, 32}));
  while (h.backend.elapsed() < 0.8) idleWait(h.p);
  EXPECT_EQ(status(h.p), (Status{0, 56, 32}));
  EXPECT_EQ(h.p.mouse.pendingCount, 0);
}

// Row or column 0 means off the screen. Both coordinates then read (0 - 1) * 8 = -8, even if only
// the column is 0, while the drawn pointer stays at its last real cell, or at (1, 1) if it had
// none.
TEST(Mouse, MotionMovesTheNewestStateAndAReportOffTheScreenNamesNoCell) {
  struct Report {
    int buttons, row, col;
  };
  struct Case {
    const char* name;
    std::vector<Report> reports;
    // The order differs from Report: x comes from the column and y from the row, so the report {3,
    // 6, 8} is seen as {3, 56, 40}.
    std::vector<Status> seen;
    int pointerRow, pointerCol;
  } cases[] = {
      {"dragged, then pressed on", {{1, 5, 5}, {1, 6, 7}, {3, 6, 8}}, {{3, 56, 40}}, 6, 8},
      {"moved after a click", {{1, 5, 5}, {0, 5, 6}, {0, 7, 9}}, {{1, 32, 32}, {0, 64, 48}}, 7, 9},
      {"moved with nothing queued", {{0, 3, 4}}, {{0, 24, 16}}, 3, 4},
      {"released off the screen", {{1, 5, 5}, {0, 0, 0}}, {{1, 32, 32}, {0, -8, -8}}, 5, 5},
      {"pressed off the screen", {{1, 0, 0}}, {{1, -8, -8}}, 1, 1},
      {"off the screen, then back",
       {{1, 5, 5}, {1, 0, 0}, {0, 9, 2}},
       {{1, -8, -8}, {0, 8, 64}},
       9,
       2},
      {"a column off the screen alone", {{0, 12, 0}}, {{0, -8, -8}}, 1, 1},
  };
  for (const Case& c : cases) {
    HeadlessPlatform h;
    mouseReset(h.p);
    for (const Report& r : c.reports)
      mouseReport(h.p, static_cast<uint8_t>(r.buttons), r.row, r.col);
    std::vector<Status> seen;
    // Polls at least once, so that a case with motion and no button change still yields its
    // position.
    do seen.push_back(status(h.p));
    while (h.p.mouse.pendingCount > 0);
    EXPECT_EQ(seen, c.seen) << c.name;
    EXPECT_EQ(h.p.screen.pointer.row, c.pointerRow) << c.name << ": the pointer drawn";
    EXPECT_EQ(h.p.screen.pointer.col, c.pointerCol) << c.name;
  }
}

TEST(Mouse, PointerShownAtPresentFromTheMasksWithoutChangingCells) {
  HeadlessPlatform h;
  mouseReset(h.p);
  // The first mask is ANDed with the cell, attribute in the high byte, and the second is XORed in.
  // 0x7000 keeps the background and drops the character; 0x0F04 brings in character 4 in bright
  // white. The stored 0x2E becomes (0x2E & 0x70) ^ 0x0F = 0x2F.
  mouseTextPointer(h.p, 0x7000, 0x0F04);
  setColour(h.p.screen, 14, 2);
  locate(h.p.screen, 10, 20);
  printChar(h.p.screen, 'Q');
  h.backend.pushMouse(0, 10, 20);
  idleWait(h.p);
  EXPECT_EQ(h.backend.shownCell(10, 20), (Cell{'Q', 0x2E}));  // hidden so far

  mouseShow(h.p);
  flushScreen(h.p);
  EXPECT_EQ(h.backend.shownCell(10, 20), (Cell{4, 0x2F}));
  EXPECT_EQ(screenChar(h.p.screen, 10, 20), 'Q');
  EXPECT_EQ(screenAttr(h.p.screen, 10, 20), 0x2E);

  // Moving the pointer must bring back the Q it covered. The new cell is a blank in 0x07, which
  // shows as (0x07 & 0x70) ^ 0x0F = 0x0F.
  h.backend.pushMouse(0, 10, 21);
  idleWait(h.p);
  EXPECT_EQ(h.backend.shownCell(10, 20), (Cell{'Q', 0x2E}));
  EXPECT_EQ(h.backend.shownCell(10, 21), (Cell{4, 0x0F}));

  mouseHide(h.p);
  flushScreen(h.p);
  EXPECT_EQ(h.backend.shownCell(10, 21), (Cell{' ', 0x07}));
}

// One hide undoes five shows, and one show undoes two hides: visibility is a flag, not a depth.
TEST(Mouse, ShowAndHideAreNotCounted) {
  HeadlessPlatform h;
  mouseReset(h.p);
  for (int i = 0; i < 5; ++i) mouseShow(h.p);  // every pass of a waiting loop
  mouseHide(h.p);
  EXPECT_FALSE(h.p.screen.pointer.visible);
  mouseHide(h.p);
  mouseShow(h.p);
  EXPECT_TRUE(h.p.screen.pointer.visible);
}

}  // namespace
}  // namespace velmox::platform
