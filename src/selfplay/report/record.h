// One game as the runner records it: one JSON object per line, written and read back
// strictly (a record that does not parse names its first problem).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tables.h"

namespace velmox::selfplay {

struct MoveEntry {
  int side = 1;        // 1 WHITE, 2 BLACK
  MoveRecord chain{};  // [0] length, [1..n] edges
  int score = 0;       // the search's score for it
  double thinkMs = 0;  // real time from the turn handed over to the move made
  int64_t evals = 0;   // the search's evaluation count
};

struct GameRecord {
  int64_t game = 0;    // number in the run, from 1
  uint64_t seed = 0;   // the game's own seed: with the size and levels, the whole game
  uint64_t build = 0;  // the search signature of the build that played it
  int rows = 0, cols = 0;
  int level[3] = {};  // [1] WHITE, [2] BLACK
  int firstSide = 0;
  int winner = 0;  // 0 no winner (an aborted game), 1 WHITE, 2 BLACK
  int rounds = 0;
  int sampled = 0;  // moves checked against the search as written
  std::vector<MoveEntry> moves;
  std::vector<std::string> faults;  // each "kind: what"
};

// One line, without its line end.
std::string toJson(const GameRecord& r);
// False with error set to the first problem found.
bool parseRecord(std::string_view line, GameRecord& out, std::string& error);

// The kind of a fault: the text before its colon.
std::string_view faultKind(std::string_view fault);

}  // namespace velmox::selfplay
