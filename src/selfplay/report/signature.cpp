/*
 * Plays a few fixed positions forward, searches each and folds the results into one 64-bit number.
 * Model, search state and generator start afresh for each case, so no case depends on what an
 * earlier one left there. Changing a case, the order or a seed changes the signature, and records
 * made before then carry a different build value.
 */
#include "selfplay/report/signature.h"

#include <memory>

#include "ai/search/search.h"
#include "engine/chain_search/chain_search.h"
#include "engine/moves.h"
#include "engine/setup.h"
#include "platform/device/headless.h"
#include "platform/pc/platform.h"
#include "ui/game_context.h"

namespace velmox::selfplay {

uint64_t searchSignature() {
  uint64_t h = 0xcbf29ce484222325ull;
  // Takes the value byte by byte from the low end, so the order of the mixed values matters and
  // the machine's byte order does not.
  auto mix = [&h](uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 0x100000001b3ull;
    }
  };
  struct Case {
    int rows, cols, level, plies;
  };
  // Small enough to cost a few milliseconds, varied enough to reach the shortcuts.
  static constexpr Case cases[] = {{4, 4, 1, 0}, {4, 4, 3, 2},  {5, 6, 2, 4},
                                   {6, 8, 1, 0}, {6, 8, 2, 10}, {5, 8, 2, 16}};
  auto m = std::make_unique<Model>();
  auto st = std::make_unique<SearchState>();
  auto p = std::make_unique<platform::Platform>();
  platform::HeadlessBackend backend;
  platform::initPlatform(*p, backend);
  Settings settings;
  SearchDisplay display;
  uint64_t seed = 1;
  for (const Case& c : cases) {
    *m = Model{};
    m->boardRows = static_cast<int16_t>(c.rows);
    m->boardCols = static_cast<int16_t>(c.cols);
    Random rng;
    seedRandom(rng, seed++);
    setUpBoard(*m, rng, m->gameBoard);
    m->moveWidth = 46;
    for (int ply = 0; ply < c.plies; ++ply) {
      loadPlies(*m, m->gameBoard);
      findChains(*m, rng, 1);
      if (chainCount(m->plyMoves[1]) == 0) break;
      // Entries count from 1, and the ply number picks among them: with 5 chains, ply 7 takes
      // entry 1 + 7 % 5 = 3.
      m->pendingMove = m->plyMoves[1][1 + ply % chainCount(m->plyMoves[1])];
      applyPendingMove(*m, m->gameBoard);
      m->sideToMove = static_cast<int16_t>(otherSide(m->sideToMove));
    }
    settings.level = static_cast<int16_t>(c.level);
    *st = SearchState{};
    GameContext g{*p, settings, *m, rng};
    Search s{g, *st, display, nullptr};
    // Clears the length left by the last ply played, so that an old move is not hashed as the
    // search's choice.
    m->pendingMove[0] = 0;
    loadPlies(*m, m->gameBoard);
    RunSearch(s);
    // Starts at 0 so that the length is hashed along with the edges.
    for (int k = 0; k <= m->pendingMove[0]; ++k) mix(static_cast<uint64_t>(m->pendingMove[k]));
    mix(static_cast<uint64_t>(st->chosenScore));
    mix(static_cast<uint64_t>(st->evalCount));
    mix(rng.counter);
  }
  return h;
}

}  // namespace velmox::selfplay
