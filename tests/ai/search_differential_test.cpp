// The search against the search as written, on many positions: the same move, score,
// principal lines, evaluation count and tree, with each shortcut on and off. Each search
// takes one draw of the game's generator, its key, and draws the rest from streams keyed
// by it: the generator's counter afterwards is 1 in every run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/search/search.h"
#include "ai/search/search_helpers.h"
#include "engine/chains.h"
#include "reference/literal_search.h"
#include "support/headless_platform.h"
#include "support/positions/literal_chains.h"
#include "support/positions/search_positions.h"
#include "support/slow_build.h"

namespace velmox {
namespace {

// What the screen shows of the search while the trace is off: each adoption's lines.
class RecordingDisplay : public SearchDisplay {
 public:
  RecordingDisplay(const Model& m, const SearchState& st, testing::HeadlessPlatform& hp)
      : m_(m), st_(st), hp_(hp) {}
  // Keys and handlers reach the search only when the screen is sent, as in the program:
  // Esc pressed at the first send from evaluation escAt on, the best move so far accepted;
  // the trace switched on and off at the first sends from traceFrom and traceTo, as the
  // quit box's Ctrl-D would. The evaluation count at each send is the same in every run.
  void beforeSend() override {
    ++sends;
    const int64_t evals = st_.evalCount;
    if (traceFrom > 0 && evals >= traceFrom && !traceOn_) {
      traceOn_ = true;
      settings->debugLevel = 1;
    }
    if (traceTo > 0 && evals >= traceTo && traceOn_ && settings->debugLevel > 0)
      settings->debugLevel = 0;
    if (escAt == 0 || evals < escAt || escPressed_) return;
    escPressed_ = true;
    hp_.backend.pressKey("\x1b", hp_.backend.elapsed());
  }
  int64_t sends = 0;
  Settings* settings = nullptr;
  int64_t traceFrom = 0, traceTo = 0;
  // The trace as the screen would show it: each try and node line with the list's count.
  void onTryLine(int p, bool ok) override {
    shown.push_back("try " + std::to_string(p) + " " +
                    moveText(m_, m_.plyMoves[p][st_.tryIndex[p]].data(), false) + " of " +
                    std::to_string(chainCount(m_.plyMoves[p])) + (ok ? "" : " failed"));
  }
  void onNodeLine(int p) override {
    shown.push_back("node " + std::to_string(p) + " " + std::to_string(st_.plyScore[p]) + " " +
                    std::to_string(st_.plyLo[p]) + ".." + std::to_string(st_.plyHi[p]) + " of " +
                    std::to_string(chainCount(m_.plyMoves[p])));
  }
  bool acceptBestMove() override { return true; }
  int64_t escAt = 0;
  void clearPrincipalLines() override { shown.push_back("clear"); }
  void showPrincipalLines() override {
    std::string text = "depth " + std::to_string(st_.searchDepth) + " best " +
                       std::to_string(st_.plyBest[1]) + " evals " + std::to_string(st_.evalCount) +
                       ":";
    for (int k = 1; k < st_.searchDepth; ++k)
      text += " " + moveText(m_, st_.bestLine[k].data(), k == 1);
    shown.push_back(text);
  }
  std::vector<std::string> shown;

 private:
  const Model& m_;
  const SearchState& st_;
  testing::HeadlessPlatform& hp_;
  bool escPressed_ = false, traceOn_ = false;
};

struct Outcome {
  std::string move;
  int chosenScore = 0;
  int64_t evalCount = 0;
  uint64_t counter = 0, nodes = 0, leaves = 0, chainSearches = 0, tries = 0;
  int maxDepth = 0, interruptCode = 0;
  std::vector<std::string> shown;
  std::vector<int16_t> edgeOrder;
  int64_t sends = 0;
};

struct Case {
  int rows, cols;
  uint64_t setup;
  int plies;
  int level, cap;
  uint64_t seed;
};

std::string describe(const Case& c) {
  return std::to_string(c.rows) + "x" + std::to_string(c.cols) + " setup " +
         std::to_string(c.setup) + " plies " + std::to_string(c.plies) + " level " +
         std::to_string(c.level) + " cap " + std::to_string(c.cap) + " seed " +
         std::to_string(c.seed);
}

Outcome run(const Model& start, const Case& c, bool literal, SearchShortcuts shortcuts,
            ChainSearch chains = nullptr, int64_t escAt = 0, int64_t traceFrom = 0,
            int64_t traceTo = 0, SearchHelpers* helpers = nullptr, SearchState* kept = nullptr,
            uint32_t pollStride = 48) {
  auto m = std::make_unique<Model>(start);
  testing::HeadlessPlatform hp;
  Settings settings;
  settings.level = static_cast<int16_t>(c.level);
  Random rng;
  seedRandom(rng, c.seed);
  GameContext g{hp.p, settings, *m, rng};
  auto fresh = kept == nullptr ? std::make_unique<SearchState>() : nullptr;
  // A kept state is cleared for each search as the match clears it, all but its memo.
  if (kept != nullptr) *kept = SearchState{};
  SearchState* st = kept != nullptr ? kept : fresh.get();
  st->shortcuts = shortcuts;
  st->depthCap = static_cast<int16_t>(c.cap);
  // Sends every few dozen services, so that keys and the trace come in mid-node.
  hp.p.pollStride = pollStride;
  RecordingDisplay display(*m, *st, hp);
  display.escAt = escAt;
  display.settings = &settings;
  display.traceFrom = traceFrom;
  display.traceTo = traceTo;
  Search s{g, *st, display, helpers};
  m->pendingMove[0] = 0;
  if (literal)
    runSearchLiteral(s, chains);
  else
    RunSearch(s);
  Outcome o;
  o.move = moveText(*m, m->pendingMove.data(), true);
  o.chosenScore = st->chosenScore;
  o.evalCount = st->evalCount;
  o.counter = rng.counter;
  o.nodes = st->nodes;
  o.leaves = st->leaves;
  o.chainSearches = st->chainSearches;
  o.tries = st->tries;
  o.maxDepth = st->maxDepth;
  o.interruptCode = st->interruptCode;
  o.shown = display.shown;
  o.sends = display.sends;
  o.edgeOrder.assign(m->edgeOrder, m->edgeOrder + m->edgeCount + 1);
  return o;
}

void expectSame(const Outcome& want, const Outcome& got, const std::string& what) {
  EXPECT_EQ(got.move, want.move) << what;
  EXPECT_EQ(got.chosenScore, want.chosenScore) << what;
  EXPECT_EQ(got.evalCount, want.evalCount) << what;
  EXPECT_EQ(want.counter, 1u) << what << ": the key alone comes from the game's generator";
  EXPECT_EQ(got.counter, 1u) << what << ": the key alone comes from the game's generator";
  EXPECT_EQ(got.nodes, want.nodes) << what;
  EXPECT_EQ(got.leaves, want.leaves) << what;
  EXPECT_EQ(got.chainSearches, want.chainSearches) << what;
  EXPECT_EQ(got.tries, want.tries) << what;
  EXPECT_EQ(got.maxDepth, want.maxDepth) << what;
  EXPECT_EQ(got.interruptCode, want.interruptCode) << what;
  EXPECT_EQ(got.shown, want.shown) << what;
  EXPECT_EQ(got.sends, want.sends) << what;
}

std::vector<Case> cases() {
  struct Size {
    int rows, cols;
  };
  const Size sizes[] = {{4, 4}, {4, 7}, {5, 5}, {5, 8}, {6, 6}, {6, 8}};
  // Parts of a game: a 6 x 8 game lasts about 25 plies, a 4 x 4 one about 10.
  const int percent[] = {0, 20, 40, 55, 70, 80, 90};
  std::vector<Case> out;
  uint64_t seed = 1;
  for (const Size& size : sizes)
    for (uint64_t setup = 1; setup <= (slowBuild ? 1u : 2u); ++setup)
      for (int part : percent)
        for (int level = 1; level <= 9; ++level) {
          // Levels above 4 with the depth capped where the tree is large.
          const int ply = part * (2 * size.rows * size.cols + size.rows + size.cols) / 440;
          const bool opening = part < 55;
          int cap = 0;
          if (level >= 5) cap = opening ? 2 : 4;
          if (level == 4 && opening && size.rows * size.cols > 30) cap = 5;
          // Under the sanitizers the largest trees (level 4 openings on the larger boards)
          // would take most of the run; everything else stays.
          if (slowBuild && level == 4 && opening && size.rows * size.cols > 30) continue;
          out.push_back({size.rows, size.cols, setup * 7 + 3, ply, level, cap, seed++});
        }
  return out;
}

TEST(SearchDifferential, MatchesTheSearchAsWrittenWithEachShortcutOnAndOff) {
  int compared = 0, interrupted = 0;
  for (const Case& c : cases()) {
    auto start = makeSearchPosition(c.rows, c.cols, c.setup, c.plies, c.setup * 31 + c.plies);
    const Outcome want = run(*start, c, true, {});
    // None, each of the first four alone, and all of them. The handed-down five-sets and
    // the counted moves work only within the pre-leaf shortcut (8 has them off, 127 on);
    // the lists made entry by entry are compared with the leaf shortcut on (1 against
    // 33), which keeps the run short. The last has the first chains alone found from
    // their draws.
    for (int mask :
         {0,      1,       2,       4,       8,       33,       127,      255,      511,
          1023,   2047,    4095,    8191,    16383,   32767,    65535,    131071,   262143,
          524287, 1048575, 2097151, 4194303, 8388607, 16777215, 33554431, 67108863, 16777218}) {
      SearchShortcuts on;
      on.leaf = (mask & 1) != 0;
      on.firstChain = (mask & 2) != 0;
      on.trustListed = (mask & 4) != 0;
      on.preLeaf = (mask & 8) != 0;
      on.handedFives = (mask & 16) != 0;
      on.lazyList = (mask & 32) != 0;
      on.countedMoves = (mask & 64) != 0;
      on.bulkLeaves = (mask & 128) != 0;
      on.countFives = (mask & 256) != 0;
      on.leafFromList = (mask & 512) != 0;
      on.groupBounds = (mask & 1024) != 0;
      on.evenLeaves = (mask & 2048) != 0;
      on.setLeaves = (mask & 4096) != 0;
      on.leafFromGroups = (mask & 8192) != 0;
      on.farFives = (mask & 16384) != 0;
      on.farGroups = (mask & 32768) != 0;
      on.unlistedFirst = (mask & 65536) != 0;
      on.smallGroups = (mask & 131072) != 0;
      on.smallParents = (mask & 262144) != 0;
      on.smallGrandparents = (mask & 524288) != 0;
      on.listedLeaves = (mask & 1048576) != 0;
      on.farFamily = (mask & 2097152) != 0;
      on.groupMemo = (mask & 4194304) != 0;
      on.cutChildren = (mask & 8388608) != 0;
      on.tracedFirst = (mask & 16777216) != 0;
      on.cuttingChildren = (mask & 33554432) != 0;
      const Outcome got = run(*start, c, false, on);
      expectSame(want, got, describe(c) + " shortcuts " + std::to_string(mask));
      // Skipped listings leave edgeOrder behind; the next listing rebuilds it.
      if (!on.leaf && !on.preLeaf && !on.tracedFirst) {
        EXPECT_EQ(got.edgeOrder, want.edgeOrder) << describe(c);
      }
    }
    // Esc part of the way through, with every shortcut on: the same place, the same move.
    if (want.evalCount > 8 && compared % 3 == 0) {
      const int64_t at = want.evalCount / 3;
      const Outcome cut = run(*start, c, true, {}, nullptr, at);
      // A small tree can end before the screen is next sent, and the key with it.
      if (cut.interruptCode != 0) {
        ASSERT_EQ(cut.interruptCode, cut.move.empty() ? 1 : 5) << describe(c);
        ++interrupted;
      }
      expectSame(cut, run(*start, c, false, {}, nullptr, at), describe(c) + " esc");
    }
    // The trace switched on for a stretch part of the way, and off again: the lists made
    // in part and the moves left unlisted are made whole for the lines it shows. (A node
    // counted rather than visited goes on being counted when the trace comes on under it,
    // so this compares with the shortcuts that never leave a list short.)
    if (want.evalCount > 40 && compared % 8 == 1) {
      const int64_t from = want.evalCount / 2, to = from + 60;
      SearchShortcuts whole;
      whole.lazyList = whole.countedMoves = false;
      expectSame(run(*start, c, false, whole, nullptr, 0, from, to),
                 run(*start, c, false, {}, nullptr, 0, from, to), describe(c) + " trace");
    }
    ++compared;
    if (::testing::Test::HasFailure()) break;
  }
  RecordProperty("positions", compared);
  // The Esc comparisons above stopped searches part of the way in most positions.
  EXPECT_GT(interrupted, compared / 6);
}

// With the backend polled as rarely as in play, the services of many counted children pass
// quietly between two polls, and whole runs of them are counted at once.
TEST(SearchDifferential, LongQuietStretchesMatchTheSearchAsWritten) {
  const Case cases[] = {{6, 8, 10, 0, 3, 4, 51}, {6, 8, 17, 6, 4, 4, 52}, {5, 8, 3, 4, 4, 4, 53},
                        {6, 6, 10, 0, 2, 0, 54}, {6, 8, 3, 10, 3, 0, 55}, {6, 8, 10, 0, 4, 5, 56},
                        {6, 8, 17, 0, 6, 6, 57}, {6, 8, 3, 6, 5, 6, 58}};
  for (const Case& c : cases) {
    auto start = makeSearchPosition(c.rows, c.cols, c.setup, c.plies, c.setup * 31 + c.plies);
    expectSame(run(*start, c, true, {}, nullptr, 0, 0, 0, nullptr, nullptr, 4096),
               run(*start, c, false, {}, nullptr, 0, 0, 0, nullptr, nullptr, 4096), describe(c));
  }
}

// The trace switched on at many moments of a few opening searches, where most nodes one
// ply above the pre-leaf ones count their moves and many list none: whichever node it
// comes on under makes its list then, and shows what it would show had it listed on entry.
TEST(SearchDifferential, TraceComingOnUnderNodesThatListedNothing) {
  const Case openings[] = {
      {6, 8, 10, 0, 3, 0, 41}, {5, 8, 3, 0, 3, 0, 42}, {6, 6, 17, 0, 4, 5, 43}};
  SearchShortcuts listed;
  listed.unlistedFirst = false;
  for (const Case& c : openings) {
    auto start = makeSearchPosition(c.rows, c.cols, c.setup, c.plies, c.setup * 31 + c.plies);
    const int64_t evals = run(*start, c, false, {}).evalCount;
    for (int k = 1; k < 16; ++k) {
      const int64_t from = evals * k / 16, to = from + 30;
      expectSame(run(*start, c, false, listed, nullptr, 0, from, to),
                 run(*start, c, false, {}, nullptr, 0, from, to),
                 describe(c) + " trace from " + std::to_string(from));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The trace switched on at many moments, against the search as written: one that comes on
// among the leaves a node counts shows that node's later tries and their moves.
TEST(SearchDifferential, TraceComingOnAmongCountedLeaves) {
  const Case cases[] = {{6, 8, 10, 0, 3, 0, 41},
                        {5, 8, 3, 0, 3, 0, 42},
                        {4, 4, 3, 0, 5, 0, 44},
                        {5, 5, 9, 4, 4, 0, 45}};
  for (const Case& c : cases) {
    auto start = makeSearchPosition(c.rows, c.cols, c.setup, c.plies, c.setup * 31 + c.plies);
    const int64_t evals = run(*start, c, false, {}).evalCount;
    for (int k = 1; k < 16; ++k) {
      const int64_t from = evals * k / 16, to = from + 30;
      expectSame(run(*start, c, true, {}, nullptr, 0, from, to),
                 run(*start, c, false, {}, nullptr, 0, from, to),
                 describe(c) + " trace from " + std::to_string(from));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// One state kept from search to search, as the match keeps it: its memo of groups from
// earlier searches, on boards of the same number of edges laid out otherwise (5 x 6 and
// 6 x 5, 4 x 6 and 6 x 4) and at other widths, changes nothing.
TEST(SearchDifferential, AStateKeptFromSearchToSearchChangesNothing) {
  const Case sequence[] = {{5, 6, 4, 4, 4, 0, 51}, {6, 5, 4, 4, 4, 0, 52}, {5, 6, 5, 7, 3, 0, 53},
                           {6, 5, 5, 7, 5, 5, 54}, {4, 6, 4, 2, 4, 0, 55}, {6, 4, 2, 2, 4, 0, 56},
                           {5, 6, 4, 4, 4, 0, 57}};
  auto kept = std::make_unique<SearchState>();
  for (const Case& c : sequence) {
    auto start = makeSearchPosition(c.rows, c.cols, c.setup, c.plies, c.setup * 31 + c.plies);
    expectSame(run(*start, c, true, {}),
               run(*start, c, false, {}, nullptr, 0, 0, 0, nullptr, kept.get()), describe(c));
  }
}

// Helper threads searching later moves ahead, in predicted windows: on 2, 4 and 8 threads
// every figure as the search alone gives it, wherever the predictions hold or fail. The
// screen is sent at other moments while the node waits for a helper, so only its count
// differs.
TEST(SearchDifferential, HelperThreadsChangeNothing) {
  uint64_t taken = 0, missed = 0, searchedAhead = 0;
  for (const int threads : {2, 4, 8}) {
    SearchHelpers helpers(threads);
    const std::string with = " on " + std::to_string(threads) + " threads";
    int compared = 0;
    for (const Case& c : cases()) {
      // Helpers work on subtrees of three plies or more.
      const int depth = c.cap > 0 ? c.cap : c.level + 3;
      if (depth < 4) continue;
      auto start = makeSearchPosition(c.rows, c.cols, c.setup, c.plies, c.setup * 31 + c.plies);
      Outcome want = run(*start, c, true, {});
      Outcome got = run(*start, c, false, {}, nullptr, 0, 0, 0, &helpers);
      want.sends = got.sends = 0;
      expectSame(want, got, describe(c) + with);
      ++compared;
      if (::testing::Test::HasFailure()) return;
    }
    RecordProperty("positions", compared);
    EXPECT_GT(helpers.taken, 0u) << with;
    EXPECT_GT(helpers.missed, 0u) << with;
    taken += helpers.taken;
    missed += helpers.missed;
    searchedAhead += helpers.searchedAhead;
  }
  // Both ways through, many times: results taken, and windows that proved wrong.
  EXPECT_GT(taken, 100u);
  EXPECT_GT(missed, 10u);
  EXPECT_GT(searchedAhead, 0u) << "the searching thread took later moves on itself";
}

// The middle game, where the children of a node draw unlike amounts: with each child on its
// own stream the helpers take later moves there too, and the result stays that of the
// search alone.
TEST(SearchDifferential, HelpersTakeMiddleGameMoves) {
  const Case middle[] = {{6, 8, 17, 6, 9, 5, 61}, {6, 8, 10, 8, 9, 5, 62}, {5, 8, 3, 6, 9, 5, 63}};
  std::vector<std::unique_ptr<Model>> starts;
  std::vector<Outcome> alone;
  for (const Case& c : middle) {
    starts.push_back(makeSearchPosition(c.rows, c.cols, c.setup, c.plies, c.setup * 31 + c.plies));
    alone.push_back(run(*starts.back(), c, false, {}));
    alone.back().sends = 0;
  }
  for (const int threads : {2, 4, 8}) {
    SearchHelpers helpers(threads);
    for (size_t k = 0; k < std::size(middle); ++k) {
      Outcome got = run(*starts[k], middle[k], false, {}, nullptr, 0, 0, 0, &helpers);
      got.sends = 0;
      expectSame(alone[k], got,
                 describe(middle[k]) + " on " + std::to_string(threads) + " threads");
    }
    EXPECT_GT(helpers.taken, 0u) << threads << " threads";
  }
}

// The oracle itself on the chain search written plainly, on a few small positions.
TEST(SearchDifferential, OracleAgreesWithTheLiteralChainSearch) {
  const Case small[] = {{4, 4, 5, 0, 1, 0, 11},
                        {4, 5, 6, 8, 2, 0, 12},
                        {5, 5, 7, 20, 3, 0, 13},
                        {6, 8, 8, 30, 2, 0, 14}};
  for (const Case& c : small) {
    auto start = makeSearchPosition(c.rows, c.cols, c.setup, c.plies, 99);
    const Outcome fast = run(*start, c, true, {});
    const Outcome literal = run(*start, c, true, {}, findChainsLiteral);
    expectSame(literal, fast, describe(c));
    EXPECT_EQ(fast.edgeOrder, literal.edgeOrder) << describe(c);
  }
}

}  // namespace
}  // namespace velmox
