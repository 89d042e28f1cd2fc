// Saved games no run of this program writes: values one past what the tables hold, cut
// files, random bytes, huge numbers, and folders that get in the way. None is resumed and
// none may read or write outside a table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "files/files_fixture.h"

namespace velmox::testing {
namespace {

// Where each value stands among the 2995 numbers of a saved game.
constexpr int rowsAt = 7, colsAt = 8, edgeCountAt = 9, boardAt = 10, cellEdgeAt = 121;
// The board takes 111 numbers, for edges 0 to 110, so the next table starts at 10 + 111 = 121. The
// neighbours are grouped by edge, a count and then six slots, so the count of edge 30 stands at
// 991 + 7 x 30 = 1201.
constexpr int protectedAt = 436, edgeNodeAt = 547, neighboursAt = 991, ringAt = 1768;
constexpr int historyAt = 1769, totalNumbers = 2995;

// The numbers come from the program's own writer, so a case that changes one of them differs from
// a good file in that alone. They stay text, which lets a case put in words or huge values.
std::vector<std::string> validNumbers() {
  GameUnderWay g;
  NumberRecord w = NumberRecord::writer();
  savedGameRecord(w, g.s, g.m);
  return numbersOf(w.text());
}

// Each call reads from a new folder, so no file of an earlier case is found. What the reader
// stored stays in s and m for the caller, also when the game is refused.
bool resumes(const std::string& text, Settings& s, Model& m) {
  TempFolder dir;
  dir.write("VELMOX.TMP", text);
  savedGameFile(FileMode::read, s, m, dir.path);
  return s.resumedGame != 0;
}

bool resumes(const std::string& text) {
  Settings s;
  Model m;
  return resumes(text, s, m);
}

// If the record's layout changed, the cases below would poke at the wrong values; this test fails
// then. The size is asserted first because the indexing after it needs the full length. A 5 x 7
// board has 5 x 8 + 6 x 7 = 82 edges.
TEST(DamagedSavedGame, LayoutPositionsAreWhereTheTestsPokeThem) {
  const auto n = validNumbers();
  ASSERT_EQ(n.size(), static_cast<std::size_t>(totalNumbers));
  EXPECT_EQ(n[rowsAt], "5");
  EXPECT_EQ(n[colsAt], "7");
  EXPECT_EQ(n[edgeCountAt], "82");
  EXPECT_EQ(n[ringAt], n[historyAt]);
  EXPECT_EQ(n[neighboursAt], "0") << "edge 0 has no neighbours";
}

// The limits are those of the tables, not of the board in the file: an edge count of 110 is
// accepted beside 5 rows and 7 columns. Offsets such as 110 and 314 hit the last entry of a table
// (121 + 314 = 435, just before the protected edges), so a check that stops one entry early is
// caught.
TEST(DamagedSavedGame, EachBoundFailsOnePastItsLimitAndHoldsAtIt) {
  const struct {
    const char* name;
    int at;
    const char* value;
    bool resumes;
  } cases[] = {
      {"edge count 110", edgeCountAt, "110", true},
      {"edge count 111", edgeCountAt, "111", false},
      {"edge count -1", edgeCountAt, "-1", false},
      {"rows 6", rowsAt, "6", true},
      {"rows 7", rowsAt, "7", false},
      {"rows 3", rowsAt, "3", false},
      {"columns 8", colsAt, "8", true},
      {"columns 9", colsAt, "9", false},
      {"columns 3", colsAt, "3", false},
      {"cell side 110", cellEdgeAt + 57, "110", true},
      {"cell side 111", cellEdgeAt + 57, "111", false},
      {"cell side -1", cellEdgeAt + 314, "-1", false},
      {"protected count 110", protectedAt, "110", true},
      {"protected count 111", protectedAt, "111", false},
      {"protected count -1", protectedAt, "-1", false},
      {"protected edge 110", protectedAt + 110, "110", true},
      {"protected edge 111", protectedAt + 110, "111", false},
      {"neighbour count 6", neighboursAt + 7 * 30, "6", true},
      {"neighbour count 7", neighboursAt + 7 * 30, "7", false},
      {"neighbour count -1", neighboursAt + 7 * 110, "-1", false},
      {"neighbour 110", neighboursAt + 7 * 30 + 6, "110", true},
      {"neighbour 111", neighboursAt + 7 * 30 + 6, "111", false},
      {"neighbour -32768", neighboursAt + 7 * 2 + 1, "-32768", false},
      {"ring index 10", ringAt, "10", true},
      {"ring index 11", ringAt, "11", false},
      {"ring index -1", ringAt, "-1", false},
      {"ring index again in slot 0, 11", historyAt, "11", false},
      {"edge position, any 16-bit value", edgeNodeAt + 9, "-32768", true},
      {"board value beyond 16 bits", boardAt + 5, "32768", false},
      {"huge board value", boardAt + 5, "99999999999999999999999999", false},
      {"huge clock", 0, "1e400", false},
      {"clock of 31 years", 1, "1000000000", true},
      {"clock beyond 31 years", 1, "1000000001", false},
      {"game clock of 1e300", 0, "1e300", false},
      {"a word", boardAt + 40, "present", false},
      {"a fraction in an integer rounds", boardAt + 5, "-0.6", true},
      {"a lone sign", boardAt + 5, "-", false},
  };
  const auto valid = validNumbers();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto n = valid;
    n[c.at] = c.value;
    EXPECT_EQ(resumes(joined(n)), c.resumes);
  }
}

// The record is read in file order up to the first refused value. Rows and columns (7 and 8) come
// before the edge count (9) and are stored; the edge count and the board after it are not.
TEST(DamagedSavedGame, ValuesBeforeTheFailureStayAndTheRestKeepWhatTheyHad) {
  auto n = validNumbers();
  n[edgeCountAt] = "111";
  Settings s;
  Model m;
  const int16_t oldCount = m.edgeCount;
  EXPECT_FALSE(resumes(joined(n), s, m));
  EXPECT_EQ(s.gameTime, 345);
  EXPECT_EQ(s.roundNo, 3);
  EXPECT_EQ(m.boardRows, 5);
  EXPECT_EQ(m.boardCols, 7);
  EXPECT_EQ(m.edgeCount, oldCount);
  EXPECT_EQ(m.gameBoard[1], 0) << "nothing after the failing value is read";
}

TEST(DamagedSavedGame, CutFilesAreNotResumed) {
  GameUnderWay g;
  NumberRecord w = NumberRecord::writer();
  savedGameRecord(w, g.s, g.m);
  const std::string full = w.text();
  // The first 82 with a space on both sides is taken as the edge count. Adding 2 steps past the
  // line end, so this cut leaves whole lines and lacks only the later ones.
  const std::size_t line4End = full.find("\r\n", full.find(" 82 ")) + 2;
  // Three characters follow the last digit. Cutting those loses no number and the game resumes;
  // cutting four takes the digit too and leaves 2994 numbers.
  const struct {
    const char* name;
    std::size_t length;
    bool resumes;
  } cases[] = {
      {"empty", 0, false},
      {"inside line 1", 10, false},
      {"after line 4", line4End, false},
      {"inside the protected edges", full.size() / 4, false},
      {"inside the history", full.size() * 9 / 10, false},
      {"before the last number", full.size() - 4, false},
      {"after the last digit", full.size() - 3, true},
      {"whole", full.size(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resumes(full.substr(0, c.length)), c.resumes);
  }
}

// The tables a resumed game reads as indices or loop counts.
void expectTablesInBounds(const Model& m) {
  EXPECT_TRUE(m.edgeCount >= 0 && m.edgeCount <= maxEdges);
  EXPECT_TRUE(m.boardRows >= 4 && m.boardRows <= 6 && m.boardCols >= 4 && m.boardCols <= 8);
  EXPECT_TRUE(m.protectedEdges[0] >= 0 && m.protectedEdges[0] <= maxEdges);
  for (int e = 0; e <= maxEdges; ++e)
    EXPECT_TRUE(m.edgeNeighbours[0][e] >= 0 && m.edgeNeighbours[0][e] <= maxNeighbours);
}

TEST(DamagedSavedGame, RandomBytesAndRandomNumbersNeverResume) {
  std::mt19937 gen(20261222);
  const auto valid = validNumbers();
  for (int i = 0; i < 200; ++i) {
    std::string bytes(gen() % 3000, '\0');
    for (char& b : bytes) b = static_cast<char>(gen());
    EXPECT_FALSE(resumes(bytes));
    // Numbers in the right places, but some of them anything a 16-bit value can hold.
    auto n = valid;
    for (int k = 0; k < 5; ++k)
      n[gen() % totalNumbers] = std::to_string(static_cast<int>(gen() % 65536) - 32768);
    Settings s;
    Model m;
    // A round may well resume, for instance when only edge positions were hit, which take any
    // 16-bit value. So the demand here is not a refusal but that whatever was accepted stays
    // within the tables.
    if (resumes(joined(n), s, m)) expectTablesInBounds(m);
  }
}

TEST(DamagedSettings, RandomBytesLeaveUsablePlayerTypes) {
  std::mt19937 gen(7);
  const char alphabet[] = "0123456789 -+.,\r\nEe3x";
  for (int i = 0; i < 300; ++i) {
    std::string bytes(gen() % 80, ' ');
    // Odd rounds draw from characters that numbers are made of, to get further into the parsing;
    // even rounds use any byte. The - 1 leaves out the string's closing zero.
    for (char& b : bytes) b = i % 2 ? alphabet[gen() % (sizeof alphabet - 1)] : char(gen());
    TempFolder dir;
    dir.write("VELMOX.SET", bytes);
    Settings s;
    applyStartValues(s);
    settingsFile(FileMode::read, s, dir.path);
    for (int side = 1; side <= 2; ++side)
      EXPECT_TRUE(s.playerType[side] == 1 || s.playerType[side] == 2) << bytes;
  }
}

TEST(FilesInTheWay, AFolderNamedLikeAFileIsLeftAloneSilently) {
  TempFolder dir;
  // The folders are empty, so a delete made with std::remove, which also takes empty folders,
  // would show up in the names at the end.
  for (const char* name : {"VELMOX.TMP", "VELMOX.SET", "VELMOX.SCR"})
    ASSERT_EQ(::mkdir(dir.file(name).c_str(), 0755), 0);
  GameUnderWay g;
  savedGameFile(FileMode::write, g.s, g.m, dir.path);
  settingsFile(FileMode::write, g.s, dir.path);
  writeScores(g.s, dir.path);
  deleteSavedGame(dir.path);
  Settings s;
  applyStartValues(s);
  Model m;
  savedGameFile(FileMode::read, s, m, dir.path);
  settingsFile(FileMode::read, s, dir.path);
  readScores(s, dir.path);
  EXPECT_EQ(s.resumedGame, 0);
  EXPECT_EQ(s.playerType[2], 2);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"VELMOX.SCR", "VELMOX.SET", "VELMOX.TMP"}))
      << "the folders stay and no temporary file is left behind";
}

TEST(FilesInTheWay, APipeIsNotWaitedOn) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.file("VELMOX.SET").c_str(), 0644), 0);
  Settings s;
  applyStartValues(s);
  settingsFile(FileMode::read, s, dir.path);  // a blocking open would never return
  EXPECT_EQ(s.playerType[1], 1);
}

TEST(FilesInTheWay, AFolderThatCannotBeWrittenKeepsTheOldFiles) {
  TempFolder dir;
  const std::string old = " 1             2             3 \r\n";
  dir.write("VELMOX.SCR", old);
  dir.write("VELMOX.TMP", "old game");
  // Without write permission on the folder no entry can be made, renamed or removed in it. Root is
  // not held by these bits, hence the unprivileged user for the calls.
  ASSERT_EQ(::chmod(dir.path.c_str(), 0555), 0);
  asUnprivileged([&] {
    GameUnderWay g;
    g.s.tally[0] = 9;
    writeScores(g.s, dir.path);
    savedGameFile(FileMode::write, g.s, g.m, dir.path);
    deleteSavedGame(dir.path);
  });
  EXPECT_EQ(dir.read("VELMOX.SCR"), old);
  EXPECT_EQ(dir.read("VELMOX.TMP"), "old game");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"VELMOX.SCR", "VELMOX.TMP"}));
}

TEST(FilesInTheWay, AMissingFolderCreatesNothing) {
  TempFolder dir;
  Settings s;
  writeScores(s, dir.file("absent"));
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

TEST(FilesInTheWay, WritesLeaveOnlyTheFilesThemselves) {
  TempFolder dir;
  GameUnderWay g;
  // The first round makes the files and the next two replace them, so leftovers of either path
  // would appear as extra names.
  for (int i = 0; i < 3; ++i) {
    savedGameFile(FileMode::write, g.s, g.m, dir.path);
    settingsFile(FileMode::write, g.s, dir.path);
    writeScores(g.s, dir.path);
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"VELMOX.SCR", "VELMOX.SET", "VELMOX.TMP"}));
}

}  // namespace
}  // namespace velmox::testing
