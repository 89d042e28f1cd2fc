// The instructions viewer on the headless screen: pages, wrap, tones, bars, colours, and
// the window's cells put back exactly.
#include "help/instructions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "files/files_fixture.h"
#include "help/screen_region.h"
#include "support/game_fixture.h"

namespace velmox::testing {
namespace {

using platform::Cell;
using platform::TextScreen;

// Runs the viewer on an in-memory screen with a queue of keys and judges it by snapshots taken
// while it waits, by the tones it made, and by the cells left when it returns. A fixture fills the
// screen with a pattern and keeps a copy; the script mixes F2, which triggers a snapshot, with
// keys that turn pages or close the window. The last tests call the screen save and restore
// directly. F2 is a zero byte plus a scan code, so the zero is built by length: a literal starting
// with it would convert to an empty string.
const std::string f2 = std::string(1, '\0') + "\x3c";

struct Snapshot {
  Cell cells[platform::screenRows][platform::screenCols];
};

// A viewer over the headless platform. F2 (trapped) takes a snapshot of the screen, so a
// script can look at every page while the viewer waits.
struct ViewerFixture {
  explicit ViewerFixture(bool colour = true) : f(6, 8, colour) {
    v.folder = dir.path;
    // Off by default, so the tests for a missing file do not find the installed copy instead.
    v.installedCopy = false;
    // The trap keeps the address of this object, so a fixture must not be moved or copied once
    // built.
    platform::armKeyTrap(f.h.p, 2, &ViewerFixture::snap, this);
    platform::enableKeyTrap(f.h.p, 2);
    // Every cell different, attributes included, so a restore cannot pass by chance.
    for (int r = 1; r <= platform::screenRows; ++r)
      for (int c = 1; c <= platform::screenCols; ++c)
        f.h.p.screen.cells[r - 1][c - 1] =
            Cell{static_cast<uint8_t>(r * 80 + c), static_cast<uint8_t>(r * 7 + c * 3)};
    // Taken after the pattern is drawn; restored() compares against it.
    before = screen();
  }
  static void snap(void* self, int) {
    auto* fx = static_cast<ViewerFixture*>(self);
    fx->snaps.push_back(fx->screen());
  }
  Snapshot screen() const {
    Snapshot s;
    for (int r = 0; r < platform::screenRows; ++r)
      for (int c = 0; c < platform::screenCols; ++c) s.cells[r][c] = f.h.p.screen.cells[r][c];
    return s;
  }
  // Each key is handed over at one wait of the viewer. Scripts for a file with text end in ESC,
  // which closes the window.
  void keys(const std::vector<std::string>& script) {
    for (const auto& k : script) f.h.backend.pressKeyOnWait(k);
  }
  // Returns once the window is closed and the cells are put back, so what a page looked like can
  // only be checked in snaps.
  void run() { showInstructions(f.h.p, f.s, v); }
  // Keeps the pitch and drops the length of each tone.
  std::vector<int> frequencies() const {
    std::vector<int> out;
    for (auto [hz, ticks] : f.tones()) out.push_back(hz);
    return out;
  }
  // Goes over the whole screen, so damage outside the window counts as well.
  bool restored() const {
    const Snapshot now = screen();
    for (int r = 0; r < platform::screenRows; ++r)
      for (int c = 0; c < platform::screenCols; ++c)
        if (!(now.cells[r][c] == before.cells[r][c])) return false;
    return true;
  }

  GameFixture f;
  TempFolder dir;
  InstructionsViewer v;
  Snapshot before;
  std::vector<Snapshot> snaps;
};

// Tones as heard: the speaker's divisor puts 2000 Hz at 1998, so within 1 per cent.
::testing::AssertionResult sameTones(const std::vector<int>& got, const std::vector<int>& want) {
  bool same = got.size() == want.size();
  // The allowance is 1 per cent plus 1 Hz: 2000 accepts 1979 to 2021, and 55 accepts 54 to 56.
  for (std::size_t i = 0; same && i < got.size(); ++i)
    same = std::abs(got[i] - want[i]) <= want[i] / 100 + 1;
  if (same) return ::testing::AssertionSuccess();
  auto text = [](const std::vector<int>& v) {
    std::string t;
    for (int f : v) t += std::to_string(f) + " ";
    return t;
  };
  return ::testing::AssertionFailure() << "heard " << text(got) << "wanted " << text(want);
}

std::string numberedLines(int count, const char* lineEnd = "\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + lineEnd;
  return text;
}

// Rows count from 1 as on the screen, while the array starts at 0.
std::string rowOf(const Snapshot& s, int row) {
  std::string text;
  for (const Cell& c : s.cells[row - 1]) text += static_cast<char>(c.ch);
  return text;
}

std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// The first line shown on a page, and how many rows of the page hold text.
std::pair<std::string, int> pageOf(const Snapshot& s) {
  int filled = 0;
  const std::string blank(80, ' ');
  // The page is the 20 rows between the title bar in row 1 and the help bar in row 22.
  for (int row = 2; row <= 21; ++row) filled += rowOf(s, row) != blank;
  std::string first = rowOf(s, 2);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  first.erase(first.find_last_not_of(' ') + 1);
  return {first, filled};
}

TEST(InstructionsViewer, FortyFiveLinesPageTwentyTwentyFiveThenWrap) {
  ViewerFixture x;
  x.dir.write("VELMOX.DOC", numberedLines(45));
  // F2 is served by the trap and turns no page, so each blank moves on exactly once between two
  // snapshots.
  x.keys({f2, " ", f2, " ", f2, " ", f2, "\x1b"});
  x.run();
  ASSERT_EQ(x.snaps.size(), 4u);
  EXPECT_EQ(pageOf(x.snaps[0]), std::make_pair(std::string("line 1"), 20));
  EXPECT_EQ(pageOf(x.snaps[1]), std::make_pair(std::string("line 21"), 20));
  EXPECT_EQ(pageOf(x.snaps[2]), std::make_pair(std::string("line 41"), 5));
  EXPECT_EQ(pageOf(x.snaps[3]), std::make_pair(std::string("line 1"), 20));
  // The last page's 15 blank rows are in the page colours.
  EXPECT_EQ(x.snaps[2].cells[20][79], (Cell{' ', platform::makeAttribute(4, 3)}));
  EXPECT_TRUE(sameTones(x.frequencies(), {2000, 55, 55, 55, 2000, 2000}));
  EXPECT_TRUE(x.restored());
}

TEST(InstructionsViewer, ExactlyTwentyLinesShowTheSamePageWithTheOpeningTone) {
  ViewerFixture x;
  x.dir.write("VELMOX.DOC", numberedLines(20, "\r\n"));
  // The "x" turns the page just as the blank does.
  x.keys({f2, " ", f2, "x", f2, "\x1b"});
  x.run();
  ASSERT_EQ(x.snaps.size(), 3u);
  for (const Snapshot& s : x.snaps) EXPECT_EQ(pageOf(s), std::make_pair(std::string("line 1"), 20));
  EXPECT_TRUE(sameTones(x.frequencies(), {2000, 55, 2000, 55, 2000, 2000}));
}

TEST(InstructionsViewer, LongLinesAreCutAndShortOnesPaddedInThePageColours) {
  ViewerFixture x;
  const std::string longLine(100, 'L');
  // The 20 characters past column 80 must not run on into the next row, and the last line counts
  // although no line end follows it.
  x.dir.write("VELMOX.DOC", longLine + "\r\nshort line\r\n\r\nlast");
  x.keys({f2, "\x1b"});
  x.run();
  ASSERT_EQ(x.snaps.size(), 1u);
  const Snapshot& s = x.snaps[0];
  EXPECT_EQ(rowOf(s, 2), std::string(80, 'L'));
  EXPECT_EQ(rowOf(s, 3), padded("short line"));
  EXPECT_EQ(rowOf(s, 4), std::string(80, ' '));
  EXPECT_EQ(rowOf(s, 5), padded("last"));
  // Covers the padding too: the text fills 10 columns and the page colours must reach all 80.
  for (int c = 0; c < 80; ++c) EXPECT_EQ(s.cells[2][c].attr, platform::makeAttribute(4, 3));
}

TEST(InstructionsViewer, BarsAndColoursInEitherDisplay) {
  const struct {
    bool colour;
    uint8_t page, bar;
  } cases[] = {{true, platform::makeAttribute(4, 3), platform::makeAttribute(4, 7)},
               {false, platform::makeAttribute(0, 7), platform::makeAttribute(15, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour ? "colour" : "monochrome");
    ViewerFixture x(c.colour);
    x.dir.write("VELMOX.DOC", "text\n");
    x.keys({f2, "\x1b"});
    x.run();
    ASSERT_EQ(x.snaps.size(), 1u);
    const Snapshot& s = x.snaps[0];
    // Full blocks fill the bars to 80 columns: 34 + 12 + 34 for the title and 22 + 36 + 22 for the
    // help text.
    const std::string fill34(34, '\xdb'), fill22(22, '\xdb');
    EXPECT_EQ(rowOf(s, 1), fill34 + "INSTRUCTIONS" + fill34);
    EXPECT_EQ(rowOf(s, 22), fill22 + "HIT SPACE BAR TO SCROLL, ESC TO EXIT" + fill22);
    for (int col = 0; col < 80; ++col) {
      EXPECT_EQ(s.cells[0][col].attr, c.bar);
      EXPECT_EQ(s.cells[21][col].attr, c.bar);
      EXPECT_EQ(s.cells[1][col].attr, c.page);
    }
    EXPECT_EQ(rowOf(s, 23), rowOf(x.before, 23)) << "rows below the window are untouched";
    EXPECT_TRUE(x.restored());
    EXPECT_TRUE(x.v.ready);
  }
}

TEST(InstructionsViewer, MissingOrEmptyFileShowsAndRemovesTheWindow) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty file" : "no file");
    ViewerFixture x;
    if (empty) x.dir.write("VELMOX.DOC", "");
    // No keys are queued, because without text the viewer must return without waiting for one.
    x.run();
    EXPECT_TRUE(x.restored());
    // An empty file opens (its tone) and ends at once; a missing one only closes.
    const std::vector<int> expected = empty ? std::vector<int>{2000, 2000} : std::vector<int>{2000};
    EXPECT_TRUE(sameTones(x.frequencies(), expected));
  }
}

TEST(InstructionsViewer, SoundOffMakesNoTone) {
  ViewerFixture x;
  x.f.s.soundOn = 0;
  x.dir.write("VELMOX.DOC", numberedLines(3));
  // Three lines fit on one page, so both blanks start the text over, and neither that nor opening
  // and closing may sound.
  x.keys({" ", " ", "\x1b"});
  x.run();
  EXPECT_TRUE(x.f.tones().empty());
  EXPECT_TRUE(x.restored());
}

TEST(InstructionsViewer, WithoutAFileHereTheInstalledCopyIsShown) {
  ViewerFixture x;
  // The folder has no VELMOX.DOC, so the viewer must fall back to the installed file.
  x.v.installedCopy = true;
  const std::string path = installedInstructionsPath();
  ASSERT_FALSE(path.empty());
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  ASSERT_FALSE(first.empty());
  x.keys({f2, "\x1b"});
  x.run();
  ASSERT_EQ(x.snaps.size(), 1u);
  // Holds as long as the installed file's first line has at most 80 characters and no blanks or CR
  // at its end, since pageOf cuts trailing blanks.
  EXPECT_EQ(pageOf(x.snaps[0]).first, first);
}

TEST(ScreenRegion, SavedCellsRestoredTwoRowsLower) {
  GameFixture f;
  TextScreen& screen = f.h.p.screen;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      screen.cells[r - 1][c - 1] =
          Cell{static_cast<uint8_t>(r + c), static_cast<uint8_t>(r * 9 + c)};
  // Cursor and colours are set to values of their own, so that the checks at the end can tell
  // whether restoring moved or changed them.
  platform::locate(screen, 5, 7);
  platform::setColour(screen, 14, 2);
  const TextScreen original = screen;

  std::vector<uint8_t> buffer(regionBytes(80, 22));
  // 22 rows of 80 cells at 2 bytes each make 3520, plus 4.
  EXPECT_EQ(buffer.size(), 3524u);
  ASSERT_TRUE(saveScreenRegion(screen, 1, 1, 22, 80, buffer));
  // The first two bytes hold the width and height less 1, and the cells follow as character and
  // attribute. Row 2 therefore starts at byte 2 + 160 = 162.
  EXPECT_EQ(buffer[0], 79);
  EXPECT_EQ(buffer[1], 21);
  EXPECT_EQ(buffer[2], original.cells[0][0].ch);
  EXPECT_EQ(buffer[3], original.cells[0][0].attr);
  EXPECT_EQ(buffer[2 + 2 * 80], original.cells[1][0].ch) << "row by row";
  restoreScreenRegion(screen, 3, 1, buffer);

  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // Written back from row 3, saved row 1 lands in row 3 and saved row 22 in row 24. Rows 1, 2
      // and 25 keep their own cells.
      const Cell want =
          r >= 3 && r <= 24 ? original.cells[r - 3][c - 1] : original.cells[r - 1][c - 1];
      ASSERT_EQ(screen.cells[r - 1][c - 1], want) << r << "," << c;
    }
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorCol, 7);
  EXPECT_EQ(screen.foreground, 14);
  EXPECT_EQ(screen.background, 2);
}

TEST(ScreenRegion, ASmallRegionAndBadArgumentsStayOnTheScreen) {
  GameFixture f;
  TextScreen& screen = f.h.p.screen;
  // The two marked cells are the top left and bottom right corners of the region saved below.
  screen.cells[9][19] = Cell{'A', 0x1e};
  screen.cells[10][20] = Cell{'B', 0x2f};
  uint8_t small[regionBytes(2, 2)] = {};
  ASSERT_TRUE(saveScreenRegion(screen, 10, 20, 11, 21, small));
  EXPECT_EQ(small[0], 1);
  EXPECT_EQ(small[1], 1);
  restoreScreenRegion(screen, 25, 80, small);  // three of its four cells fall off
  EXPECT_EQ(screen.cells[24][79], (Cell{'A', 0x1e}));
  uint8_t tooShort[5] = {};
  // A buffer too small for the region is refused, and so is row 0 in the next call, because rows
  // count from 1.
  EXPECT_FALSE(saveScreenRegion(screen, 1, 1, 22, 80, tooShort));
  EXPECT_FALSE(saveScreenRegion(screen, 0, 1, 2, 80, small));
  // The header asks for 3520 bytes of cells but only 4 follow, so the restore has to go by the
  // buffer's real size.
  const uint8_t lying[6] = {79, 21, 'Z', 0x07, 'Z', 0x07};  // claims 80 x 22 cells
  const TextScreen before = screen;
  restoreScreenRegion(screen, 1, 1, lying);
  // Even the first cell stays as it was, although the buffer does hold a 'Z' for it: nothing of
  // such a buffer is drawn there.
  EXPECT_EQ(screen.cells[0][0], before.cells[0][0]);
}

}  // namespace
}  // namespace velmox::testing
