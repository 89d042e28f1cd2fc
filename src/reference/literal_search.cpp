/*
 * Searches for a move by iterative deepening, with a negamax search and alpha-beta cut-offs at
 * each depth. node lists a position's chains and either evaluates it or hands it to inner, which
 * tries each move, calls node for the reply, negates its score and takes the move back. Windows,
 * scores and moves sit in arrays indexed by ply, so a child reads its parent's at p - 1. The
 * outcome is left in pendingMove and chosenScore.
 */
#include "reference/literal_search.h"

#include "ai/evaluate.h"
#include "ai/search/node_streams.h"
#include "engine/chain_search/chain_search.h"
#include "engine/chains.h"
#include "engine/moves.h"
#include "util/util.h"

namespace velmox {

namespace {

struct Literal {
  Search& s;
  ChainSearch find;
  Model& m = s.g.m;
  SearchState& st = s.st;

  // The event service, with the display told before a call that sends the screen.
  void serve() {
    if (s.g.p.serviceCalls + 1 >= s.g.p.pollStride) s.display.beforeSend();
    platform::serviceEvents(s.g.p);
  }

  void list(int p) {
    ++st.chainSearches;
    find(m, s.st.rng, p);
  }

  void node() {
    if (st.searchInterrupted) return;
    ++st.nodes;
    s.display.takeTraceLevel(s.g.s.debugLevel);
    serve();
    const int p = ++st.ply;
    // Its own stream, keyed by the moves that lead here.
    st.path[p] = p == 1
                     ? rootPath(st.searchKey, st.searchDepth)
                     : pathAfter(st.path[p - 1], moveEdges(m.plyMoves[p - 1][st.tryIndex[p - 1]]));
    // Must be set before list, which passes st.rng to the chain search.
    st.rng = streamOf(st.path[p]);
    copyPly(m, p);
    s.display.drawPly(p);
    list(p);
    m.mobility[m.plySide[p]] = static_cast<int16_t>(chainCount(m.plyMoves[p]));
    // At depth 1 the root is ply 1 and each reply, at ply 2, is a leaf.
    if (st.searchDepth < p) {
      ++st.leaves;
      const int side = m.plySide[p];
      // The side is switched only to count the opponent's chains, and put back before Evaluate.
      // This overwrites the ply's move list, which a leaf no longer needs.
      m.plySide[p] = static_cast<int16_t>(3 - side);
      list(p);
      m.mobility[3 - side] = static_cast<int16_t>(chainCount(m.plyMoves[p]));
      m.plySide[p] = static_cast<int16_t>(side);
      st.plyScore[p] = Evaluate(m, p);
      ++st.evalCount;
      serve();
      s.display.evaluationCounter();
    } else {
      // The parent's window, negated and swapped: 10..50 becomes -50..-10. Limits of ±32767 keep
      // the negation within 16 bits.
      st.plyHi[p] = static_cast<int16_t>(-st.plyLo[p - 1]);
      st.plyLo[p] = static_cast<int16_t>(-st.plyHi[p - 1]);
      st.plyBest[p] = -32767;
      if (chainCount(m.plyMoves[p]) == 0) {
        // No chain to play is a loss for the side to move; the parent sees it as 32767.
        st.plyScore[p] = -32767;
      } else if (inner(p)) {
        st.plyScore[p] = st.plyBest[p];
      }
    }
    st.ply = p - 1;
    s.display.drawPly(p - 1);
  }

  // The loop over the moves; false when it left for the end of the node at once.
  bool inner(int p) {
    for (st.tryIndex[p] = 1; st.tryIndex[p] <= chainCount(m.plyMoves[p]); ++st.tryIndex[p]) {
      // The countdown is shared by all plies. From 3 it takes four moves to fall below 0, so keys
      // are polled on every fourth move.
      st.pollCountdown = static_cast<int16_t>(st.pollCountdown - 1);
      if (st.pollCountdown < 0) {
        st.pollCountdown = 3;
        PollSearchKeys(s);
      }
      if (st.searchInterrupted) return false;
      tryMove(p, st.tryIndex[p]);
      s.display.window(p);
      node();
      st.plyScore[p] = static_cast<int16_t>(-st.plyScore[p + 1]);
      untryMove(p, st.tryIndex[p]);
      // An interrupted child may leave an old score behind, so this must come before the
      // comparison. The move is already taken back by then.
      if (st.searchInterrupted) return false;
      // Strictly greater, so the first of equal moves stays.
      if (st.plyScore[p] > st.plyBest[p]) {
        st.plyBest[p] = st.plyScore[p];
        recordBest(p, st.tryIndex[p]);
      }
      s.display.nodeLine(p);
      if (st.plyBest[p] >= st.plyHi[p]) break;
      if (st.plyBest[p] > st.plyLo[p]) st.plyLo[p] = st.plyBest[p];
    }
    return true;
  }

  void tryMove(int p, int i) {
    ++st.tries;
    serve();
    MoveRecord move = m.plyMoves[p][i];
    const bool ok = validateChain(m, p, move.data()) != 0;
    s.display.tryLine(p, ok);
    // A move that fails validation leaves the board alone but is still searched; the flag stops
    // untryMove from restoring squares that were not cleared.
    st.tryRemoved[p] = ok;
    if (ok) {
      // Entry 0 holds the count and the squares follow from 1.
      for (int k = 1; k <= move[0]; ++k) m.plyBoard[p][move[k]] = 0;
      s.display.afterValidTry(p);
    } else {
      s.display.failedTry(p);
    }
  }

  void untryMove(int p, int i) {
    s.display.dimTryLine(p);
    if (st.tryRemoved[p])
      for (int k = 1; k <= m.plyMoves[p][i][0]; ++k) m.plyBoard[p][m.plyMoves[p][i][k]] = -1;
    st.tryRemoved[p] = false;
    s.display.drawPly(p);
  }

  void recordBest(int p, int i) {
    st.bestLine[p] = m.plyMoves[p][i];
    // At depth 1 an ordinary score updates only bestLine; a win of 32767 is also taken as the
    // move. From depth 2 every improvement at the root is.
    if (p == 1 && !(st.searchDepth == 1 && st.plyBest[1] != 32767 && st.plyBest[1] != -32767)) {
      m.pendingMove = m.plyMoves[p][i];
      st.chosenScore = st.plyBest[1];
      s.display.showPrincipalLines();
    }
  }
};

}  // namespace

void runSearchLiteral(Search& s, ChainSearch chainSearch) {
  Literal l{s, chainSearch ? chainSearch : findChains};
  SearchState& st = s.st;
  st.searchLevel = s.g.s.level;
  st.maxDepth = static_cast<int16_t>(st.searchLevel + 3);
  l.m.moveWidth = static_cast<int16_t>((st.searchLevel - 1) * 5 + 6);
  copyPly(l.m, 1);
  st.searchKey = takeSearchKey(s.g.rng);
  st.rng = streamOf(rootPath(st.searchKey, 0));
  l.list(1);
  // Level 1 gives depth 4, but fewer than three root chains raise it to 10. A positive depthCap
  // comes last and can only lower it.
  if (chainCount(l.m.plyMoves[1]) < 3) st.maxDepth = 10;
  if (st.maxDepth > 10) st.maxDepth = 10;
  if (st.depthCap > 0 && st.depthCap < st.maxDepth) st.maxDepth = st.depthCap;
  s.display.clearPrincipalLines();
  st.evalCount = 0;
  st.pollCountdown = 0;
  platform::discardKeys(s.g.p);
  for (st.searchDepth = 1; st.searchDepth <= st.maxDepth; ++st.searchDepth) {
    for (int p = 0; p <= 10; ++p) {
      st.bestLine[p][0] = 0;
      // Ply 0 is the root's imaginary parent; its full window gives ply 1 a full one.
      st.plyLo[p] = -32767;
      st.plyHi[p] = 32767;
    }
    st.ply = 0;
    l.node();
    // A decided result ends the deepening. After an interrupt the remaining depths pass quickly,
    // as node returns at once.
    if (st.plyBest[1] == 32767 || st.plyBest[1] == -32767) break;
  }
  s.display.beforeSend();
}

}  // namespace velmox
