/*
 * Exercises the text screen as plain data, a grid of 25 rows and 80 columns of character and
 * attribute cells, with no device behind it. Printing goes through the current colours and the
 * cursor, while block copies address cells directly and run on across row ends. Rows and columns
 * count from 1. What a viewer would see is worked out by displayedCell from the stored cell and
 * the pointer, and a version number tells whether anything has changed.
 */
#include "platform/pc/screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmox::platform {
namespace {

// The foreground fills the low four bits, the background the next three, and blink is the top bit.
// Foregrounds from 16 up ask for blink: 31 on 4 gives 15 + 4 * 16 + 128 = 0xCF.
TEST(Attribute, ForegroundBackgroundAndBlink) {
  struct Case {
    int fg, bg;
    uint8_t attr;
  };
  const Case cases[] = {
      {7, 0, 0x07},  {15, 4, 0x4F}, {14, 1, 0x1E}, {31, 4, 0xCF},
      {16, 7, 0xF0}, {0, 7, 0x70},  {23, 0, 0x87},
  };
  for (const Case& c : cases)
    EXPECT_EQ(makeAttribute(c.fg, c.bg), c.attr) << c.fg << " on " << c.bg;
}

TEST(TextScreen, PrintWritesInCurrentColoursAndMovesTheCursor) {
  TextScreen s;
  setColour(s, 14, 1);
  locate(s, 3, 10);
  printText(s, "AB");
  EXPECT_EQ(screenChar(s, 3, 10), 'A');
  EXPECT_EQ(screenChar(s, 3, 11), 'B');
  EXPECT_EQ(screenAttr(s, 3, 11), 0x1E);
  EXPECT_EQ(screenAttr(s, 3, 12), 0x07);  // untouched
  EXPECT_EQ(s.cursorRow, 3);
  EXPECT_EQ(s.cursorCol, 12);
}

TEST(TextScreen, PrintWrapsAtColumnEighty) {
  TextScreen s;
  locate(s, 4, 79);
  // Columns 79 and 80 take x and y, and z goes on at the start of the next row.
  printText(s, "xyz");
  EXPECT_EQ(screenChar(s, 4, 79), 'x');
  EXPECT_EQ(screenChar(s, 4, 80), 'y');
  EXPECT_EQ(screenChar(s, 5, 1), 'z');
  EXPECT_EQ(s.cursorRow, 5);
  EXPECT_EQ(s.cursorCol, 2);
}

// After the last cell is filled the cursor stays on it instead of moving to a new line, which is
// what keeps row 1 on the screen.
TEST(TextScreen, PrintReachingTheLastCellDoesNotScroll) {
  TextScreen s;
  locate(s, 1, 1);
  printText(s, "TOP");
  locate(s, 25, 78);
  printText(s, "abc");
  EXPECT_EQ(rowText(s, 1), "TOP");
  EXPECT_EQ(screenChar(s, 25, 80), 'c');
  EXPECT_EQ(s.cursorRow, 25);
  EXPECT_EQ(s.cursorCol, 80);
  printChar(s, 'd');  // overwrites the last cell, still no scroll
  EXPECT_EQ(rowText(s, 1), "TOP");
  EXPECT_EQ(rowText(s, 25), std::string(77, ' ') + "abd");
}

// Row and column are limited separately, to 1 to 25 and 1 to 80, so one bad coordinate does not
// spoil the other.
TEST(TextScreen, LocateClampsIntoTheScreen) {
  TextScreen s;
  locate(s, 0, 99);
  EXPECT_EQ(s.cursorRow, 1);
  EXPECT_EQ(s.cursorCol, 80);
  locate(s, 40, -3);
  EXPECT_EQ(s.cursorRow, 25);
  EXPECT_EQ(s.cursorCol, 1);
}

TEST(TextScreen, ClearFillsWithBlanksInCurrentColoursAndHomesTheCursor) {
  TextScreen s;
  printText(s, "junk");
  setColour(s, 2, 6);
  locate(s, 10, 10);
  clearScreen(s);
  for (int r : {1, 13, 25})
    for (int c : {1, 40, 80}) {
      EXPECT_EQ(screenChar(s, r, c), ' ');
      // Colour 2 on 6 is 6 * 16 + 2 = 0x62; the blanks take the current colours, not the default
      // 0x07.
      EXPECT_EQ(screenAttr(s, r, c), 0x62);
    }
  EXPECT_EQ(s.cursorRow, 1);
  EXPECT_EQ(s.cursorCol, 1);
}

TEST(TextScreen, CopyOutAndInRestoresARegionAcrossRowEnds) {
  TextScreen s;
  setColour(s, 15, 4);
  locate(s, 11, 75);
  printText(s, "0123456789AB");  // runs from (11, 75) into row 12
  // Columns 75 to 80 hold the first six cells and row 12 the other six, so index 6 is the first
  // cell of row 12.
  std::vector<Cell> saved(12);
  copyCellsOut(s, 11, 75, 12, saved.data());
  EXPECT_EQ(saved[6].ch, '6');
  EXPECT_EQ(saved[6].attr, 0x4F);

  // Changes both characters and colours in the region, so what is read after the copy back can
  // come only from the saved cells.
  setColour(s, 7, 0);
  locate(s, 11, 75);
  printText(s, std::string(12, '\xB1'));
  copyCellsIn(s, 11, 75, 12, saved.data());
  EXPECT_EQ(rowText(s, 11), std::string(74, ' ') + "012345");
  EXPECT_EQ(rowText(s, 12), "6789AB");
  EXPECT_EQ(screenAttr(s, 12, 6), 0x4F);
}

TEST(TextScreen, CopyStopsAtTheEndOfTheScreen) {
  TextScreen s;
  std::vector<Cell> buf(10, Cell{'#', 0x1F});
  // Three cells are left from (25, 78), so the other seven of the ten are dropped.
  copyCellsIn(s, 25, 78, 10, buf.data());
  EXPECT_EQ(rowText(s, 25), std::string(77, ' ') + "###");
  // The question marks are a filler that shows where copying stopped: from column 79 two cells are
  // left, so index 2 must keep its mark.
  std::vector<Cell> out(10, Cell{'?', 0});
  copyCellsOut(s, 25, 79, 10, out.data());
  EXPECT_EQ(out[1].ch, '#');
  EXPECT_EQ(out[2].ch, '?');  // nothing read past (25, 80)
}

TEST(TextScreen, VersionChangesOnEveryChangeAndNotOnReads) {
  TextScreen s;
  uint64_t v = s.version;
  // Compares with the version last seen and then remembers the new one, so each call covers just
  // the steps since the call before.
  auto changed = [&] {
    const bool c = s.version != v;
    v = s.version;
    return c;
  };
  printChar(s, 'a');
  EXPECT_TRUE(changed());
  locate(s, 2, 2);
  EXPECT_TRUE(changed());
  setBorder(s, 3);
  EXPECT_TRUE(changed());
  Cell c{'z', 7};
  copyCellsIn(s, 5, 5, 1, &c);
  EXPECT_TRUE(changed());
  clearScreen(s);
  EXPECT_TRUE(changed());
  (void)screenChar(s, 1, 1);
  (void)rowText(s, 1);
  copyCellsOut(s, 1, 1, 1, &c);
  EXPECT_FALSE(changed());
}

TEST(TextScreen, RowTextIsUtf8WithoutTrailingBlanks) {
  TextScreen s;
  locate(s, 7, 1);
  // Bytes are code page 437, including the control codes, which have pictures there. The blank
  // before "ok" also ends the last hex escape. The two blanks at the end are cut from the row
  // text; the inner one stays.
  printText(s, "\xB3\xC4\xDB\xB1\x01\x02\x04\x10\x11 ok  ");
  EXPECT_EQ(rowText(s, 7), "│─█▒☺☻♦►◄ ok");
  EXPECT_EQ(rowText(s, 8), "");
}

TEST(TextScreen, DumpNumbersEveryRow) {
  TextScreen s;
  locate(s, 25, 1);
  printText(s, "last");
  const std::string d = screenDump(s);
  // Row numbers are padded to two places, and a blank row has nothing after its bar.
  EXPECT_NE(d.find(" 1|\n"), std::string::npos);
  EXPECT_NE(d.find("25|last\n"), std::string::npos);
}

TEST(TextScreen, DisplayedCellAppliesThePointerMasksOnlyUnderAVisiblePointer) {
  TextScreen s;
  setColour(s, 2, 1);
  locate(s, 5, 5);
  printChar(s, 'E');
  s.pointer.row = 5;
  s.pointer.col = 5;
  s.pointer.andMask = 0x7000;
  s.pointer.xorMask = 0x0F04;
  EXPECT_EQ(displayedCell(s, 5, 5), (Cell{'E', 0x12}));  // hidden
  s.pointer.visible = true;
  EXPECT_EQ(displayedCell(s, 5, 5), (Cell{'E', 0x12})) << "no report yet: the place is unknown";
  s.pointer.placed = true;
  // The stored E has attribute 0x12. (0x12 & 0x70) ^ 0x0F gives 0x1F, and the character byte,
  // masked to 0 and then XORed with 4, gives 4.
  EXPECT_EQ(displayedCell(s, 5, 5), (Cell{4, 0x1F}));  // diamond, bright white on its blue
  EXPECT_EQ(displayedCell(s, 5, 6), (Cell{' ', 0x07}));
  EXPECT_EQ(screenChar(s, 5, 5), 'E');  // stored cell unchanged
}

}  // namespace
}  // namespace velmox::platform
