#include "platform/pc/mouse.h"

#include <gtest/gtest.h>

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
  const int expected[] = {1, 3, 2, 6, 0};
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
  EXPECT_EQ(status(h.p), (Status{1, 9 * 8, 6 * 8}));
  EXPECT_EQ(status(h.p), (Status{0, 19 * 8, 7 * 8}));
  EXPECT_EQ(status(h.p), (Status{0, 19 * 8, 7 * 8}));
}

TEST(Mouse, PointerShownAtPresentFromTheMasksWithoutChangingCells) {
  HeadlessPlatform h;
  mouseReset(h.p);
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

  h.backend.pushMouse(0, 10, 21);
  idleWait(h.p);
  EXPECT_EQ(h.backend.shownCell(10, 20), (Cell{'Q', 0x2E}));
  EXPECT_EQ(h.backend.shownCell(10, 21), (Cell{4, 0x0F}));

  mouseHide(h.p);
  flushScreen(h.p);
  EXPECT_EQ(h.backend.shownCell(10, 21), (Cell{' ', 0x07}));
}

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
