#include "engine/chain_search.h"

namespace velmox {

namespace {

static_assert(ChainIndex::slots == maxEdges + 1);
static_assert(maxNeighbours == 6);

inline void setBit(EdgeMask& m, int e) {
  m.word[e >> 6] |= uint64_t{1} << (e & 63);
}
inline bool hasBit(const EdgeMask& m, int e) {
  return (m.word[e >> 6] >> (e & 63)) & 1;
}
inline bool sameSet(const EdgeMask& a, const EdgeMask& b) {
  return a.word[0] == b.word[0] && a.word[1] == b.word[1];
}

struct Search {
  Model& m;
  ChainList& out;
  EdgeMask usable;
  int length;
  int path[maxChainLength + 1];
  EdgeMask sets[maxChains + 1];

  bool stop() const { return out[0][0] >= m.moveWidth; }

  void offer(int n) {
    EdgeMask set;
    for (int k = 1; k <= n; ++k) setBit(set, path[k]);
    int count = out[0][0];
    for (int j = 1; j <= count; ++j)
      if (sameSet(sets[j], set)) return;
    if (count < maxChains) ++count;
    out[0][0] = static_cast<int16_t>(count);
    sets[count] = set;
    out[count][0] = static_cast<int16_t>(n);
    for (int k = 1; k <= n; ++k) out[count][k] = static_cast<int16_t>(path[k]);
  }

  // Returns true when the stop condition ended the enumeration.
  bool extend(int d) {
    const ChainIndex& ix = m.chainIndex;
    const int last = path[d];
    for (int k = 0; k < ix.listCount[last]; ++k) {
      const int x = ix.list[last][k];
      if (!hasBit(usable, x)) continue;
      bool inPath = false;
      for (int j = 1; j <= d; ++j) inPath |= path[j] == x;
      if (inPath) continue;
      path[d + 1] = x;
      if (d == length - 1) {
        offer(length);
        if (stop()) return true;
      } else {
        if (extend(d + 1)) return true;
        if (stop()) return true;
      }
    }
    return false;
  }
};

EdgeMask usableEdges(const Model& m, int p) {
  EdgeMask usable;
  for (int e = 1; e <= m.edgeCount; ++e)
    if (m.plyBoard[p][e] == present) setBit(usable, e);
  for (int i = 1; i <= m.protectedEdges[0] && i <= maxEdges; ++i) {
    const int e = m.protectedEdges[i];
    if (e >= 1 && e <= maxEdges) usable.word[e >> 6] &= ~(uint64_t{1} << (e & 63));
  }
  return usable;
}

}  // namespace

void shuffle(Random& rng, int16_t* order, int n) {
  for (int i = 1; i <= n; ++i) order[i] = static_cast<int16_t>(i);
  for (int i = 1; i <= n; ++i) {
    const int a = randomUpTo(rng, n);
    const int b = randomUpTo(rng, n);
    const int16_t t = order[a];
    order[a] = order[b];
    order[b] = t;
  }
}

void indexGeometry(Model& m) {
  ChainIndex& ix = m.chainIndex;
  const int count = m.edgeCount < maxEdges ? m.edgeCount : maxEdges;
  for (int e = 0; e < ChainIndex::slots; ++e) {
    ix.listCount[e] = ix.distinctCount[e] = 0;
    ix.neighbourMask[e] = EdgeMask{};
  }
  for (int e = 1; e <= count; ++e) {
    const int n = m.edgeNeighbours[0][e] < maxNeighbours ? m.edgeNeighbours[0][e] : maxNeighbours;
    for (int k = 1; k <= n; ++k) {
      const int x = m.edgeNeighbours[k][e];
      if (x < 1 || x > count) continue;  // a list from a file may hold anything
      ix.list[e][ix.listCount[e]++] = static_cast<uint8_t>(x);
      if (!hasBit(ix.neighbourMask[e], x))
        ix.distinct[e][ix.distinctCount[e]++] = static_cast<uint8_t>(x);
      setBit(ix.neighbourMask[e], x);
    }
  }
  ix.edgeCount = static_cast<int16_t>(count);
}

void findChains(Model& m, Random& rng, int p) {
  if (m.chainIndex.edgeCount != m.edgeCount) indexGeometry(m);
  ChainList& out = m.plyMoves[p];
  Search s{m, out, usableEdges(m, p), 0, {}, {}};
  const int n = m.chainIndex.edgeCount;
  for (int length = maxChainLength; length >= 2; --length) {
    shuffle(rng, m.edgeOrder, n);
    out[0][0] = 0;
    s.length = length;
    for (int i = 1; i <= n; ++i) {
      const int start = m.edgeOrder[i];
      if (!hasBit(s.usable, start)) continue;
      s.path[1] = start;
      if (s.extend(1)) break;
    }
    if (out[0][0] > 0) return;
  }
}

}  // namespace velmox
