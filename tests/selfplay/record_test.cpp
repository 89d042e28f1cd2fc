/*
 * Checks the JSON line that stores a game, in both directions. sample() builds one record that the
 * two parser tests share: the first writes it with toJson and reads it back with parseRecord, the
 * second damages its text in one place per case and expects the error to name that place. A last
 * test covers how a fault's kind is cut from its text.
 */
#include "selfplay/report/record.h"

#include <gtest/gtest.h>

#include <string>

namespace velmox::selfplay {
namespace {

// The values sit at awkward places on purpose: chains of the shortest and longest length, scores
// at both signs of 32767, times from a thousandth to a million, a count beyond 32 bits, and a
// fault text whose quotes and backslash need escaping.
GameRecord sample() {
  GameRecord r;
  r.game = 12;
  r.seed = 0xfedcba9876543210ull;
  r.build = 0x0123456789abcdefull;
  r.rows = 5;
  r.cols = 7;
  r.level[1] = 3;
  r.level[2] = 9;
  r.firstSide = 2;
  r.winner = 1;
  r.rounds = 2;
  r.sampled = 1;
  // Element 0 of a chain is the number of edges after it, so {5, 1, 2, 3, 4, 5} is five edges. The
  // JSON leaves the count out and holds just [1,2,3,4,5].
  r.moves.push_back({2, {5, 1, 2, 3, 4, 5}, 0, 12.5, 4000});
  r.moves.push_back({1, {2, 110, 109}, 32767, 0.001, 0});
  r.moves.push_back({2, {3, 7, 8, 9}, -32767, 1e6, 123456789012});
  r.faults = {"chain: move 2: a \"quoted\" \\ text"};
  return r;
}

TEST(Record, ReadsBackWhatItWrites) {
  const GameRecord r = sample();
  GameRecord back;
  std::string error;
  ASSERT_TRUE(parseRecord(toJson(r), back, error)) << error;
  // Equal texts cover the fields toJson writes. A field it dropped would be missing from both
  // sides, which is why some members are also compared directly below.
  EXPECT_EQ(toJson(back), toJson(r));
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.moves[2].evals, 123456789012);
  EXPECT_EQ(back.moves[1].chain[1], 110);
  EXPECT_EQ(back.faults, r.faults);
}

TEST(Record, ABadLineNamesItsFirstProblem) {
  const std::string good = toJson(sample());
  // Works on a copy of good and changes the first match. If the text is not found, the expectation
  // fails and replace then throws for a position past the end, so a case cannot go on with an
  // undamaged line.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    std::string line;
    const char* problem;
  } cases[] = {
      {"", "record ends early"},
      {"[1,2]", "a record is an object"},
      {good + "x", "text after the record"},
      {good.substr(0, good.size() - 1), "expected , or }"},
      {replaced("\"rows\":5", "\"rows\":7"), "field \"rows\" is outside 4..6"},
      {replaced("\"cols\":7", "\"cols\":3"), "field \"cols\" is outside 4..8"},
      {replaced("\"levels\":[3,9]", "\"levels\":[3,10]"), "field \"levels\" is outside 1..9"},
      {replaced("\"levels\":[3,9]", "\"levels\":[3]"), "does not hold two levels"},
      {replaced("\"seed\":\"fedcba9876543210\"", "\"seed\":\"fedcba98765432\""),
       "field \"seed\" is not 16 hex digits"},
      {replaced("\"seed\":\"fedcba9876543210\"", "\"seed\":12"), "field \"seed\" is not 16 hex"},
      {replaced("\"winner\":1", "\"winner\":1.5"), "field \"winner\" is not a whole number"},
      {replaced("\"first\":2,", ""), "missing field \"first\""},
      {replaced("\"first\":2,", "\"first\":2,\"first\":2,"), "a field given twice"},
      {replaced("\"first\":2,", "\"extra\":2,\"first\":2,"), "unknown field \"extra\""},
      {replaced("[1,2,3,4,5]", "[1]"), "move 1: field \"chain\" does not hold 2 to 5 edges"},
      {replaced("[110,109]", "[111,109]"), "move 2: field \"chain\" is outside 1..110"},
      {replaced("\"ms\":12.500", "\"ms\":-1"), "move 1: field \"ms\" is not a time"},
      {replaced("\"side\":1", "\"side\":3"), "move 2: field \"side\" is outside 1..2"},
      {replaced("\"moves\":[", "\"moves\":{"), "expected a field name"},
      {replaced("quoted", "quo\tted"), "control character in a string"},
      {replaced("\\\\", "\\n"), "unknown escape in a string"},
  };
  for (const Case& c : cases) {
    GameRecord out;
    std::string error;
    EXPECT_FALSE(parseRecord(c.line, out, error)) << c.line;
    // Searched for anywhere in the error, not just at its start, so a case need not spell out what
    // comes before the problem.
    EXPECT_NE(error.find(c.problem), std::string::npos)
        << "got: " << error << "\nwanted: " << c.problem;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// The cut is at the first colon, although the first text has two, and a text without a colon is
// its own kind.
TEST(Record, AFaultsKindIsTheTextBeforeItsColon) {
  EXPECT_EQ(faultKind("saved-game: move 3: the clocks"), "saved-game");
  EXPECT_EQ(faultKind("no colon"), "no colon");
}

}  // namespace
}  // namespace velmox::selfplay
