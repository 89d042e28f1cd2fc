#include "ai/shortcuts/leaves/leaf_runs.h"

#include "ai/search/search_steps.h"
#include "ai/shortcuts/groups/edge_groups.h"
#include "engine/chain_search/edge_flood.h"

namespace velmox {

using namespace edgebits;

void countQuietLeaves(Search& s, int leaves) {
  if (leaves <= 0) return;
  SearchState& st = s.st;
  const auto k = static_cast<uint64_t>(leaves);
  st.tries += k;
  st.nodes += k;
  st.leaves += k;
  st.chainSearches += 2 * k;
  st.evalCount += leaves;
  passQuietly(s, leafServices * static_cast<uint32_t>(leaves), leaves);
  // Sets the counter to be written at the next send; once is as many times.
  s.display.evaluationCounter();
}

int quietLeafCount(const Search& s, int most) {
  const uint32_t fit = quietServices(s) / leafServices;
  return most <= 0 ? 0 : static_cast<int>(fit < static_cast<uint32_t>(most) ? fit : most);
}

// The node's forced length is 5 with the one group B of five edges or more, so move i is
// a connected five-set inside B (lengthLeftInGroup). A five-set of B that the move misses
// is still connected and lies in one piece of what is left: that piece has five edges.
int LeafLengths::of(const Search& s, int p, int i) const {
  if (every >= 0) return every;
  const Bits moved = edgesOf(s.g.m.plyMoves[p][i]);
  if (numbered != nullptr)
    return largestPieceOf<InGroup>(*numbered, numbered->all() & ~inGroup(*numbered, moved),
                                   groupSize - maxChainLength, floor);
  for (int k = 0; k < wholeCount; ++k)
    if ((whole[k] & moved) == 0) return maxChainLength;
  return static_cast<int>(memoised(memoOf(s.st), MemoKind::piece, floor, group & ~moved, [&] {
    return static_cast<uint64_t>(
        lengthLeftInGroup(s.g.m.chainIndex, group, groupSize, floor, moved));
  }));
}

// Each skipped try and leaf still takes its event services, poll and counts in the order
// of the search as written, so keys and the screen see the same sequence. From the second
// leaf on, while nothing can poll a key or send the screen, a run of leaves that score 0
// changes nothing at the node but counts (plyBest and plyLo are 0 from the
// first leaf on, and hi > 0 or the first would have cut), so it passes as one count; a
// leaf with no chain ends the run, to cut on its own.
int runLeaves(Search& s, int p, int count, const LeafLengths& lengths, bool record) {
  Model& m = s.g.m;
  SearchState& st = s.st;
  st.plyLo[p] = static_cast<int16_t>(-st.plyHi[p - 1]);
  st.plyBest[p] = lostScore;
  for (st.tryIndex[p] = 1; st.tryIndex[p] <= count; ++st.tryIndex[p]) {
    if (st.tryIndex[p] >= 2 && st.shortcuts.bulkLeaves) {
      const int most = quietLeafCount(s, count - st.tryIndex[p]);
      if (lengths.every >= 0) {
        countQuietLeaves(s, most);
        st.tryIndex[p] = static_cast<int16_t>(st.tryIndex[p] + most);
      } else {
        int run = 0;
        while (run < most && lengths.of(s, p, st.tryIndex[p] + run) >= 2) ++run;
        countQuietLeaves(s, run);
        st.tryIndex[p] = static_cast<int16_t>(st.tryIndex[p] + run);
      }
    }
    if (--st.pollCountdown < 0) {
      st.pollCountdown = 3;
      PollSearchKeys(s);
    }
    if (st.searchInterrupted) return 0;
    const int length = lengths.of(s, p, st.tryIndex[p]);
    const int16_t leafScore = length >= 2 ? 0 : lostScore;
    ++st.tries;
    serve(s);  // the try
    // The leaf's node would take the trace level: it shows from this try on.
    if (s.g.s.debugLevel > 0) return -st.tryIndex[p];
    ++st.nodes;
    ++st.leaves;
    serve(s);  // the leaf's node
    st.chainSearches += 2;
    st.plyScore[p + 1] = leafScore;
    ++st.evalCount;
    serve(s);
    s.display.evaluationCounter();
    st.plyScore[p] = static_cast<int16_t>(-leafScore);
    if (st.plyScore[p] > st.plyBest[p]) {
      st.plyBest[p] = st.plyScore[p];
      if (record) {
        st.bestLine[p] = m.plyMoves[p][st.tryIndex[p]];
        lineMade(st, p);
      }
    }
    if (st.plyBest[p] >= st.plyHi[p]) break;
    if (st.plyBest[p] > st.plyLo[p]) st.plyLo[p] = st.plyBest[p];
    // The bulk runs above never reach a send, so a trace comes on only at these services.
    if (s.g.s.debugLevel > 0 && st.tryIndex[p] < count) return st.tryIndex[p] + 1;
  }
  st.plyScore[p] = st.plyBest[p];
  return 0;
}

}  // namespace velmox
