/*
 * Checks how PC screen attributes and the 80 by 25 screen are fitted to a terminal. An attribute
 * byte, the blink phase and the colour depth go in, and a colour pair with bold, reverse and blank
 * flags comes out. Separate tests cover the clock that gives the blink phase and the placing of
 * the screen in a larger window.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/terminal/cell_look.h"
#include "platform/terminal/layout.h"

namespace velmox::platform {
namespace {

// The two orders swap bits 0 and 2, red and blue, and keep green and brightness: 1 becomes 4, 3
// becomes 6, and 9 becomes 12.
TEST(TerminalColours, PcOrderToAnsiOrder) {
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(ansiColour(c), expected[c]) << c;
}

TEST(TerminalColours, CellLookPerColourDepth) {
  struct Case {
    uint8_t attr;
    bool blinkOff;
    ColourDepth depth;
    CellLook look;
  };
  using D = ColourDepth;
  // The low four bits are the foreground, the next three the background, and the top bit is
  // blinking. 0x89 is thus blinking colour 9 on black: 9 maps to ANSI 12, which at eight colours
  // becomes 4 with bold. In the hidden phase the foreground takes the background's colour and
  // blank is set.
  const Case cases[] = {
      // yellow on blue: bright brown is ANSI 11; blue is ANSI 4
      {0x1E, false, D::sixteen, {11, 4, false, false, false}},
      {0x1E, false, D::eight, {3, 4, true, false, false}},
      {0x4F, false, D::sixteen, {15, 1, false, false, false}},  // white on red
      {0x06, false, D::eight, {3, 0, false, false, false}},     // brown
      {0x11, false, D::sixteen, {4, 4, false, false, true}},    // invisible glyph
      {0x89, false, D::eight, {4, 0, true, false, false}},      // blinking, shown phase
      {0x89, true, D::eight, {0, 0, false, false, true}},       // blinking, hidden phase
      {0xCF, true, D::sixteen, {1, 1, false, false, true}},
      // monochrome: light background is reverse video, bright is bold
      {0x70, false, D::none, {7, 0, false, true, false}},
      {0x0F, false, D::none, {7, 0, true, false, false}},
      {0x07, false, D::none, {7, 0, false, false, false}},
      {0x00, false, D::none, {7, 0, false, false, true}},
      {0xF0, true, D::none, {7, 0, false, true, true}},
  };
  for (const Case& c : cases) {
    const CellLook got = cellLook(c.attr, c.blinkOff, c.depth);
    EXPECT_EQ(got, c.look) << "attr " << int(c.attr) << " depth " << int(c.depth) << ": got fg "
                           << got.fg << " bg " << got.bg << " bold " << got.bold << " reverse "
                           << got.reverse << " blank " << got.blank;
  }
}

// Odd quarter seconds are hidden, and a boundary belongs to the phase it starts: 1000.3 lies in
// quarter 4001, so it is hidden.
TEST(TerminalBlink, QuarterSecondPhases) {
  EXPECT_FALSE(blinkOffPhase(0.0));
  EXPECT_FALSE(blinkOffPhase(0.249));
  EXPECT_TRUE(blinkOffPhase(0.25));
  EXPECT_TRUE(blinkOffPhase(0.49));
  EXPECT_FALSE(blinkOffPhase(0.5));
  EXPECT_TRUE(blinkOffPhase(1000.3));
}

TEST(TerminalLayout, CentredOrTooSmall) {
  struct Case {
    int rows, cols, top, left;
    bool tooSmall;
  };
  // Spare space is halved and rounded down: 30 by 100 leaves 5 rows and 20 columns, hence 2 and
  // 10, while 26 by 81 stays at 0, 0.
  const Case cases[] = {
      {25, 80, 0, 0, false}, {30, 100, 2, 10, false}, {26, 81, 0, 0, false},
      {24, 80, 0, 0, true},  {25, 79, 0, 0, true},    {10, 200, 0, 0, true},
  };
  for (const Case& c : cases) {
    const Layout l = layoutFor(c.rows, c.cols);
    EXPECT_EQ(l.tooSmall, c.tooSmall) << c.rows << "x" << c.cols;
    if (!c.tooSmall) {
      EXPECT_EQ(l.top, c.top);
      EXPECT_EQ(l.left, c.left);
    }
  }
  for (int cols : {79, 40, 20, 12}) EXPECT_LE(std::strlen(tooSmallMessage(cols)), size_t(cols));
  EXPECT_NE(std::strstr(tooSmallMessage(79), "80 x 25"), nullptr);
}

}  // namespace
}  // namespace velmox::platform
