#include "engine/chain_search/chain_index.h"

#include "engine/chain_search/chain_search.h"
#include "engine/chain_search/edge_bits.h"
#include "engine/tables.h"

namespace velmox {

using namespace edgebits;

namespace {

// The corners an edge joins on the screen: a horizontal edge runs five columns to the
// right of its own position, a vertical one three rows down.
struct Corner {
  int y, x;
  bool operator==(const Corner&) const = default;
};

bool shareCorner(const Model& m, int e, int f) {
  const auto ends = [&](int n, Corner* c) {
    const int y = m.edgeNode[2][n], x = m.edgeNode[3][n];
    c[0] = {y, x};
    c[1] = m.edgeNode[1][n] == 1 ? Corner{y, x + 5} : Corner{y + 3, x};
  };
  Corner a[2], b[2];
  ends(e, a);
  ends(f, b);
  return a[0] == b[0] || a[0] == b[1] || a[1] == b[0] || a[1] == b[1];
}

bool touchAtCorners(const Model& m, const ChainIndex& ix, int count) {
  for (int e = 1; e <= count; ++e) {
    const int orientation = m.edgeNode[1][e];
    if (orientation != 1 && orientation != 2) return false;
    for (int f = 1; f <= count; ++f)
      if (f != e && shareCorner(m, e, f) != has(bits(ix.neighbourMask[e]), f)) return false;
  }
  return true;
}

// The bit extract is one fast instruction from the processors of 2013 on, but slow
// microcode on AMD's before family 19h.
bool extractsFast() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("znver1") &&
         !__builtin_cpu_is("znver2") && !__builtin_cpu_is("amdfam15h");
#else
  return false;
#endif
}

// Slot k of a list is entry k; the extract gathers the entries' bits in ascending offset.
void indexSlots(ChainIndex& ix, int e) {
  const ChainIndex::List& list = ix.distinct[e];
  uint64_t mask = 0;
  for (int k = 0; k < list.count; ++k) mask |= uint64_t{1} << list.offset[k];
  ix.distinctBits[e] = mask;
  for (unsigned pattern = 0; pattern < 64; ++pattern) {
    unsigned slots = 0;
    for (int k = 0; k < list.count; ++k) {
      // The rank of entry k's offset among the list's offsets.
      const int rank = __builtin_popcountll(mask & ((uint64_t{1} << list.offset[k]) - 1));
      if ((pattern >> rank) & 1) slots |= 1u << k;
    }
    ix.slotsOf[e][pattern] = static_cast<uint8_t>(slots);
  }
}

}  // namespace

void indexGeometry(Model& m) {
  ChainIndex& ix = m.chainIndex;
  const int count = m.edgeCount < 0 ? 0 : (m.edgeCount > maxEdges ? maxEdges : m.edgeCount);
  Bits board = 0;
  static const bool fast = extractsFast();
  ix.fastExtract = fast;
  for (int e = 0; e < ChainIndex::slots; ++e) {
    ix.distinctBits[e] = 0;
    ix.given[e] = ix.distinct[e] = ChainIndex::List{};
    ix.neighbourMask[e] = EdgeMask{};
    ix.windowBase[e] = 0;
    ix.windowed[e] = false;
  }
  for (int e = 1; e <= count; ++e) {
    board |= bitOf(e);
    ChainIndex::List& given = ix.given[e];
    ChainIndex::List& distinct = ix.distinct[e];
    Bits neighbours = 0;
    const int n = m.edgeNeighbours[0][e] < maxNeighbours ? m.edgeNeighbours[0][e] : maxNeighbours;
    for (int k = 1; k <= n; ++k) {
      const int x = m.edgeNeighbours[k][e];
      // Entries off the board or equal to the edge can never be taken; a list read from a
      // file may hold them.
      if (x < 1 || x > count || x == e) continue;
      given.edge[given.count++] = static_cast<uint8_t>(x);
      if (!has(neighbours, x)) distinct.edge[distinct.count++] = static_cast<uint8_t>(x);
      neighbours |= bitOf(x);
    }
    ix.neighbourMask[e] = edgeMask(neighbours);
    if (neighbours == 0) continue;
    const int base = lowest(neighbours);
    int top = base;
    for (int k = 0; k < given.count; ++k) top = given.edge[k] > top ? given.edge[k] : top;
    ix.windowBase[e] = static_cast<uint8_t>(base);
    ix.windowed[e] = top - base < 64;
    if (!ix.windowed[e]) continue;
    for (int k = 0; k < given.count; ++k)
      given.offset[k] = static_cast<uint8_t>(given.edge[k] - base);
    for (int k = 0; k < distinct.count; ++k)
      distinct.offset[k] = static_cast<uint8_t>(distinct.edge[k] - base);
    indexSlots(ix, e);
  }
  ix.boardMask = edgeMask(board);
  ix.symmetric = true;
  ix.clawFree = true;
  for (int e = 1; e <= count; ++e) {
    const ChainIndex::List& list = ix.distinct[e];
    for (int k = 0; k < list.count; ++k)
      if (!has(bits(ix.neighbourMask[list.edge[k]]), e)) ix.symmetric = false;
    // A claw: three neighbours of e none of which touches another.
    for (int a = 0; a < list.count; ++a)
      for (int b = a + 1; b < list.count; ++b)
        for (int c = b + 1; c < list.count; ++c) {
          const int x = list.edge[a], y = list.edge[b], z = list.edge[c];
          const Bits xs = bits(ix.neighbourMask[x]), ys = bits(ix.neighbourMask[y]);
          if (!has(xs, y) && !has(xs, z) && !has(ys, z)) ix.clawFree = false;
        }
  }
  ix.corners = ix.symmetric && touchAtCorners(m, ix, count);
  ix.edgeCount = static_cast<int16_t>(count);
  ix.geometryStamp = m.geometryStamp;
}

}  // namespace velmox
