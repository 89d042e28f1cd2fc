#include "ai/search/search.h"

#include "ai/evaluate.h"
#include "ai/search/node_streams.h"
#include "ai/search/search_helpers.h"
#include "ai/search/search_steps.h"
#include "ai/shortcuts/children/counted_moves.h"
#include "ai/shortcuts/children/cut_children.h"
#include "ai/shortcuts/fives/far_fives.h"
#include "ai/shortcuts/fives/five_sets.h"
#include "ai/shortcuts/leaves/leaf_probe.h"
#include "ai/shortcuts/leaves/pre_leaf.h"
#include "ai/shortcuts/groups/small_groups.h"
#include "engine/chain_search/chain_search.h"
#include "engine/chain_search/chain_stream.h"
#include "engine/chain_search/edge_bits.h"
#include "engine/chains.h"
#include "engine/moves.h"
#include "platform/sound/speaker.h"
#include "util/util.h"

namespace velmox {

namespace {

constexpr int deepestSearch = 10;

// A node whose children are leaves, with hi <= 0, cuts after its first move. The leaf
// lists the same chains for both sides (they do not depend on the side), so it scores 0
// or -32767, never +32767: the first move scores 0 or +32767 here, at least hi, and is
// the only one tried. One ply higher the same holds when the five-sets found at the node
// leave every grandchild a chain (see pre_leaf.h): every child then scores 0, whichever
// way it is searched, and the first move scores 0 >= hi.
// The chain search's list is a prefix of the same enumeration at every width of at least
// 1, and its draws and edgeOrder do not depend on the width, so a width of 1 gives the
// same first chain from the same draws. Only the list's count differs, which nothing
// reads with the trace off (mobility at an inner node is overwritten by the leaf below
// before Evaluate reads it).
bool cutsAtFirstMove(const Search& s, int p) {
  const SearchState& st = s.st;
  if (!st.shortcuts.firstChain || s.g.s.debugLevel > 0 || s.display.tracing() || st.plyHi[p] > 0 ||
      s.g.m.moveWidth < 1)
    return false;
  return st.searchDepth == p || (st.searchDepth == p + 1 && handsFivesToGrandchildren(st, p));
}

// The list of an inner node, on the usable edges noted at its entry.
void listHere(Search& s, int p) {
  ++s.st.chainSearches;
  findChainsOn(s.g.m, s.st.rng, p, s.st.usableAt[p], fiveKnownAt(s.st, p));
}

// Where its first chain is read off the draws (the order of a small board is made faster
// whole), nothing reads this list's edgeOrder: the child and any later list shuffle it
// afresh, and a trace switched on remakes the list from its draws (listAt).
bool orderLater(const Search& s) {
  return s.st.shortcuts.tracedFirst && s.g.m.edgeCount > smallBoardEdges;
}

void listFirstChain(Search& s, int p) {
  Model& m = s.g.m;
  s.st.firstOnly[p] = true;
  s.st.listAt[p] = s.st.rng;
  if (orderLater(s)) {
    ++s.st.chainSearches;
    findFirstChainOn(m, s.st.rng, p, s.st.usableAt[p], fiveKnownAt(s.st, p));
    return;
  }
  const int16_t width = m.moveWidth;
  m.moveWidth = 1;
  listHere(s, p);
  m.moveWidth = width;
}

// The tries read the list only up to the one under way, and stop where it ends: made
// entry by entry from the same walk (chain_stream.h), it gives them the same moves, and
// the draws and edgeOrder are taken at once as findChains takes them. Only its count is
// short until the walk is done, which nothing reads with the trace off (as above); a trace
// switched on below the node shows counts, so the list is then made whole. The trace is
// off only when it is off now and also was at this node's entry, where the display took
// its level: one switched off at the node's own event service still shows its tries.
bool openStream(Search& s, int p) {
  SearchState& st = s.st;
  // With hi > 0 a node on a large board mostly tries every move, and the whole list is
  // faster made at once; on the smallest boards won and lost scores cut such nodes too.
  if (!st.shortcuts.lazyList || s.g.s.debugLevel > 0 || s.display.tracing()) return false;
  if (st.plyHi[p] > 0 && s.g.m.edgeCount > smallBoardEdges) return false;
  // As for listFirstChain, nothing reads edgeOrder before it is shuffled afresh, and such
  // a node mostly reads its first entry alone: its order is made only if the walk goes far.
  if (!openChainsOn(s.g.m, s.st.rng, p, st.streams[p], st.usableAt[p], fiveKnownAt(st, p),
                    orderLater(s)))
    return false;
  ++st.chainSearches;
  nextChain(s.g.m, p, st.streams[p]);
  return true;
}

// The next entry, when the list as written has one beyond count.
bool moreMoves(Search& s, int p, int& count) {
  if (!s.st.streamed[p] || s.st.counted[p] || !nextChain(s.g.m, p, s.st.streams[p])) return false;
  count = chainCount(s.g.m.plyMoves[p]);
  return true;
}

// The leaf's board is its grandparent's with the two tried moves' edges removed (none for
// a try that failed or was left off). Where the grandparent's groups keep a chain of five
// two moves away, or a five-set of its family misses both moves, the forced length is 5. Else every
// chain the parent listed has the parent's forced length, and one that misses the parent's move is
// still there, so the leaf's forced length is at least that; never more, since removing edges makes
// no chain longer. -1 when neither shows it.
int knownLeafLength(const Search& s, int p) {
  constexpr int looked = 8;
  const Model& m = s.g.m;
  const SearchState& st = s.st;
  if (!st.shortcuts.leafFromList || p < 3) return -1;
  const edgebits::Bits moved = triedEdges(s, p - 1);
  if (st.groupsKeepFives[p - 2]) return maxChainLength;
  const FiveFamily& family = st.fives[p - 2];
  if (family.count > 0) {
    const edgebits::Bits both = moved | triedEdges(s, p - 2);
    for (int i = 0; i < family.count; ++i)
      if ((edgebits::bits(family.set[i]) & both) == 0) return maxChainLength;
  }
  const ChainList& list = m.plyMoves[p - 1];
  const int count = chainCount(list);
  if (st.counted[p - 1] || count < 1) return -1;
  if (moved == 0) return list[1][0];
  const int tried = st.tryIndex[p - 1];
  for (int j = 1; j <= count && j <= looked; ++j) {
    if (j == tried) continue;
    // One mask per chain: testing edge by edge takes a 128-bit shift each.
    edgebits::Bits chain = 0;
    for (int k = 1; k <= list[j][0]; ++k) chain |= edgebits::bitOf(list[j][k]);
    if ((chain & moved) == 0) return list[1][0];
  }
  return -1;
}

// The parent had forced length 5 with one group B of five edges or more (settlePreLeaf
// noted it), so its move is a five-set inside B. The leaf keeps the parent's other groups,
// the largest with m edges, and the pieces the move leaves of B: its forced length is the
// largest of m and those pieces, capped at 5.
int leafLengthByGroups(const Search& s, int p) {
  const SearchState& st = s.st;
  return largestPiece(s.g.m.chainIndex, st.largeGroup[p - 1] & ~triedEdges(s, p - 1),
                      st.largeGroupSize[p - 1] - maxChainLength, st.nextGroupSize[p - 1]);
}

void scoreLeaf(Search& s, int p) {
  Model& m = s.g.m;
  SearchState& st = s.st;
  const int side = m.plySide[p];
  ++st.leaves;
  st.chainSearches += 2;
  int known = -1;
  if (st.shortcuts.leaf && s.g.s.debugLevel <= 0 && m.moveWidth >= 1 &&
      (known = knownLeafLength(s, p)) >= 2) {
    probeLeafOfLength(m, known);
  } else if (st.shortcuts.leaf && st.shortcuts.leafFromGroups && s.g.s.debugLevel <= 0 &&
             m.moveWidth >= 1 && p >= 2 && st.nextGroupSize[p - 1] >= 0 && st.tryRemoved[p - 1]) {
    probeLeafOfLength(m, leafLengthByGroups(s, p));
  } else if (st.shortcuts.leaf && s.g.s.debugLevel <= 0 && m.moveWidth >= 1 && p >= 2 &&
             groupsGiveChains(m)) {
    probeLeafOfLength(m,
                      forcedLengthIn(m.chainIndex, st.usableAt[p - 1] & ~triedEdges(s, p - 1)));
  } else if (st.shortcuts.leaf && s.g.s.debugLevel <= 0 && probeLeaf(m, p)) {
    // Both counts are equal; probeLeaf leaves 1 or 0 in both, all Evaluate can tell apart.
  } else {
    findChains(m, s.st.rng, p);
    m.mobility[side] = static_cast<int16_t>(chainCount(m.plyMoves[p]));
    m.plySide[p] = static_cast<int16_t>(otherSide(side));
    findChains(m, s.st.rng, p);
    m.mobility[otherSide(side)] = static_cast<int16_t>(chainCount(m.plyMoves[p]));
    m.plySide[p] = static_cast<int16_t>(side);
  }
  st.plyScore[p] = Evaluate(m, p);
  ++st.evalCount;
  serve(s);
  s.display.evaluationCounter();
}

// The node's stream, from the move that led to it (the edges it removed, or a listed move
// that failed its check); a move left off the board leads to a child whose draws nothing reads.
void enterStream(Search& s, int p) {
  SearchState& st = s.st;
  if (p == 1) {
    st.path[1] = rootPath(st.searchKey, st.searchDepth);
  } else {
    const int q = p - 1;
    const edgebits::Bits moved = st.tryRemoved[q] ? st.triedMask[q]
                                 : st.leftOff[q]  ? 0
                                                  : edgesOf(s.g.m.plyMoves[q][st.tryIndex[q]]);
    st.path[p] = pathAfter(st.path[q], moved);
  }
  st.rng = streamOf(st.path[p]);
}

// Helpers work only between a node's second move and the end of its loop, so that none
// outlives it or runs while its first move's subtree uses them.
struct HelpersAtNode {
  explicit HelpersAtNode(SearchHelpers* h) : helpers(h) {}
  ~HelpersAtNode() {
    if (begun) helpers->stopAll();
  }
  HelpersAtNode(const HelpersAtNode&) = delete;
  HelpersAtNode& operator=(const HelpersAtNode&) = delete;
  SearchHelpers* helpers;
  bool begun = false;
};

}  // namespace

void searchMovesFrom(Search& s, int p, int first, bool firstServed) {
  Model& m = s.g.m;
  SearchState& st = s.st;
  int count = st.counted[p] ? st.countedMoves[p] : chainCount(m.plyMoves[p]);
  HelpersAtNode helped(helpersApply(s, p) ? s.helpers : nullptr);
  for (st.tryIndex[p] = static_cast<int16_t>(first);
       st.tryIndex[p] <= count || moreMoves(s, p, count); ++st.tryIndex[p]) {
    const int i = st.tryIndex[p];
    const bool served = firstServed && i == first;  // its poll step and service taken
    if (!served && --st.pollCountdown < 0) {
      st.pollCountdown = 3;
      PollSearchKeys(s);
    }
    if (st.searchInterrupted) return;
    if (st.counted[p] ? passCountedChildren(s, p, i, count)
                      : passListedChildren(s, p, i, count) || passCuttingChildren(s, p, i, count)) {
      // The poll step just taken was the first of the children passed in bulk.
      continue;
    }
    if (helped.helpers != nullptr && i == 2 && !helped.begun) {
      helped.helpers->beginNode(s, p);
      helped.begun = true;
    }
    if (!st.counted[p] && !served && (passPreLeafChild(s, p, i) || passCountingChild(s, p, i))) {
      // The try and its child counted; plyScore(p + 1) is the child's.
    } else {
      if (st.counted[p])
        countedTry(s, p, i);
      else if (served)
        finishTry(s, p, i);
      else
        TryMove(s, p, i);
      s.display.window(p);
      // A trace switched on meanwhile shows every node from here on.
      if (helped.begun && helpersApply(s, p))
        searchChildWithHelpers(s, p, i, count);
      else
        SearchNode(s);
    }
    if (st.streamed[p] && (s.g.s.debugLevel > 0 || s.display.tracing())) {
      if (st.counted[p]) makeCountedList(s, p);
      while (nextChain(m, p, st.streams[p])) {
      }
      if (!st.counted[p]) count = chainCount(m.plyMoves[p]);
    }
    // The same for a node that listed its first chain alone: it cuts after this move, but
    // its node line shows the whole list's count.
    if (st.firstOnly[p] && (s.g.s.debugLevel > 0 || s.display.tracing())) {
      Random from = st.listAt[p];
      findChainsOn(m, from, p, st.usableAt[p]);
      st.firstOnly[p] = false;
      count = chainCount(m.plyMoves[p]);
    }
    st.plyScore[p] = static_cast<int16_t>(-st.plyScore[p + 1]);
    UntryMove(s, p, i);
    if (st.searchInterrupted) return;
    if (st.plyScore[p] > st.plyBest[p]) {
      st.plyBest[p] = st.plyScore[p];
      RecordBest(s, p, i);
    }
    s.display.nodeLine(p);
    if (st.plyBest[p] >= st.plyHi[p]) break;
    if (st.plyBest[p] > st.plyLo[p]) st.plyLo[p] = st.plyBest[p];
  }
  st.plyScore[p] = st.plyBest[p];
}

int levelDepth(int level) {
  return level + 3;
}
int levelWidth(int level) {
  return (level - 1) * 5 + 6;
}

void RunSearch(Search& s) {
  Model& m = s.g.m;
  SearchState& st = s.st;
  st.searchLevel = s.g.s.level;
  st.maxDepth = static_cast<int16_t>(levelDepth(st.searchLevel));
  m.moveWidth = static_cast<int16_t>(levelWidth(st.searchLevel));
  copyPly(m, 1);
  st.searchKey = takeSearchKey(s.g.rng);
  st.rng = streamOf(rootPath(st.searchKey, 0));
  listChains(s, 1);
  if (chainCount(m.plyMoves[1]) < 3) st.maxDepth = deepestSearch;
  if (st.maxDepth > deepestSearch) st.maxDepth = deepestSearch;
  if (st.depthCap > 0 && st.depthCap < st.maxDepth) st.maxDepth = st.depthCap;
  st.memoKey = memoFingerprint(m.chainIndex, m.moveWidth);
  prepareMemo(*st.memo.memo, st.memoKey);
  // Far sets handed to a child hold for the board layout they were found on.
  for (FarFives& given : st.farGiven) given.count = -1;
  s.display.clearPrincipalLines();
  st.evalCount = 0;
  st.pollCountdown = 0;
  platform::discardKeys(s.g.p);
  for (st.searchDepth = 1; st.searchDepth <= st.maxDepth; ++st.searchDepth) {
    for (int p = 0; p < plyCount; ++p) lineMade(st, p);
    for (int p = 0; p <= deepestSearch; ++p) {
      st.bestLine[p][0] = 0;
      st.plyLo[p] = lostScore;
      st.plyHi[p] = wonScore;
    }
    st.ply = 0;
    SearchNode(s);
    if (isDecidedScore(st.plyBest[1])) break;
  }
  makeLazyLines(s);
  s.display.beforeSend();
}

void makeLazyLines(Search& s) {
  makeUnmadeBest(s);
  writePendingLines(s);
}

void SearchNode(Search& s) {
  Model& m = s.g.m;
  SearchState& st = s.st;
  if (st.searchInterrupted) return;
  ++st.nodes;
  s.display.takeTraceLevel(s.g.s.debugLevel);
  serve(s);
  const int p = ++st.ply;
  fillInCountedTry(s, p - 1);
  enterStream(s, p);
  st.leftOff[p] = false;
  copyPly(m, p);
  s.display.drawPly(p);
  if (st.searchDepth < p) {
    scoreLeaf(s, p);
  } else {
    st.plyHi[p] = static_cast<int16_t>(-st.plyLo[p - 1]);
    // This board is the parent's at its entry less the edges its try removed.
    st.usableAt[p] = p >= 2 ? st.usableAt[p - 1] & ~triedEdges(s, p - 1) : usableEdges(m, p);
    st.groupTables[p].made = false;
    st.cutsPassed[p] = st.cutsMissed[p] = 0;
    st.groupsKeepFives[p] = false;
    st.fiveSeen[p] = false;
    if (settleSmallGroups(s, p)) {
      st.ply = p - 1;
      s.display.drawPly(p - 1);
      return;
    }
    inheritFarFives(s, p);
    inheritFives(s, p);
    // Without a family the groups alone may tell it (inheritFives asks them otherwise).
    if (p == st.searchDepth - 1 && st.fives[p].count < 0) noteGroupsForGrandchildren(s, p);
    if (p == st.searchDepth - 1) noteFivesForChildren(s, p);
    if (settlePreLeaf(s, p)) {
      st.ply = p - 1;
      s.display.drawPly(p - 1);
      return;
    }
    st.streamed[p] = false;
    st.counted[p] = false;
    st.unlisted[p] = false;
    st.firstOnly[p] = false;
    if (cutsAtFirstMove(s, p))
      listFirstChain(s, p);
    else if (countsMoves(s, p)) {
    } else if (!(st.streamed[p] = openStream(s, p)))
      listHere(s, p);
    m.mobility[m.plySide[p]] = static_cast<int16_t>(chainCount(m.plyMoves[p]));
    st.plyLo[p] = static_cast<int16_t>(-st.plyHi[p - 1]);
    st.plyBest[p] = lostScore;
    if ((st.counted[p] ? st.countedMoves[p] : chainCount(m.plyMoves[p])) == 0)
      st.plyScore[p] = lostScore;
    else
      searchMovesFrom(s, p, 1, false);
  }
  st.ply = p - 1;
  s.display.drawPly(p - 1);
}

bool TryMove(Search& s, int p, int i) {
  ++s.st.tries;
  serve(s);
  finishTry(s, p, i);
  return s.st.tryRemoved[p];
}

bool applyTriedMove(Search& s, int p, int i) {
  Model& m = s.g.m;
  const MoveRecord move = m.plyMoves[p][i];
  // The chain was listed on plyBoard(p) at this node, and every try before it was taken
  // back edge for edge, so it is a chain of distinct usable edges, each touching the next,
  // on this very board: the check can only pass. Only the trace shows that it was made.
  const bool trusted = s.st.shortcuts.trustListed && s.g.s.debugLevel <= 0;
  const bool ok = trusted || validateChain(m, p, move.data()) != 0;
  s.st.tryRemoved[p] = ok;
  s.st.leftOff[p] = false;
  if (ok) {
    applyMove(m, p, move.data());
    // Read many times below this try: made once.
    s.st.triedMask[p] = edgesOf(move);
  }
  return ok;
}

void finishTry(Search& s, int p, int i) {
  const bool ok = applyTriedMove(s, p, i);
  s.display.tryLine(p, ok);
  if (ok)
    s.display.afterValidTry(p);
  else
    s.display.failedTry(p);
}

void UntryMove(Search& s, int p, int i) {
  Model& m = s.g.m;
  s.display.dimTryLine(p);
  if (s.st.tryRemoved[p]) {
    // A copy: the board's stores could otherwise be taken to change the move under them.
    const MoveRecord move = m.plyMoves[p][i];
    for (int k = 1; k <= move[0]; ++k) m.plyBoard[p][move[k]] = present;
    s.st.tryRemoved[p] = false;
  }
  s.display.drawPly(p);
}

void RecordBest(Search& s, int p, int i) {
  Model& m = s.g.m;
  SearchState& st = s.st;
  if (st.unlisted[p]) {
    noteUnmadeBest(st, p);
  } else {
    st.bestLine[p] = m.plyMoves[p][i];
    lineMade(st, p);
  }
  if (p == 1 && !isUndecidedFirstPass(st.plyBest[1], st.searchDepth)) {
    m.pendingMove = st.bestLine[p];
    st.chosenScore = st.plyBest[1];
    makeLazyLines(s);
    s.display.showPrincipalLines();
  }
}

void PollSearchKeys(Search& s) {
  GameContext& g = s.g;
  SearchState& st = s.st;
  if (st.stop != nullptr && st.stop->load(std::memory_order_relaxed)) {
    st.searchInterrupted = -1;
    return;
  }
  if (st.yieldsToKeys && (g.p.keyCount != 0 || g.s.quitRequested || g.s.debugLevel > 0)) {
    st.searchInterrupted = -1;
    return;
  }
  if (g.s.quitRequested) {
    st.interruptCode = 3;
    st.searchInterrupted = -1;
    return;
  }
  const std::string key = platform::inkey(g.p);
  if (key == "\x1b") {
    st.interruptCode = 1;
    if (g.m.pendingMove[0] != 0 && s.display.acceptBestMove()) st.interruptCode = 5;
    if (g.s.soundOn) {
      beep(g.p, 1666, 0.5);
      platform::waitForQueue(g.p);
    }
    st.searchInterrupted = -1;
  } else if (key == "!") {
    if (s.display.confirmAbort()) {
      if (g.s.soundOn) {
        platform::play(g.p, "MBMLT255L64O3G#GF#FEDC");
        platform::waitForQueue(g.p);
      }
      st.interruptCode = 2;
      st.searchInterrupted = -1;
    }
  }
}

}  // namespace velmox
