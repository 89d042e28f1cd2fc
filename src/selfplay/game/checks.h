// The checks made at every move of a self-played game. Each returns "" when all is well,
// else one fault text "kind: what" (kinds: chain, board, score, saved-game, differential).
#pragma once

#include <string>

#include "engine/tables.h"
#include "util/random.h"
#include "util/settings.h"

namespace velmox::selfplay {

// chain was played on before.gameBoard and left after: a chain of present, unprotected,
// distinct edges, each touching the one before, of the forced length, and nothing else
// removed. scratch is overwritten.
std::string checkChain(const Model& before, const BoardState& after, const MoveRecord& chain,
                       Model& scratch);

// The scores m holds for board agree with a fresh scoring of it. scratch is overwritten.
std::string checkScores(const Model& m, const BoardState& board, Model& scratch);

// The saved game written now into folder reads back to the same state: position,
// counters, clocks and tables. dropField takes one number out of the file before it is
// read (a test's fault on purpose). The file is removed afterwards.
std::string checkSavedGame(const Settings& s, const Model& m, const std::string& folder,
                           bool dropField, Model& scratch);

// What the search made of a position, for the differential check.
struct SearchOutcome {
  MoveRecord move{};
  int chosenScore = 0;
  int64_t evals = 0;
  uint64_t counter = 0;  // the generator's after the search (and the fallback move)
};

// The search as written from the position and generator before the turn, at level.
SearchOutcome literalSearch(const Model& before, const Random& rng, const Settings& s, int level);
std::string compareOutcomes(const SearchOutcome& want, const SearchOutcome& got);

}  // namespace velmox::selfplay
