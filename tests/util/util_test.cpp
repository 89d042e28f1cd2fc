/*
 * Checks the small helpers for screen attributes, text, number formatting, centring, player and
 * score predicates, random numbers and start settings, mostly by running tables of inputs against
 * expected results. The predicates are compared with exact integers, -1 for true and 0 for false,
 * so returning 1 for true would fail. The random tests seed each generator before drawing, which
 * makes their statistical checks repeatable. The start-value test sets the colour mode before
 * applying the values, because the resulting palette depends on it.
 */
#include "util/util.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmox {
namespace {

// The explicit length keeps the leading NUL; built from the literal alone, the string would be
// empty and merely repeat the "" case.
const std::string extended = std::string("\0H", 2);

TEST(Attribute, SplitsForegroundWithBlinkAndBackground) {
  struct Case {
    int attr, fg, bg;
  } cases[] = {{0x9E, 30, 1}, {0x70, 0, 7}, {0xFF, 31, 7}, {0x07, 7, 0}, {0x1E, 14, 1}, {0x80, 16, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(attributeForeground(c.attr), c.fg) << c.attr;
    EXPECT_EQ(attributeBackground(c.attr), c.bg) << c.attr;
  }
}

TEST(Attribute, SplitRoundTripsEveryByte) {
  for (int a = 0; a < 256; ++a) {
    int fg = attributeForeground(a), bg = attributeBackground(a);
    int back = (fg & 15) | (bg & 7) << 4 | (fg >= 16 ? 0x80 : 0);
    EXPECT_EQ(back, a);
  }
}

TEST(TextTests, LowerLetterAndDigitRange) {
  struct Case {
    std::string text;
    int16_t lower;
    // "{" and "`" are the ASCII neighbours of the lowercase range, and "za" shows that a lowercase
    // first character is not enough.
    int16_t digit19;
  } cases[] = {
      {"", 0, 0},   {"A", 0, 0},  {"{", 0, 0},       {"za", 0, 0}, {"q", -1, 0},
      {"z", -1, 0}, {"a", -1, 0}, {"5", 0, -1},      {"1", 0, -1}, {"9", 0, -1},
      {"0", 0, 0},  {"`", 0, 0},  {extended, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isLowerLetter(c.text), c.lower) << '"' << c.text << '"';
    EXPECT_EQ(digitInRange(c.text, 1, 9), c.digit19) << '"' << c.text << '"';
  }
  EXPECT_EQ(digitInRange("4", 4, 6), -1);
  EXPECT_EQ(digitInRange("7", 4, 6), 0);
  EXPECT_EQ(digitInRange("3", 4, 6), 0);
}

TEST(TextTests, UpperLetterAndNumberText) {
  EXPECT_EQ(upperLetter("q"), "Q");
  EXPECT_EQ(upperLetter("a"), "A");
  EXPECT_EQ(upperLetter("zx"), "Z");
  struct Case {
    double x;
    // The fraction is dropped rather than rounded, and the sign is lost too: 0.99 gives "0" and -3
    // gives "3".
    const char* text;
  } cases[] = {{12.7, "12"}, {0, "0"}, {0.99, "0"}, {110, "110"}, {32767, "32767"}, {-3, "3"}};
  for (const auto& c : cases) EXPECT_EQ(numberText(c.x), c.text) << c.x;
}

TEST(CentreColumn, TiesGoToTheEvenColumn) {
  struct Case {
    int length, column;
  } cases[] = {{0, 40}, {1, 40}, {2, 40}, {3, 40}, {4, 38}, {10, 36}, {11, 36},
               {12, 34}, {13, 34}, {36, 22}, {61, 10}, {62, 10}, {80, 0}};
  for (const auto& c : cases) EXPECT_EQ(centreColumn(std::string(c.length, 'x')), c.column) << c.length;
}

TEST(Predicates, PlayersAndScores) {
  Settings s;
  EXPECT_EQ(isComputerSide(s, 1), 0);
  EXPECT_EQ(isComputerSide(s, 2), -1);
  EXPECT_EQ(bothSidesComputer(s), 0);
  // Side 2 already counts as a computer in a default Settings, so changing side 1 alone makes both
  // true.
  s.playerType[1] = 2;
  EXPECT_EQ(bothSidesComputer(s), -1);

  EXPECT_EQ(isDecidedScore(32767), -1);
  EXPECT_EQ(isDecidedScore(-32767), -1);
  EXPECT_EQ(isDecidedScore(46), 0);
  EXPECT_EQ(isUndecidedFirstPass(0, 1), -1);
  EXPECT_EQ(isUndecidedFirstPass(0, 2), 0);
  EXPECT_EQ(isUndecidedFirstPass(-32767, 1), 0);
}

TEST(Random, UpToStaysInRangeAndCoversIt) {
  Random rng;
  seedRandom(rng, 12345);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(randomUpTo(rng, 1), 1);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    int v = randomUpTo(rng, 4);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST(Random, RoughlyUniformAndBelowOne) {
  Random rng;
  seedRandom(rng, 7);
  int counts[7] = {};
  const int draws = 70000;
  for (int i = 0; i < draws; ++i) {
    float r = nextRandom(rng);
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
  for (int i = 0; i < draws; ++i) ++counts[randomUpTo(rng, 7) - 1];
  // Each bucket expects 10000 draws and may differ by 1000, so 9000 to 11000 passes.
  for (int c : counts) EXPECT_NEAR(c, draws / 7, draws / 7 / 10);
}

TEST(Random, SeedsDifferAndSkipIsExact) {
  Random a, b;
  seedRandom(a, 1);
  seedRandom(b, 2);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += nextRandomBits(a) == nextRandomBits(b);
  // Up to two chance matches in 100 pairs are tolerated.
  EXPECT_LT(same, 3);

  seedRandom(a, 99);
  seedRandom(b, 99);
  for (int i = 0; i < 37; ++i) nextRandomBits(a);
  // One skip of 37 must leave b exactly where 37 single draws left a, so the next 50 outputs
  // agree.
  skipRandom(b, 37);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(nextRandomBits(a), nextRandomBits(b));
}

TEST(StartValues, ColourAndMonochromeTables) {
  Settings colour;
  colour.colorMode = -1;
  applyStartValues(colour);
  Settings mono;
  mono.colorMode = 0;
  applyStartValues(mono);

  struct Slot {
    const char* name;
    // A pointer to member lets one row read the same field from both the colour and the mono
    // object.
    int16_t Settings::*slot;
    int colourValue, monoValue;
  } slots[] = {
      {"colBlack", &Settings::colBlack, 0, 0},          {"colBlue", &Settings::colBlue, 1, 1},
      {"colGreen", &Settings::colGreen, 2, 7},          {"colCyan", &Settings::colCyan, 3, 7},
      {"colRed", &Settings::colRed, 4, 7},              {"colMagenta", &Settings::colMagenta, 5, 7},
      {"colBrown", &Settings::colBrown, 6, 7},          {"colText", &Settings::colText, 7, 7},
      {"colBright", &Settings::colBright, 8, 8},        {"colBackground", &Settings::colBackground, 1, 0},
      {"colBorder", &Settings::colBorder, 1, 0},        {"colWhiteSide", &Settings::colWhiteSide, 7, 7},
      {"colBlackSide", &Settings::colBlackSide, 4, 7},  {"colTie", &Settings::colTie, 2, 7},
      {"colReserved", &Settings::colReserved, 5, 7},    {"colSpare", &Settings::colSpare, 3, 7},
  };
  for (const auto& s : slots) {
    EXPECT_EQ(colour.*s.slot, s.colourValue) << s.name;
    EXPECT_EQ(mono.*s.slot, s.monoValue) << s.name;
  }
  // The prompt colour is compared as a float, so it cannot join the int16_t table above.
  EXPECT_EQ(colour.colPrompt, 14.0f);
  EXPECT_EQ(mono.colPrompt, 15.0f);
  EXPECT_EQ(colour.level, 0);
  EXPECT_EQ(colour.maxLevel, 9);
  EXPECT_FLOAT_EQ(colour.pauseSeconds, 1.0f);
  EXPECT_EQ(colour.playerType[1], 1);
  EXPECT_EQ(colour.playerType[2], 2);
  EXPECT_STREQ(colour.playerTypeName[1], "KBD");
  EXPECT_STREQ(colour.playerTypeName[2], "CMP");
}

}  // namespace
}  // namespace velmox
