/*
 * Checks the two steps that turn a command line into games. parseOptions makes Options from a list
 * of words, or fails and leaves a one-line message in error; dealFor then draws a game's seed,
 * board size and levels from those Options and the game number. The parser tests pass their lines
 * through words(), while the deal test fills in Options directly and compares repeated draws.
 */
#include "selfplay/options.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "selfplay/runner.h"

namespace velmox::selfplay {
namespace {

// Splits on whitespace alone, with no quoting, so a test line cannot hold an argument with a space
// in it.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(Options, ReadsEveryOptionInEitherSpelling) {
  std::string error;
  // The seed is 2^64 - 1, the largest value of uint64_t; a parser going through a signed or
  // floating type would lose it.
  const auto o = parseOptions(words("--games 7 --level=2:5 --size 6x8 --seed 18446744073709551615 "
                                    "--jobs=4 --out r.jsonl --sample 0 --from 11 --by-move"),
                              error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->games, 7);
  // A single level is stored as a range whose ends are equal, so 2:5 becomes 2..2 for side 1 and
  // 5..5 for side 2. Index 0 belongs to no side.
  EXPECT_EQ(o->levels.lo[1], 2);
  EXPECT_EQ(o->levels.hi[1], 2);
  EXPECT_EQ(o->levels.lo[2], 5);
  EXPECT_EQ(o->rows, 6);
  EXPECT_EQ(o->cols, 8);
  EXPECT_EQ(o->seed, 18446744073709551615ull);
  EXPECT_EQ(o->jobs, 4);
  EXPECT_EQ(o->out, "r.jsonl");
  EXPECT_EQ(o->sampleEvery, 0);
  EXPECT_EQ(o->from, 11);
  EXPECT_TRUE(o->byMove);

  // Without a colon the range applies to both sides, and a random size is stored as 0 rows.
  const auto range = parseOptions(words("--level 1-6 --size random"), error);
  ASSERT_TRUE(range) << error;
  EXPECT_EQ(range->levels.lo[2], 1);
  EXPECT_EQ(range->levels.hi[2], 6);
  EXPECT_EQ(range->rows, 0);
}

TEST(Options, ABadLineIsOneLineNamingIt) {
  struct Case {
    const char* line;
    const char* names;
  } cases[] = {
      {"--bogus", "unknown option --bogus"},
      {"-g 3", "unknown option -g"},
      {"--level 10", "--level 10: a level is 1 to 9"},
      {"--level 0", "--level 0"},
      {"--level 3:", "--level 3:"},
      {"--level 5-2", "--level 5-2"},
      {"--size 7x4", "--size 7x4: a size is RxC with 4 to 6 rows and 4 to 8 columns"},
      {"--size 4x9", "--size 4x9"},
      {"--size 44", "--size 44"},
      {"--games 0", "--games 0"},
      {"--games 1e3", "--games 1e3"},
      {"--jobs 0", "--jobs 0"},
      {"--seed -1", "--seed -1"},
      {"--games", "--games needs a value"},
      {"--out=", "--out needs a file name"},
      {"--replay r.jsonl --level 2", "--replay plays the games of its file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseOptions(words(c.line), error)) << c.line;
    EXPECT_EQ(error.rfind(c.names, 0), 0u) << c.line << " gave: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(Options, AGamesDealFollowsFromTheSeedAndItsNumberAlone) {
  Options o;
  o.seed = 5;
  o.levels = {{0, 1, 1}, {0, 6, 6}};
  std::set<std::pair<int, int>> sizes;
  std::set<uint64_t> seeds;
  std::set<int> levels;
  for (int64_t game = 1; game <= 400; ++game) {
    const GameDeal a = dealFor(o, game), b = dealFor(o, game);
    EXPECT_EQ(a.seed, b.seed);
    // Packs the size into one number, 5 by 7 giving 57. Columns stay below 10, so two sizes cannot
    // share a value.
    EXPECT_EQ(a.rows * 10 + a.cols, b.rows * 10 + b.cols);
    sizes.insert({a.rows, a.cols});
    seeds.insert(a.seed);
    for (int side = 1; side <= 2; ++side) {
      EXPECT_GE(a.level[side], 1);
      EXPECT_LE(a.level[side], 6);
      levels.insert(a.level[side]);
    }
  }
  // Three row counts (4 to 6) times five column counts (4 to 8). The seed is fixed, so the 400
  // deals do not vary between test runs.
  EXPECT_EQ(sizes.size(), 15u);
  EXPECT_EQ(seeds.size(), 400u);
  EXPECT_EQ(levels.size(), 6u);
  Options other = o;
  other.seed = 6;
  EXPECT_NE(dealFor(other, 1).seed, dealFor(o, 1).seed);
}

}  // namespace
}  // namespace velmox::selfplay
