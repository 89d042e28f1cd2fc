// The runner's command line, read strictly: any problem is one line naming it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmox::selfplay {

struct LevelChoice {
  // Each side's level is drawn from lo..hi per game (lo = hi: fixed).
  int lo[3] = {0, 3, 3}, hi[3] = {0, 3, 3};
};

struct Options {
  int64_t games = 100;
  LevelChoice levels;
  int rows = 0, cols = 0;  // 0: each game one of the 15 sizes at random
  uint64_t seed = 1;
  int64_t from = 1;  // the first game's number: machines that share a seed split the numbers
  int jobs = 1;
  int sampleEvery = 50;  // one move in this many at levels 1 to 4 against the literal search
  std::string out;       // JSON lines; empty: none
  std::string replay;    // recorded games to play again; empty: new games
  bool byMove = false;   // the thinking time by move number in the summary
  bool help = false;
};

// nullopt with error set ("--size 7x4: ...") when the line is not understood.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

std::string usage();

}  // namespace velmox::selfplay
