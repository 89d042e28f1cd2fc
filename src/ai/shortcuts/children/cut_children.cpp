#include "ai/shortcuts/children/cut_children.h"

#include "ai/search/search_steps.h"
#include "ai/shortcuts/children/counted_moves.h"
#include "ai/shortcuts/groups/edge_groups.h"
#include "ai/shortcuts/fives/far_fives.h"
#include "ai/shortcuts/fives/five_sets.h"
#include "ai/shortcuts/leaves/leaf_probe.h"
#include "ai/shortcuts/leaves/leaf_runs.h"
#include "ai/shortcuts/leaves/pre_leaf.h"
#include "engine/chain_search/chain_parts.h"
#include "engine/chain_search/edge_bits.h"

namespace velmox {

using edgebits::Bits;

namespace {

// The child's try and node, and its child's try and node, then three for each leaf.
constexpr uint32_t childServices = 4;
// A counted child: its try and node, its leaf's try and node, and the evaluation.
constexpr uint32_t countedChildServices = 5;

// Every position two moves from the board of ply p less moved has a chain of five: three
// far sets of ply p that moved misses (each later move meets one at most), or the sets of
// the family that it misses (everyChildKeepsFives).
bool keepsFivesTwoMovesOn(const SearchState& st, int p, Bits moved) {
  if (farFivesMissed(st.farFives[p], moved, 3) >= 3) return true;
  const FiveFamily& f = st.fives[p];
  return f.count > 0 && everyChildKeepsFivesOf(f, setsMissing(f.set, f.count, moved));
}

// The far sets of ply p that moved misses and more found on board (the board of ply p less
// moved), as passCountingChild looks for them: three of them leave every position two moves
// away a chain of five.
bool farFivesAdded(Search& s, int p, Bits moved, Bits board) {
  // In the slot the node two plies down takes them from, emptied after (a local set would
  // be cleared first, at some cost).
  FarFives& kept = s.st.farGiven[p + 2];
  keepFarFives(s.st.farFives[p], moved, kept);
  addFarFives(s.g.m.chainIndex, board, 3, kept);
  const bool enough = kept.count >= 3;
  kept.count = -1;
  return enough;
}

// Every position one move from the board of ply p less moved, then less next, has a chain
// of five: two far sets of ply p that both miss, or the family's sets that moved missed
// keeping five after next as keptKeepFives asks, or else that board's groups
// (groupsKeepFive).
bool keepsFivesAfterBoth(const Search& s, int p, Bits moved, Bits next) {
  const SearchState& st = s.st;
  if (farFivesMissed(st.farFives[p], moved | next, 2) >= 2) return true;
  const FiveFamily& f = st.fives[p];
  if (f.count > 0) {
    const uint32_t kept = setsMissing(f.set, f.count, moved);
    if (edgebits::population32(kept) >= parentHands ||
        keepsFivesOf(f, kept & setsMissing(f.set, f.count, next)))
      return true;
  }
  return groupsKeepFive(s.g.m.chainIndex, st.usableAt[p] & ~(moved | next), 1, false);
}

// keepsFivesAfterBoth can hold for some next move: the sets it asks for that moved misses,
// or edges enough left after it for a group that no one move breaks.
bool mayKeepFivesAfter(const Search& s, int p, Bits moved) {
  const SearchState& st = s.st;
  if (farFivesMissed(st.farFives[p], moved, 2) >= 2) return true;
  const FiveFamily& f = st.fives[p];
  if (f.count > 0 && keepsFivesOf(f, setsMissing(f.set, f.count, moved))) return true;
  return edgebits::population(st.usableAt[p] & ~moved) - maxChainLength >=
         unbrokenGroup(s.g.m.chainIndex, 1);
}

// Boards of fewer usable edges than this, where few children keep the sets a pass needs.
constexpr int roomyBoard = 12 * maxChainLength;

// What a run of passed children takes, summed child by child. Every try of a child's
// subtree leads to one node there, so tries and nodes are the same count.
struct Run {
  int children = 0;
  uint64_t nodes = 0, leaves = 0, chainSearches = 0;
  uint32_t services = 0;
  int pollSteps = 0;

  void add(uint64_t childNodes, uint64_t childLeaves, uint64_t searches, uint32_t childServices,
           int childPollSteps) {
    nodes += childNodes;
    leaves += childLeaves;
    chainSearches += searches;
    services += childServices;
    pollSteps += childPollSteps;
  }
};

void countRun(Search& s, int p, int i, const Run& run) {
  SearchState& st = s.st;
  st.tries += run.nodes;
  st.nodes += run.nodes;
  st.leaves += run.leaves;
  st.chainSearches += run.chainSearches;
  st.evalCount += static_cast<int64_t>(run.leaves);
  // The first child's poll step has been taken.
  passQuietly(s, run.services, run.pollSteps - 1);
  s.display.evaluationCounter();
  st.tryIndex[p] = static_cast<int16_t>(i + run.children - 1);
  st.cutsPassed[p] = static_cast<int16_t>(st.cutsPassed[p] + run.children);
}

// From the second try on, with plyBest(p) = 0 < hi and plyLo(p) >= 0, a child c has
// hi = -plyLo(p) <= 0 and its child g has hi = plyHi(p) > 0. Where every position two moves
// from c keeps a chain of five, or every position a move from g does, c's first move is a
// chain of five, found from c's stream as listFirstChain finds it; g lists the connected
// five-sets of its board up to the width (every one a chain, each listed once), and every
// leaf has chains of five for both sides and scores 0. Where the family or the groups
// (fiveSetsAtLeast) show g the width's worth of sets, g tries that many leaves, none cutting, and
// scores 0; c's first move scores 0 > -32767, is its bestLine, and cuts it. c gives p 0, which
// changes nothing there. Each child so takes the counts, services and poll steps below.
bool passOverPreLeaf(Search& s, int p, int i, int listed, uint32_t quiet) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  const int width = m.moveWidth;
  const FiveFamily& family = st.fives[p];
  const Bits usable = st.usableAt[p];
  const int c = p + 1;
  const auto leaves = static_cast<uint64_t>(width);
  const uint32_t services = childServices + leafServices * static_cast<uint32_t>(width);
  Run run;
  for (; i + run.children <= listed && run.services + services <= quiet; ++run.children) {
    const Bits move = edgesOf(m.plyMoves[p][i + run.children]);
    const bool everyMove = keepsFivesTwoMovesOn(st, p, move);
    // What the child's first move can only take away is asked first: finding it costs more.
    if (!everyMove && (!mayKeepFivesAfter(s, p, move) ||
                       familyFives(family, usable & ~move, move, width) < width))
      break;
    // The child's first move from a copy of the generator, kept only if the child passes.
    // Where no certificate holds yet, one that holds for this move shows a chain of five
    // on the child's board too, so a move found on the claim of one is its first move.
    Random from = streamOf(pathAfter(st.path[p], move));
    findFirstChainOn(m, from, c, usable & ~move, true);
    const Bits first = chainCount(m.plyMoves[c]) < 1 ? 0 : edgesOf(m.plyMoves[c][1]);
    const Bits both = move | first;
    if (first == 0 || (!everyMove && !keepsFivesAfterBoth(s, p, move, first)) ||
        (familyFives(family, usable & ~both, both, width) < width &&
         !fiveSetsAtLeast(m.chainIndex, usable & ~both, width))) {
      ++st.cutsMissed[p];
      break;
    }
    st.bestLine[c] = m.plyMoves[c][1];
    run.add(2 + leaves, leaves, 2 + 2 * leaves, services, 2 + width);
  }
  if (run.children <= 0) return false;
  lineMade(st, c);
  countRun(s, p, i, run);
  return true;
}

// One ply higher the same child c has hi <= 0 and its child d hi = plyHi(p) > 0, lo =
// -plyHi(c) >= 0, d's children hi <= 0: a node counting its moves (countsMoves), each of
// them a pre-leaf node cut at its first leaf. Where every position two moves from d keeps
// a chain of five (three far sets of ply p, or the family's sets, that c's and d's moves
// both miss, or three far sets found on d's board, or d's groups), c's first move, found from its
// stream, is a chain of five; d lists as many moves as it has connected five-sets, up to the width
// (fivesUpToAfter, as passCountingChild counts them), each child of d takes what a counted
// child takes (countCutChildren), and d scores 0: its first move is its bestLine, left to
// be made from d's stream, keyed by both moves, as at a counting node. c's first move scores
// 0 > -32767 and cuts it, and c gives p 0.
bool passOverCounting(Search& s, int p, int i, int listed, uint32_t quiet) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  const int width = m.moveWidth;
  const FiveFamily& family = st.fives[p];
  const Bits usable = st.usableAt[p];
  const int c = p + 1, d = p + 2;
  Run run;
  Bits lastBoard = 0;
  Random lastList;
  // A child with one move for its child takes the fewest services.
  for (; i + run.children <= listed && run.services + 4 + countedChildServices <= quiet;
       ++run.children) {
    const Bits move = edgesOf(m.plyMoves[p][i + run.children]);
    const uint64_t childPath = pathAfter(st.path[p], move);
    Random from = streamOf(childPath);
    findFirstChainOn(m, from, c, usable & ~move, true);
    if (chainCount(m.plyMoves[c]) < 1) {
      ++st.cutsMissed[p];
      break;
    }
    const Bits both = move | edgesOf(m.plyMoves[c][1]);
    const Bits board = usable & ~both;
    const int moves = keepsFivesTwoMovesOn(st, p, both) || farFivesAdded(s, p, both, board) ||
                              groupsKeepFive(m.chainIndex, board, 2, false)
                          ? fivesUpToAfter(memoOf(st), m.chainIndex, family, board, both, width)
                          : 0;
    if (moves < 1) {
      ++st.cutsMissed[p];
      break;
    }
    const uint32_t services = 4 + countedChildServices * static_cast<uint32_t>(moves);
    if (run.services + services > quiet) break;
    const auto k = static_cast<uint64_t>(moves);
    lastList = streamOf(pathAfter(childPath, edgesOf(m.plyMoves[c][1])));
    lastBoard = board;
    st.bestLine[c] = m.plyMoves[c][1];
    run.add(2 + 2 * k, k, 2 + 3 * k, services, 2 + 2 * moves);
  }
  if (run.children <= 0) return false;
  lineMade(st, c);
  st.usableAt[d] = lastBoard;
  st.listDraws[d] = lastList;
  noteUnmadeBest(st, d);
  countRun(s, p, i, run);
  return true;
}

}  // namespace

// Nothing reads the plies below p before the next node there makes them afresh, but their
// bestLines; while the services pass quietly nothing can show or stop the children.
bool passCuttingChildren(Search& s, int p, int i, int count) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  const int above = st.searchDepth - p;
  if (!st.shortcuts.cuttingChildren || !st.shortcuts.preLeaf || !st.shortcuts.bulkLeaves ||
      st.counted[p] || i < 2 || above < 2 || above > 3 || m.edgeCount <= smallBoardEdges ||
      st.plyHi[p] <= 0 || st.plyLo[p] < 0 || st.plyBest[p] != 0 || s.g.s.debugLevel > 0 ||
      s.display.tracing() || m.moveWidth < 1 || m.moveWidth >= maxChains || st.fives[p].count < 1 ||
      !groupsGiveChains(m))
    return false;
  // Where the children's first moves mostly break what the pass needs, finding them is
  // work the children then do again.
  if (st.cutsMissed[p] > 1 + st.cutsPassed[p] / 4) return false;
  // On a board of fewer edges few children keep enough sets to pass.
  if (edgebits::population(st.usableAt[p]) < roomyBoard) return false;
  const int listed = chainCount(m.plyMoves[p]) < count ? chainCount(m.plyMoves[p]) : count;
  const uint32_t quiet = quietServices(s);
  return above == 2 ? passOverPreLeaf(s, p, i, listed, quiet)
                    : passOverCounting(s, p, i, listed, quiet);
}

}  // namespace velmox
