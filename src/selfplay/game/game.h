// One self-played game: a Program of its own on the headless backend, its files in a
// scratch folder of its own, both sides played by the computer through the real match,
// and every move checked on the way.
#pragma once

#include <cstdint>
#include <filesystem>

#include "selfplay/report/record.h"

namespace velmox::selfplay {

// What a game is dealt before it starts: its number, its seed, the board and the levels.
struct GameDeal {
  int64_t game = 1;
  uint64_t seed = 0;
  int rows = 4, cols = 4;
  int level[3] = {0, 1, 1};  // [1] WHITE, [2] BLACK
};

// Faults put in on purpose, for the tests that show the checks catch them.
enum class InjectedFault { none, illegalMove, savedGameField };

struct CheckPlan {
  // One move in this many at levels 1 to 4 is searched again as written; 0: none.
  int sampleEvery = 50;
  InjectedFault inject = InjectedFault::none;
  int64_t injectGame = 0;  // the game it goes into
  int injectMove = 2;      // and the move
};

// scratchRoot: an existing folder; the game's own folder is made in it and removed after.
GameRecord playGame(const GameDeal& deal, const CheckPlan& plan,
                    const std::filesystem::path& scratchRoot, uint64_t build);

// Whether move (from 1) of the game with this seed is sampled: the same in every run.
bool sampledMove(uint64_t seed, int move, int every);

}  // namespace velmox::selfplay
