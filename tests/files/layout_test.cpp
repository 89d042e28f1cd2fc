// The three files byte for byte, their round trips, and files written by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "files/files_fixture.h"

namespace velmox::testing {
namespace {

// Only CR LF ends a line, so a bare line feed stays inside its line. Text after the last CR LF
// comes back with a marker and fails any comparison with the expected line, while a text that ends
// in CR LF gives no extra empty line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

Settings startSettings(bool colour = true) {
  Settings s;
  s.colorMode = colour ? -1 : 0;
  applyStartValues(s);
  return s;
}

// Each number starts a zone of 14 columns, the first column for its sign: 2 stands in column 1, 1
// in column 15, 2.5 in column 29. A blank follows the last number before CR LF. The three colours
// after the 6 are start values.
TEST(SavedFilesLayout, SettingsAreWrittenInZonesWithSignPositionsAndCrLf) {
  TempFolder dir;
  Settings s = startSettings();
  s.playerType[1] = 2;
  s.playerType[2] = 1;
  s.pauseSeconds = 2.5f;
  s.level = 5;
  s.whiteHomeAtBottom = -1;
  s.colWhiteSide = 6;
  settingsFile(FileMode::write, s, dir.path);
  EXPECT_EQ(dir.read("VELMOX.SET"),
            " 2             1             2.5           5 \r\n"
            "-1 \r\n"
            " 6             4             2             3 \r\n");
}

TEST(SavedFilesLayout, WritingClampsThePauseAndLevelAfterTheFirstLine) {
  // The file gets the values as they stood; the settings are clamped afterwards.
  TempFolder dir;
  Settings s = startSettings();
  s.pauseSeconds = 0.5f;
  settingsFile(FileMode::write, s, dir.path);
  EXPECT_EQ(linesOf(dir.read("VELMOX.SET"))[0], " 1             2             0.5           0 ");
  // The level started at 0, which is what went to the file, and was raised to 1 only after that
  // line was written. The pause of 0.5 needed no change.
  EXPECT_EQ(s.level, 1);
  EXPECT_FLOAT_EQ(s.pauseSeconds, 0.5f);
}

// In a run line a number has only its own sign column and closing blank, without zone padding. The
// text is taken before the line is ended, so it holds no CR LF.
std::string pauseText(float pause) {
  NumberRecord r = NumberRecord::writer();
  r.beginLine(LineKind::run);
  r.number(pause);
  return r.text();
}

TEST(SavedFilesLayout, EveryPauseTheGameSetsIsWrittenAsBefore) {
  // Up and Down step the pause in tenths from 0.1 to 9.9; files written so far must read
  // and compare the same.
  for (int tenths = 1; tenths <= 99; ++tenths) {
    const float pause = static_cast<float>(tenths) / 10.0f;
    char before[32];
    // Up to seven significant digits with trailing zeros dropped, so 10 tenths give 1 and 25 give
    // 2.5. The leading blank is the sign column, as each of these pauses is positive.
    std::snprintf(before, sizeof before, " %.7g ", static_cast<double>(pause));
    // Built from whole numbers, so this expectation is free of float rounding: 25 gives 2 and then
    // .5, 30 gives 3 with no point, 7 gives 0.7.
    std::string decimal = std::to_string(tenths / 10);
    if (tenths % 10 != 0) decimal += "." + std::to_string(tenths % 10);
    EXPECT_EQ(pauseText(pause), before);
    EXPECT_EQ(pauseText(pause), " " + decimal + " ");
  }
}

// These cases include values where %.7g would turn to an exponent, below 0.0001 and from ten
// million up. Digits past the seventh are rounded and filled with zeros, so 12345678 becomes
// 12345680.
TEST(SavedFilesLayout, AnyPauseIsPlainDecimalOfAtMostSevenDigits) {
  const struct {
    float pause;
    const char* text;
  } cases[] = {
      {1e-05f, " 0.00001 "},
      {0.00009f, " 0.00009 "},
      {0.0001f, " 0.0001 "},
      {1.234567e-05f, " 0.00001234567 "},
      {-2.5e-06f, "-0.0000025 "},
      {0.0f, " 0 "},
      {50.0f, " 50 "},
      {9999999.0f, " 9999999 "},
      {12345678.0f, " 12345680 "},
      {1e10f, " 10000000000 "},
      {3.0e38f, " 300000000000000000000000000000000000000 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pauseText(c.pause), c.text);
    NumberRecord r = NumberRecord::reader(c.text);
    float back = -1;
    EXPECT_TRUE(r.number(back));
    // The comparison allows four units in the last place, which seven digits need: 12345678 comes
    // back as 12345680, two steps away where neighbouring floats are 1 apart.
    EXPECT_FLOAT_EQ(back, c.pause);
  }
  // A pause a cut settings file left unclamped goes back out as read.
  TempFolder dir;
  // The text ends after three of the nine numbers, so the level keeps its start value of 0, which
  // the rewritten line shows.
  dir.write("VELMOX.SET", "2 1 0.00001");
  Settings s = startSettings();
  settingsFile(FileMode::read, s, dir.path);
  settingsFile(FileMode::write, s, dir.path);
  EXPECT_EQ(linesOf(dir.read("VELMOX.SET"))[0], " 2             1             0.00001       0 ");
}

// The tallies are chosen to strain the zones: five digits leave 8 blanks before the next zone, and
// the minus of -7 takes the sign column, so the columns stay aligned.
TEST(SavedFilesLayout, ScoresAreOneLineOfZones) {
  TempFolder dir;
  Settings s = startSettings();
  s.tally[0] = 3;
  s.tally[1] = 12345;
  s.tally[2] = -7;
  writeScores(s, dir.path);
  EXPECT_EQ(dir.read("VELMOX.SCR"), " 3             12345        -7 \r\n");
}

TEST(SavedFilesLayout, SavedGameHasTwentyOneLinesOfTheirCounts) {
  TempFolder dir;
  GameUnderWay g;
  savedGameFile(FileMode::write, g.s, g.m, dir.path);
  const auto lines = linesOf(dir.read("VELMOX.TMP"));
  ASSERT_EQ(lines.size(), 21u);
  // One entry per line. The eleven entries of 111 after the single 1 are the history ring, one
  // line a slot, and that single number is the ring index.
  const std::size_t counts[21] = {3,   2,   2,   3,   111, 426, 444, 777, 1,   111, 111,
                                  111, 111, 111, 111, 111, 111, 111, 111, 111, 5};
  for (int i = 0; i < 21; ++i) EXPECT_EQ(numbersOf(lines[i]).size(), counts[i]) << "line " << i + 1;
  EXPECT_EQ(lines[0], " 345           200           145 ");
  EXPECT_EQ(lines[1], " 2             1 ");
  EXPECT_EQ(lines[2], " 5             3 ");
  // The third number is the edge count: a 5 x 7 grid has 6 x 7 edges one way and 5 x 8 the other,
  // 42 + 40 = 82.
  EXPECT_EQ(lines[3], " 5             7             82 ");
  EXPECT_EQ(lines[8], " 4 ");
  // A run: each number with its own blanks only; removed edges 3..5 of the first move.
  EXPECT_EQ(lines[4].substr(0, 24), "-1 -1 -1  0  0  0 -1 -1 ");
  EXPECT_EQ(lines[9].substr(0, 6), " 4  0 ") << "slot 0 begins with the ring index again";
  EXPECT_EQ(lines[20], " 0             0             0             0             0 ");
}

// The memcmp calls cover whole arrays, including entries that the board in play does not use, so
// the file has to restore those too. The resumed flag and the draw countdowns are not compared
// here; a test that needs them checks them itself.
void expectSameGame(const Settings& a, const Model& am, const Settings& b, const Model& bm) {
  EXPECT_EQ(a.gameTime, b.gameTime);
  EXPECT_EQ(a.sideTime[1], b.sideTime[1]);
  EXPECT_EQ(a.sideTime[2], b.sideTime[2]);
  EXPECT_EQ(am.sideToMove, bm.sideToMove);
  EXPECT_EQ(a.firstSide, b.firstSide);
  EXPECT_EQ(a.moveNo, b.moveNo);
  EXPECT_EQ(a.roundNo, b.roundNo);
  EXPECT_EQ(am.boardRows, bm.boardRows);
  EXPECT_EQ(am.boardCols, bm.boardCols);
  EXPECT_EQ(am.edgeCount, bm.edgeCount);
  EXPECT_EQ(am.gameBoard, bm.gameBoard);
  EXPECT_EQ(0, std::memcmp(am.cellEdge, bm.cellEdge, sizeof am.cellEdge));
  EXPECT_EQ(0, std::memcmp(am.protectedEdges, bm.protectedEdges, sizeof am.protectedEdges));
  EXPECT_EQ(0, std::memcmp(am.edgeNode, bm.edgeNode, sizeof am.edgeNode));
  EXPECT_EQ(0, std::memcmp(am.edgeNeighbours, bm.edgeNeighbours, sizeof am.edgeNeighbours));
  EXPECT_EQ(0, std::memcmp(am.positionHistory, bm.positionHistory, sizeof am.positionHistory));
}

TEST(SavedFilesRoundTrip, SavedGameReadsBackAsWrittenAndResumes) {
  TempFolder dir;
  GameUnderWay g;
  // Both settings begin with the same start values, so a countdown that was never read back would
  // go unnoticed unless it held a value of its own.
  g.s.drawCountdown[2] = -3;
  savedGameFile(FileMode::write, g.s, g.m, dir.path);
  const std::string first = dir.read("VELMOX.TMP");

  Settings s = startSettings();
  Model m;
  const uint32_t stamp = m.geometryStamp;
  savedGameFile(FileMode::read, s, m, dir.path);
  EXPECT_EQ(s.resumedGame, -1);
  EXPECT_NE(m.geometryStamp, stamp) << "the chain index must be rebuilt from the lists read";
  expectSameGame(g.s, g.m, s, m);
  EXPECT_EQ(s.drawCountdown[2], -3);

  // Writing the loaded game again and comparing bytes also catches differences in saved values
  // that expectSameGame does not look at.
  savedGameFile(FileMode::write, s, m, dir.path);
  EXPECT_EQ(dir.read("VELMOX.TMP"), first);
}

TEST(SavedFilesRoundTrip, ResumedPositionPlaysLikeTheOriginal) {
  TempFolder dir;
  GameUnderWay g;
  savedGameFile(FileMode::write, g.s, g.m, dir.path);
  Settings s = startSettings();
  Model m;
  // A geometry of another board with the same stamp history must not linger in the index.
  m.boardRows = 4;
  m.boardCols = 4;
  Random other;
  seedRandom(other, 3);
  setUpBoard(m, other, m.gameBoard);
  scoreSides(m, other, m.gameBoard);
  savedGameFile(FileMode::read, s, m, dir.path);
  // Width and random seed are set alike for both games, so a difference in mobility can only come
  // from the state of the two models.
  g.m.moveWidth = m.moveWidth = 46;
  Random r1, r2;
  seedRandom(r1, 5);
  seedRandom(r2, 5);
  scoreSides(g.m, r1, g.m.gameBoard);
  scoreSides(m, r2, m.gameBoard);
  EXPECT_EQ(m.mobility[1], g.m.mobility[1]);
  EXPECT_EQ(m.mobility[2], g.m.mobility[2]);
  // Two scorings that found nothing would also agree, so the count itself must be more than 1.
  EXPECT_GT(m.mobility[1], 1);
}

TEST(SavedFilesRoundTrip, SettingsAndScoresReadBackAsWritten) {
  TempFolder dir;
  Settings s = startSettings();
  s.playerType[1] = 2;
  s.pauseSeconds = 1.1f;  // a step of F-key arithmetic, not a short decimal
  s.pauseSeconds += 0.1f;
  s.level = 9;
  s.whiteHomeAtBottom = -1;
  s.colWhiteSide = 6;
  s.colBlackSide = 2;
  s.colTie = 5;
  s.colSpare = 7;
  s.tally[0] = 1;
  // The second and third tallies are the limits of a signed 16-bit number.
  s.tally[1] = 32767;
  s.tally[2] = -32768;
  settingsFile(FileMode::write, s, dir.path);
  writeScores(s, dir.path);

  Settings t = startSettings();
  settingsFile(FileMode::read, t, dir.path);
  readScores(t, dir.path);
  EXPECT_EQ(t.playerType[1], 2);
  EXPECT_EQ(t.playerType[2], 2);
  EXPECT_FLOAT_EQ(t.pauseSeconds, s.pauseSeconds);
  EXPECT_EQ(t.level, 9);
  EXPECT_EQ(t.whiteHomeAtBottom, -1);
  EXPECT_EQ(t.colWhiteSide, 6);
  EXPECT_EQ(t.colBlackSide, 2);
  EXPECT_EQ(t.colTie, 5);
  EXPECT_EQ(t.colSpare, 7);
  EXPECT_EQ(t.tally[0], 1);
  EXPECT_EQ(t.tally[1], 32767);
  EXPECT_EQ(t.tally[2], -32768);
}

TEST(SavedFilesByHand, WrappedLinesCommasAndBareLineFeedsReadTheSame) {
  TempFolder dir;
  const std::string forms[] = {
      " 2             1             2.5           5 \r\n-1 \r\n 6             4             "
      "2             3 \r\n",
      "2,1,2.5,5,-1,6,4,2,3",
      "2 ,, 1\n2.5\r\n\r\n5 -1\n6,\n4 2 3\n",
      "+2 1.0 25E-1 5 -1 6 4 2 3",
  };
  // Any run of blanks, commas and line ends counts as one separator, so "2 ,, 1" is two numbers
  // with no empty one between. A plus sign, 1.0 for a whole number and 25E-1 for 2.5 are accepted
  // too. Settings start afresh for each form, so one form cannot pass on values read from another.
  for (const std::string& text : forms) {
    dir.write("VELMOX.SET", text);
    Settings s = startSettings();
    settingsFile(FileMode::read, s, dir.path);
    EXPECT_EQ(s.playerType[1], 2) << text;
    EXPECT_EQ(s.playerType[2], 1) << text;
    EXPECT_FLOAT_EQ(s.pauseSeconds, 2.5f) << text;
    EXPECT_EQ(s.level, 5) << text;
    EXPECT_EQ(s.whiteHomeAtBottom, -1) << text;
    EXPECT_EQ(s.colWhiteSide, 6) << text;
    EXPECT_EQ(s.colSpare, 3) << text;
  }
}

TEST(SavedFilesByHand, SavedGameWrappedAtEveryNumberResumes) {
  TempFolder dir;
  GameUnderWay g;
  savedGameFile(FileMode::write, g.s, g.m, dir.path);
  const auto numbers = numbersOf(dir.read("VELMOX.TMP"));
  // Every number, the last included, is followed by a comma and CR LF, so the 21 lines are gone
  // and the reader has only the order of the numbers to go by.
  dir.write("VELMOX.TMP", joined(numbers, ",\r\n"));
  Settings s = startSettings();
  Model m;
  savedGameFile(FileMode::read, s, m, dir.path);
  EXPECT_EQ(s.resumedGame, -1);
  expectSameGame(g.s, g.m, s, m);
}

}  // namespace
}  // namespace velmox::testing
