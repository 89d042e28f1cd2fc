// What a file left by a person or by another run gives: the range rules between lines,
// and the failure rule (a failing value stops the reading there; what was read stays).
#include <gtest/gtest.h>

#include "files/files_fixture.h"

namespace velmox::testing {
namespace {

// Feeds hand-written texts to the three readers and compares the resulting settings and model with
// tables of expected values. Each case gets its own folder and new Settings, so no value leaks
// from one to the next. For the settings file the order matters: colour mode, then start values,
// then the read, because the start colours depend on the mode and the read replaces just what it
// reaches. Out-of-range values that the readers repair are kept apart from values that stop the
// reading.
struct SettingsCase {
  const char* name;
  bool colour;
  const char* file;  // nullptr: no file at all
  // From here on the fields are the values expected after the read, not those in the file.
  int playerWhite, playerBlack;
  float pause;
  int level, whiteHome, colWhite, colBlack, colTie, colSpare;
};

// Start values: 1 2 1.0 0 0, colours 7 4 2 3 (colour) or 7 7 7 7 (monochrome).
const SettingsCase settingsCases[] = {
    {"no file leaves the start values", true, nullptr, 1, 2, 1.0f, 0, 0, 7, 4, 2, 3},
    {"pause 50 and level 0 start as 9.9 and 1", true, "1 2 50 0 0 7 4 2 3", 1, 2, 9.9f, 1, 0, 7, 4,
     2, 3},
    {"pause 0 and level 12 start as 0.1 and 9", true, "1 2 0 12 0 7 4 2 3", 1, 2, 0.1f, 9, 0, 7, 4,
     2, 3},
    {"WHITE's colour 9 becomes cyan", true, "1 2 1 5 0 9 4 2 3", 1, 2, 1.0f, 5, 0, 3, 4, 2, 7},
    {"side and tie colours outside 2..7 mended", true, "1 2 1 5 0 1 8 -2 3", 1, 2, 1.0f, 5, 0, 3, 4,
     2, 7},
    {"spare neither cyan nor text becomes text", true, "1 2 1 5 0 6 4 2 5", 1, 2, 1.0f, 5, 0, 6, 4,
     2, 7},
    {"spare equal to WHITE's text becomes cyan", true, "1 2 1 5 0 7 4 2 7", 1, 2, 1.0f, 5, 0, 7, 4,
     2, 3},
    {"spare equal to WHITE's cyan becomes text", true, "1 2 1 5 0 3 4 2 3", 1, 2, 1.0f, 5, 0, 3, 4,
     2, 7},
    {"monochrome ignores the colours read", false, "1 2 1 5 -1 3 4 2 3", 1, 2, 1.0f, 5, -1, 7, 7, 7,
     7},
    {"player type 3 fails at once", true, "3 1 5 5 0 6 4 2 3", 1, 2, 1.0f, 0, 0, 7, 4, 2, 3},
    {"player type 0 for BLACK keeps WHITE's", true, "2 0 5 5", 2, 2, 1.0f, 0, 0, 7, 4, 2, 3},
    {"cut after the pause keeps it unclamped", true, "2 1 50", 2, 1, 50.0f, 0, 0, 7, 4, 2, 3},
    {"cut in line 3 keeps an unmended colour", true, "1 2 1 5 -1 9", 1, 2, 1.0f, 5, -1, 9, 4, 2, 3},
    {"a word stops the reading", true, "1 2 1.5 four 0 6 4 2 3", 1, 2, 1.5f, 0, 0, 7, 4, 2, 3},
    {"a level beyond 16 bits stops it too", true, "1 2 1.5 40000 0 6", 1, 2, 1.5f, 0, 0, 7, 4, 2,
     3},
    {"empty file", true, "", 1, 2, 1.0f, 0, 0, 7, 4, 2, 3},
};

TEST(SavedFilesEdgeCases, SettingsFileTable) {
  for (const SettingsCase& c : settingsCases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    // With nullptr nothing is written and the reader meets a missing file; "" creates a file of no
    // bytes. Both must leave the start values.
    if (c.file) dir.write("VELMOX.SET", c.file);
    Settings s;
    // Set before applyStartValues, which chooses the start colours by it.
    s.colorMode = c.colour ? -1 : 0;
    applyStartValues(s);
    settingsFile(FileMode::read, s, dir.path);
    EXPECT_EQ(s.playerType[1], c.playerWhite);
    EXPECT_EQ(s.playerType[2], c.playerBlack);
    // The clamp comes after all four numbers of the first line: "1 2 50 0 ..." ends at 9.9, but "2
    // 1 50" stops before the level and keeps 50.
    EXPECT_FLOAT_EQ(s.pauseSeconds, c.pause);
    EXPECT_EQ(s.level, c.level);
    EXPECT_EQ(s.whiteHomeAtBottom, c.whiteHome);
    // Colours are mended once all four are read. A file cut right after a 9 therefore leaves 9,
    // while the full "9 4 2 3" turns it into 3.
    EXPECT_EQ(s.colWhiteSide, c.colWhite);
    EXPECT_EQ(s.colBlackSide, c.colBlack);
    EXPECT_EQ(s.colTie, c.colTie);
    // Mended last, against WHITE's final colour: in "9 4 2 3" WHITE becomes 3, the spare 3 now
    // equals it, and the spare becomes 7.
    EXPECT_EQ(s.colSpare, c.colSpare);
  }
}

TEST(SavedFilesEdgeCases, MonochromeWritesTheColoursBackAsSeven) {
  TempFolder dir;
  dir.write("VELMOX.SET", "1 2 1 5 0 3 4 2 3");
  Settings s;
  s.colorMode = 0;
  applyStartValues(s);
  settingsFile(FileMode::read, s, dir.path);
  settingsFile(FileMode::write, s, dir.path);
  // The first line takes 47 bytes (three zones of 14, " 5 " and CR LF) and the second 5, so the
  // colours begin at byte 52.
  EXPECT_EQ(dir.read("VELMOX.SET").substr(52), " 7             7             7             7 \r\n");
}

TEST(SavedFilesEdgeCases, ScoresTable) {
  // A bad number ends the reading even if good ones follow: "4 x 2" gives 4 0 0, and 99999 does
  // not fit 16 bits, so nothing is stored. Text after the third number is not looked at.
  const struct {
    const char* file;
    int ties, white, black;
  } cases[] = {
      {nullptr, 0, 0, 0},     {"4 9", 4, 9, 0},
      {"4,9,2", 4, 9, 2},     {"4 x 2", 4, 0, 0},
      {"", 0, 0, 0},          {"1 2 3 garbage after", 1, 2, 3},
      {"99999 1 1", 0, 0, 0}, {"-5 0 7\r\n", -5, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(none)");
    TempFolder dir;
    if (c.file) dir.write("VELMOX.SCR", c.file);
    Settings s;
    readScores(s, dir.path);
    EXPECT_EQ(s.tally[0], c.ties);
    EXPECT_EQ(s.tally[1], c.white);
    EXPECT_EQ(s.tally[2], c.black);
  }
}

// The first 10 numbers of a saved game (clocks, sides, counters, size) over a valid rest.
struct HeaderCase {
  const char* name;
  // In file order: game clock, WHITE's and BLACK's clocks, side to move, first side, move, round,
  // rows, columns, edges.
  const char* header;
  double gameTime, whiteTime;
  int sideToMove, firstSide, moveNo, roundNo;
};

// Each row after the first changes values of the first row that are repaired, not refused, so all
// of them resume.
const HeaderCase headerCases[] = {
    {"as written", "345 200 145 2 1 5 3 5 7 82", 345, 200, 2, 1, 5, 3},
    {"round 0 resumes at round 1", "345 200 145 2 1 5 0 5 7 82", 345, 200, 2, 1, 5, 1},
    {"move -4 resumes at move 1", "345 200 145 2 1 -4 3 5 7 82", 345, 200, 2, 1, 1, 3},
    {"negative clocks start at 0", "-1 -200 145 2 1 5 3 5 7 82", 0, 0, 2, 1, 5, 3},
    {"sides other than 1 and 2 become WHITE", "345 200 145 0 9 5 3 5 7 82", 345, 200, 1, 1, 5, 3},
};

// Header values out of range are put right and the game goes on, unlike a bad table index or
// count, which refuses the whole file.
TEST(SavedFilesEdgeCases, SavedGameHeaderTable) {
  GameUnderWay g;
  NumberRecord w = NumberRecord::writer();
  savedGameRecord(w, g.s, g.m);
  const auto numbers = numbersOf(w.text());
  for (const HeaderCase& c : headerCases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    // Drops the valid game's own ten header numbers. The rest still describes a 5 x 7 board with
    // 82 edges, so the headers must keep those three values.
    std::vector<std::string> rest(numbers.begin() + 10, numbers.end());
    dir.write("VELMOX.TMP", std::string(c.header) + "\r\n" + joined(rest));
    Settings s;
    Model m;
    savedGameFile(FileMode::read, s, m, dir.path);
    EXPECT_EQ(s.resumedGame, -1);
    EXPECT_EQ(s.gameTime, c.gameTime);
    EXPECT_EQ(s.sideTime[1], c.whiteTime);
    EXPECT_EQ(m.sideToMove, c.sideToMove);
    EXPECT_EQ(s.firstSide, c.firstSide);
    EXPECT_EQ(s.moveNo, c.moveNo);
    EXPECT_EQ(s.roundNo, c.roundNo);
  }
}

TEST(SavedFilesEdgeCases, DeletingTheSavedGame) {
  TempFolder dir;
  GameUnderWay g;
  savedGameFile(FileMode::write, g.s, g.m, dir.path);
  // Without this check, a write that failed would let the delete pass with nothing to remove.
  ASSERT_TRUE(dir.exists("VELMOX.TMP"));
  deleteSavedGame(dir.path);
  EXPECT_FALSE(dir.exists("VELMOX.TMP"));
  deleteSavedGame(dir.path);  // none there: nothing happens
  Settings s;
  Model m;
  savedGameFile(FileMode::read, s, m, dir.path);
  // With the file gone the read finds nothing and the flag keeps its initial 0.
  EXPECT_EQ(s.resumedGame, 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velmox::testing
