#include "ai/shortcuts/children/counted_moves.h"

#include <cstring>

#include "ai/search/search_steps.h"
#include "ai/shortcuts/fives/far_fives.h"
#include "ai/shortcuts/fives/five_sets.h"
#include "ai/shortcuts/leaves/leaf_probe.h"
#include "ai/shortcuts/leaves/leaf_runs.h"
#include "ai/shortcuts/leaves/pre_leaf.h"
#include "engine/chain_search/chain_stream.h"
#include "engine/chain_search/edge_bits.h"

namespace velmox {

using edgebits::Bits;

// With the groups or the family of ply p leaving every child a chain of five after any of
// its moves (handsFivesToGrandchildren), every child is a pre-leaf node that settlePreLeaf settles
// and that scores 0: its leaves all score 0. The list as written holds as many moves as there are
// connected five-sets, up to the width (every one is a chain, each set listed once), the first of
// which is the list at width 1. The first child scores 0 > -32767, so plyBest(p) = 0 and plyLo(p)
// >= 0 from then on; with hi > 0 nothing cuts, so every move is tried, and no later one scores
// above 0: bestLine(p) keeps the first. A later child then has hi = -plyLo(p) <= 0, so
// settlePreLeaf takes its cut path: one leaf, and counts that do not depend on its board, and
// its certificate from ply p alone (its move left off changes nothing there). So that move need not
// be known, unless a trace is to show the child or the node.
bool countsMoves(Search& s, int p) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  st.counted[p] = false;
  st.unlisted[p] = false;
  if (!st.shortcuts.countedMoves || !st.shortcuts.preLeaf || s.g.s.debugLevel > 0 ||
      s.display.tracing() || p != st.searchDepth - 1 || st.plyHi[p] <= 0 || m.moveWidth < 1 ||
      m.moveWidth >= maxChains || !(st.groupsKeepFives[p] || everyChildKeepsFives(st.fives[p])))
    return false;
  const Bits usable = st.usableAt[p];
  const int listed = st.shortcuts.countFives ? fivesUpToAfter(memoOf(st), m.chainIndex, st.fives[p],
                                                              usable, 0, m.moveWidth)
                     : fiveSetsAtLeast(m.chainIndex, usable, m.moveWidth) ? m.moveWidth
                                                                          : 0;
  if (listed < 2) return false;
  st.countedMoves[p] = static_cast<int16_t>(listed);
  ++st.chainSearches;
  st.streamed[p] = true;
  st.counted[p] = true;
  // With plyLo(p) = -plyHi(p - 1) >= 0 from the start, the first child too has hi <= 0
  // and cuts at its one leaf, whatever its move: no move of the list is read, but for
  // bestLine(p), which the first child's 0 > -32767 sets to the first: made, if ever
  // needed, from the node's stream.
  st.unlisted[p] = st.shortcuts.unlistedFirst && st.plyHi[p - 1] <= 0;
  if (st.unlisted[p]) {
    st.listDraws[p] = s.st.rng;
    m.plyMoves[p][0][0] = 0;
    return true;
  }
  openChainsOn(m, s.st.rng, p, st.streams[p], usable, fiveKnownAt(st, p));
  nextChain(m, p, st.streams[p]);
  return true;
}

void makeCountedList(Search& s, int p) {
  SearchState& st = s.st;
  if (!st.unlisted[p]) return;
  // From the stream where the node's own chain search began.
  Random from = st.listDraws[p];
  openChainsOn(s.g.m, from, p, st.streams[p], st.usableAt[p]);
  nextChain(s.g.m, p, st.streams[p]);
  st.unlisted[p] = false;
}

void noteUnmadeBest(SearchState& st, int p) {
  st.bestUnmade[p] = true;
  st.pendingLines[p].pending = false;
  st.bestDraws[p] = st.listDraws[p];
  st.bestBoard[p] = st.usableAt[p];
}

void makeUnmadeBest(Search& s) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  for (int p = 1; p < plyCount; ++p) {
    if (!st.bestUnmade[p]) continue;
    st.bestUnmade[p] = false;
    // The list at this ply and edgeOrder are those of the search under way: kept as they are.
    const MoveRecord count = m.plyMoves[p][0], first = m.plyMoves[p][1];
    int16_t order[maxEdges + 1];
    std::memcpy(order, m.edgeOrder, sizeof order);
    const int16_t width = m.moveWidth;
    m.moveWidth = 1;
    Random from = st.bestDraws[p];
    findChainsOn(m, from, p, st.bestBoard[p]);
    m.moveWidth = width;
    st.bestLine[p] = m.plyMoves[p][1];
    m.plyMoves[p][0] = count;
    m.plyMoves[p][1] = first;
    std::memcpy(m.edgeOrder, order, sizeof order);
  }
}

namespace {

bool traced(const Search& s) {
  return s.g.s.debugLevel > 0 || s.display.tracing();
}

void wholeList(Search& s, int p) {
  makeCountedList(s, p);
  while (nextChain(s.g.m, p, s.st.streams[p])) {
  }
}

}  // namespace

void countedTry(Search& s, int p, int i) {
  SearchState& st = s.st;
  if (chainCount(s.g.m.plyMoves[p]) >= i) {
    TryMove(s, p, i);
    return;
  }
  if ((i < 2 && !st.unlisted[p]) || st.plyLo[p] < 0 || traced(s)) {
    wholeList(s, p);
    TryMove(s, p, i);
    return;
  }
  ++st.tries;
  serve(s);
  if (traced(s)) {
    wholeList(s, p);
    finishTry(s, p, i);
    return;
  }
  st.tryRemoved[p] = false;
  st.leftOff[p] = true;
  s.display.tryLine(p, true);
  s.display.afterValidTry(p);
}

// A child from the second on, while plyLo(p) >= 0 and nothing can show it, is a countedTry
// that leaves its move off, then a pre-leaf node that settlePreLeaf cuts at its one leaf:
// counts and services that do not depend on the move. Each takes two tries, two nodes, one
// leaf, three chain searches, one evaluation, five services and two poll steps, and gives
// the node 0, which changes nothing there; what they would draw comes from their own
// streams, which nothing reads. While the services pass quietly (quietServices) none of
// them reads a key, so a run is one count.
// Nothing reads the child's ply after its node but the next node there, which makes it
// afresh, so the run may take in the last child too.
namespace {

constexpr uint32_t childServices = 5;

// That many such children counted, with the services and poll steps given.
void countCutChildren(Search& s, int children, uint32_t services, int pollSteps) {
  SearchState& st = s.st;
  const auto k = static_cast<uint64_t>(children);
  st.tries += 2 * k;
  st.nodes += 2 * k;
  st.leaves += k;
  st.chainSearches += 3 * k;
  st.evalCount += children;
  passQuietly(s, services, pollSteps);
  s.display.evaluationCounter();
}

// The children from try i on, each a pre-leaf node cut at one leaf with chains of five for
// both, passed as one count (passCountedChildren), tryIndex(p) at the last of them.
void passChildren(Search& s, int p, int i, int children) {
  // The first child's poll step has been taken.
  countCutChildren(s, children, childServices * static_cast<uint32_t>(children), 2 * children - 1);
  s.st.tryIndex[p] = static_cast<int16_t>(i + children - 1);
}

}  // namespace

bool passCountedChildren(Search& s, int p, int i, int count) {
  SearchState& st = s.st;
  if (!st.shortcuts.bulkLeaves || (i < 2 && !st.unlisted[p]) || st.plyLo[p] < 0 || traced(s) ||
      chainCount(s.g.m.plyMoves[p]) >= i)
    return false;
  const uint32_t fit = quietServices(s) / childServices;
  const int most = count - i + 1;
  const int children = static_cast<uint32_t>(most) < fit ? most : static_cast<int>(fit);
  if (children <= 0) return false;
  passChildren(s, p, i, children);
  // The first child's 0 is the node's best so far, its move bestLine(p).
  if (i == 1) {
    st.plyBest[p] = 0;
    noteUnmadeBest(st, p);
  }
  return true;
}

// From the second try on, plyLo(p) >= 0 (the first child scored 0 or the window began
// there), so each child has hi <= 0, and as a pre-leaf node it cuts at its first leaf. A
// child that settlePreLeaf finds a chain of five for after each of its moves without
// flooding its groups (the node's groups two moves on, its handed sets, or the sets of its
// family or two of its far five-sets that the child's move misses) is settled with the
// counts and services of a counted child, whose 0 changes nothing here (plyBest(p)
// is 0 already, below hi). Only its bestLine at the pre-leaf ply is left, never shown.
namespace {

// Every move after the one that removes moved leaves a chain of five: two far five-sets of
// ply p that it misses, or the sets of its family that it misses, show it.
bool keepsFivesAfter(const SearchState& st, int p, Bits moved) {
  return farFivesMissed(st.farFives[p], moved, 2) >= 2 || keptKeepFives(st.fives[p], moved);
}

}  // namespace

bool passListedChildren(Search& s, int p, int i, int count) {
  SearchState& st = s.st;
  const Model& m = s.g.m;
  if (!st.shortcuts.bulkLeaves || !st.shortcuts.farFamily || !st.shortcuts.preLeaf ||
      st.counted[p] || i < 2 || p + 1 != st.searchDepth || st.plyHi[p] <= 0 || st.plyLo[p] < 0 ||
      st.plyBest[p] != 0 || traced(s) || m.moveWidth < 1)
    return false;
  const bool every = st.groupsKeepFives[p] || st.fivesHanded[p] >= parentHands;
  if (!every && st.farFives[p].count < 2 && st.fives[p].count < 1) return false;
  const uint32_t fit = quietServices(s) / childServices;
  const int listed = chainCount(m.plyMoves[p]) < count ? chainCount(m.plyMoves[p]) : count;
  if (listed < i) return false;
  const int most =
      static_cast<uint32_t>(listed - i + 1) < fit ? listed - i + 1 : static_cast<int>(fit);
  int children = 0;
  for (; children < most; ++children) {
    const edgebits::Bits moved = edgesOf(m.plyMoves[p][i + children]);
    if (!every && !keepsFivesAfter(st, p, moved)) break;
  }
  if (children <= 0) return false;
  passChildren(s, p, i, children);
  return true;
}

namespace {

// Try 1 at ply p, left off the board, and its child's node with a list of five-edge
// chains, counted; the child's ply as its node leaves it (scoring 0), for
// whatever reads it before the next node there.
void passTryAndChild(Search& s, int p, Bits usable) {
  SearchState& st = s.st;
  ++st.tries;
  st.tryRemoved[p] = false;
  st.leftOff[p] = true;
  ++st.nodes;
  ++st.chainSearches;
  const int c = p + 1;
  st.usableAt[c] = usable;
  st.farFives[c].count = -1;
  st.fives[c].count = -1;
  st.groupsKeepFives[c] = false;
  st.nextGroupSize[c] = -1;
  st.plyScore[c] = 0;
}

}  // namespace

// The node lists one move because every move leaves every grandchild a chain of five
// (handsFivesToGrandchildren), so the child is a pre-leaf node whose moves and leaves all
// have forced length 5: settlePreLeaf counts it without its groups. A node with hi <= 0
// that streams its list instead has the same child where its first move misses two of its
// far five-sets or leaves its family keeping five (as passListedChildren asks of each
// child), and the child's 0 >= hi cuts it there too. With hi = -plyLo(p) <= 0
// it cuts at its first leaf; else it tries every move of its list, which holds the connected
// five-sets of its board up to the width (fivesHere's count, from the same sets), and every
// leaf scores 0. Either way it scores 0 and records no move that is ever shown (bestLine at
// the pre-leaf ply), and the try, the node and each leaf take the counts, services and
// poll steps below, which do not depend on anything else of the board. While the
// services pass quietly nothing can show or stop them, and nothing reads the child's ply
// before the next node there makes it afresh, so the move need not be made on the board.
bool passPreLeafChild(Search& s, int p, int i) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  if (!st.shortcuts.cutChildren || !st.shortcuts.preLeaf || !st.shortcuts.countFives ||
      !st.shortcuts.bulkLeaves || i != 1 || p + 1 != st.searchDepth || traced(s) ||
      m.moveWidth < 1 || chainCount(m.plyMoves[p]) < 1)
    return false;
  const bool everyMove = st.firstOnly[p] && handsFivesToGrandchildren(st, p);
  if (!everyMove && !(st.streamed[p] && st.plyHi[p] <= 0 && st.shortcuts.farFamily)) return false;
  const int width = m.moveWidth;
  // The try's service and the child's, then three for each leaf: at most the width of them.
  const bool all = -st.plyLo[p] > 0;
  if (2 + leafServices * static_cast<uint32_t>(all ? width : 1) > quietServices(s)) return false;
  const Bits moved = edgesOf(m.plyMoves[p][i]);
  if (!everyMove && !keepsFivesAfter(st, p, moved)) return false;
  const Bits usable = st.usableAt[p] & ~moved;
  int leaves = 1;
  if (all) leaves = fivesAfterMove(s, p, moved, width);
  if (leaves < 1) return false;
  passTryAndChild(s, p, usable);
  passQuietly(s, 2, 0);
  countQuietLeaves(s, leaves);
  return true;
}

// Two plies above the pre-leaf nodes, a node with hi <= 0 whose first move misses three of
// its far five-sets: each move of the child meets one of them at most, and so does each
// move after it, so every grandchild of the child keeps one, a chain of five. The child
// (hi = -plyLo(p) > 0) is then a counting node (countsMoves): with plyHi(p) <= 0 it lists
// nothing, and each of its moves, its count of them, passes as counted children pass, the
// first setting its bestLine, left to be made from the child's stream, keyed by the move.
// It scores 0. The try, the child and its children take the counts, services and poll
// steps below.
bool passCountingChild(Search& s, int p, int i) {
  SearchState& st = s.st;
  Model& m = s.g.m;
  if (!st.shortcuts.cutChildren || !st.shortcuts.countedMoves || !st.shortcuts.unlistedFirst ||
      !st.shortcuts.preLeaf || !st.shortcuts.countFives || !st.shortcuts.bulkLeaves ||
      !st.shortcuts.farFamily || i != 1 || p + 2 != st.searchDepth || st.plyHi[p] > 0 ||
      -st.plyLo[p] <= 0 || traced(s) || m.moveWidth < 1 || m.moveWidth >= maxChains ||
      chainCount(m.plyMoves[p]) < 1 || st.farFives[p].count < 1)
    return false;
  // The try's service and the child's, then five for each of its children: at most the
  // width of them.
  const int width = m.moveWidth;
  if (2 + childServices * static_cast<uint32_t>(width) > quietServices(s)) return false;
  const Bits moved = edgesOf(m.plyMoves[p][i]);
  const Bits usable = st.usableAt[p] & ~moved;
  // The child keeps those its move missed and looks for more as inheritFarFives does, in
  // the slot it would take them from (a local set would be cleared first, at some cost).
  FarFives& far = st.farGiven[p + 1];
  keepFarFives(st.farFives[p], moved, far);
  if (far.count < 3) addFarFives(m.chainIndex, usable, 3, far);
  if (far.count < 3) {
    // The child, entered as written, takes them rather than look again.
    st.farGivenFor[p + 1] = usable;
    return false;
  }
  far.count = -1;
  const int moves = fivesUpToAfter(memoOf(st), m.chainIndex, st.fives[p], usable, moved, width);
  if (moves < 2) return false;
  const uint32_t services = 2 + childServices * static_cast<uint32_t>(moves);
  const int c = p + 1;
  st.listDraws[c] = streamOf(pathAfter(st.path[p], moved));
  passTryAndChild(s, p, usable);
  noteUnmadeBest(st, c);
  countCutChildren(s, moves, services, 2 * moves);
  return true;
}

void fillInCountedTry(Search& s, int p) {
  SearchState& st = s.st;
  if (p < 1 || !st.leftOff[p] || !traced(s)) return;
  // The try's own hooks drew nothing (no trace then); its move is made as it would be.
  wholeList(s, p);
  st.leftOff[p] = false;
  applyTriedMove(s, p, st.tryIndex[p]);
}

}  // namespace velmox
