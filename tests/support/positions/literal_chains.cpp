/*
 * Enumerates chains by plain depth-first walks over the neighbour table. findChainsLiteral drives
 * one Literal through the lengths 5 down to 2 and stops at the first length that yields a chain;
 * extend grows the path, offer records finished chains in the ply's move list, and the width can
 * end the walk early. countChainSets walks by itself, without width or random order, and leaves
 * the model unchanged.
 */
#include "support/positions/literal_chains.h"

#include <algorithm>
#include <set>
#include <vector>

namespace velmox {

namespace {

bool usable(const Model& m, int p, int e) {
  if (e < 1 || e > m.edgeCount) return false;
  if (m.plyBoard[p][e] != present) return false;
  for (int i = 1; i <= m.protectedEdges[0]; ++i)
    if (m.protectedEdges[i] == e) return false;
  return true;
}

int neighbourCount(const Model& m, int e) {
  return std::min<int>(m.edgeNeighbours[0][e], maxNeighbours);
}

struct Literal {
  Model& m;
  int p;
  int length = 0;
  int16_t path[maxChainLength + 1] = {};
  bool ended = false;

  ChainList& list() { return m.plyMoves[p]; }
  // A width of 0 (no computer move yet) is searched as a width of 1: the enumeration ends
  // at the first completed chain, so the forced length is the true longest one. Taken
  // literally, 0 would hold from the start and end the enumeration at the first return
  // from a deeper level too, a greedy descent that can settle on a shorter length.
  int width() const { return m.moveWidth >= 1 ? m.moveWidth : 1; }
  bool stopCondition() { return list()[0][0] >= width(); }

  bool inPath(int x, int d) const {
    for (int j = 1; j <= d; ++j)
      if (path[j] == x) return true;
    return false;
  }

  // Two chains are equal when they hold the same edges in whatever order, so 3-7-9 and 9-7-3 count
  // as one.
  bool sameSet(const MoveRecord& chain) const {
    if (chain[0] != length) return false;
    for (int k = 1; k <= length; ++k) {
      bool found = false;
      for (int j = 1; j <= length; ++j) found = found || chain[j] == path[k];
      if (!found) return false;
    }
    return true;
  }

  void offer() {
    for (int j = 1; j <= list()[0][0]; ++j)
      if (sameSet(list()[j])) return;
    // With maxChains entries held the count stays put, and a new chain overwrites the last entry.
    if (list()[0][0] < maxChains) ++list()[0][0];
    MoveRecord& entry = list()[list()[0][0]];
    entry[0] = static_cast<int16_t>(length);
    for (int k = 1; k <= length; ++k) entry[k] = path[k];
  }

  // Expects path[1..d] filled and d below length. At length 3, d = 1 picks the second edge and
  // recurses, then d = 2 picks the third and offers the chain.
  void extend(int d) {
    const int last = path[d];
    for (int k = 1; k <= neighbourCount(m, last); ++k) {
      const int x = m.edgeNeighbours[k][last];
      if (!usable(m, p, x) || inPath(x, d)) continue;
      path[d + 1] = static_cast<int16_t>(x);
      if (d == length - 1) {
        offer();
      } else {
        extend(d + 1);
        if (ended) return;
      }
      if (stopCondition()) {
        // Makes the outer levels and the loop over starting edges stop as well.
        ended = true;
        return;
      }
    }
  }
};

}  // namespace

void shuffleLiteral(Random& rng, int16_t* order, int n) {
  for (int i = 1; i <= n; ++i) order[i] = static_cast<int16_t>(i);
  for (int i = 1; i <= n; ++i) {
    // Two separate statements fix the order of the draws, which the evaluation order of function
    // arguments would not.
    const int a = randomUpTo(rng, n);
    const int b = randomUpTo(rng, n);
    std::swap(order[a], order[b]);
  }
}

void findChainsLiteral(Model& m, Random& rng, int p) {
  Literal s{m, p};
  for (int length = 5; length >= 2; --length) {
    // Shuffled afresh for each length, so a search that succeeds at length 4 has gone through 4 *
    // edgeCount draws.
    shuffleLiteral(rng, m.edgeOrder, m.edgeCount);
    s.list()[0][0] = 0;
    s.length = length;
    s.ended = false;
    for (int i = 1; i <= m.edgeCount && !s.ended; ++i) {
      const int start = m.edgeOrder[i];
      if (!usable(m, p, start)) continue;
      s.path[1] = static_cast<int16_t>(start);
      s.extend(1);
    }
    if (s.list()[0][0] > 0) return;
  }
}

std::array<long, maxChainLength + 1> countChainSets(const Model& m, int p) {
  std::set<std::vector<int>> sets[maxChainLength + 1];
  std::vector<int> path;
  auto walk = [&](auto& self) -> void {
    std::vector<int> set = path;
    // Sorting makes paths over the same edges equal: three mutually adjacent edges give six paths
    // of length 3 but one set.
    std::sort(set.begin(), set.end());
    sets[path.size()].insert(set);
    if (path.size() == maxChainLength) return;
    const int last = path.back();
    for (int k = 1; k <= neighbourCount(m, last); ++k) {
      const int x = m.edgeNeighbours[k][last];
      if (!usable(m, p, x) || std::find(path.begin(), path.end(), x) != path.end()) continue;
      path.push_back(x);
      self(self);
      path.pop_back();
    }
  };
  for (int e = 1; e <= m.edgeCount; ++e) {
    if (!usable(m, p, e)) continue;
    path = {e};
    walk(walk);
  }
  std::array<long, maxChainLength + 1> counts{};
  for (int n = 2; n <= maxChainLength; ++n) counts[n] = static_cast<long>(sets[n].size());
  return counts;
}

}  // namespace velmox
