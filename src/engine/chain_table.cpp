/*
 * Walks the neighbour lists once over the whole board and stores, for each start edge, the
 * five-edge sets met, so that listings on sparser boards only filter stored sets by bit masks.
 * prepareFiveChainTable drives Builder: walk grows a path edge by edge and leaf files the finished
 * set into a block. A reader then calls beginWalk for a start and nextFromStart until it returns
 * false; the reading position lives in FiveChainWalk.
 */
#include "engine/chain_table.h"

#include "engine/chain_parts.h"

namespace velmox {

using namespace edgebits;

namespace {

// The lists are compared rather than the stamps, because geometryChanged gives a new stamp even
// when the neighbours come out the same.
bool sameLists(const FiveChainTable& t, const ChainIndex& ix) {
  if (t.edgeCount != ix.edgeCount) return false;
  for (int e = 0; e < ChainIndex::slots; ++e) {
    const ChainIndex::List& a = t.lists[e];
    const ChainIndex::List& b = ix.distinct[e];
    if (a.count != b.count) return false;
    for (int k = 0; k < a.count; ++k)
      if (a.edge[k] != b.edge[k]) return false;
  }
  return true;
}

struct Builder {
  FiveChainTable& t;
  const ChainIndex& ix;
  Bits board;
  int used = 0, blocks = 0;
  bool full = false;
  int path[maxChainLength + 1] = {};

  // A path of five edges from the start: kept where it is its set's first.
  void leaf(Bits set) {
    int first[maxChainLength + 1];
    // Several paths from one start can cover the same set; only the one firstChainFrom finds is
    // filed, so a set enters at most once per start.
    firstChainFrom<maxChainLength>(ix, set, path[1], first);
    for (int k = 2; k <= maxChainLength; ++k)
      if (first[k] != path[k]) return;
    if (used == FiveChainTable::mostSets) {
      full = true;
      return;
    }
    FiveChainTable::Block* last = blocks > t.begin[path[1]] ? &t.block[blocks - 1] : nullptr;
    // Depth-first order keeps paths with the same second and third edges together, so comparing
    // with the last block is enough. A count at its 16-bit limit opens another block for the same
    // two edges.
    if (last == nullptr || last->edge[0] != path[2] || last->edge[1] != path[3] ||
        last->count == UINT16_MAX) {
      if (blocks == FiveChainTable::mostBlocks) {
        full = true;
        return;
      }
      last = &t.block[blocks++];
      *last = {{static_cast<uint8_t>(path[2]), static_cast<uint8_t>(path[3])}, 0, used};
    }
    ++last->count;
    const int i = used++;
    t.set[i] = edgeMask(set);
    int ends = 0;
    for (int k = 2; k <= maxChainLength; ++k) {
      t.path[i][k - 2] = static_cast<uint8_t>(path[k]);
      t.ends[i][k - 2] = 0;
    }
    // Unfilled entries stay 0, so nextFromStart tests bit 0 of earlier for them: that bit must be
    // clear.
    for (int k = 2; k <= maxChainLength; ++k)
      if (firstChainFrom<maxChainLength>(ix, set, path[k], first))
        t.ends[i][ends++] = static_cast<uint8_t>(path[k]);
  }

  // The walk of the listing, on the whole board, with the very slot order it uses.
  void walk(int d, Bits inPath) {
    if (d == maxChainLength) {
      leaf(inPath);
      return;
    }
    const int last = path[d];
    for (unsigned slots = distinctSlots(ix, last, bits(ix.neighbourMask[last]) & board & ~inPath);
         slots != 0 && !full; slots &= slots - 1) {
      const int x = ix.distinct[last].edge[__builtin_ctz(slots)];
      path[d + 1] = x;
      walk(d + 1, inPath | bitOf(x));
    }
  }
};

}  // namespace

const FiveChainTable* prepareFiveChainTable(FiveChainTable& t, const ChainIndex& ix) {
  if (ix.edgeCount <= 0) return nullptr;
  // A geometry that overflowed the table last time is recognised here too, and answers null
  // without a second walk.
  if (sameLists(t, ix)) {
    t.geometryStamp = ix.geometryStamp;
    return t.made ? &t : nullptr;
  }
  t.made = false;
  t.edgeCount = ix.edgeCount;
  for (int e = 0; e < ChainIndex::slots; ++e) t.lists[e] = ix.distinct[e];
  t.geometryStamp = ix.geometryStamp;
  Builder b{t, ix, bits(ix.boardMask)};
  for (int s = 0; s <= ChainIndex::slots; ++s) {
    t.begin[s] = b.blocks;
    // begin is still filled past the last edge, since begin[edgeCount + 1] ends the last start's
    // blocks.
    if (s < 1 || s > ix.edgeCount) continue;
    b.path[1] = s;
    b.walk(1, bitOf(s));
    if (b.full) return nullptr;
  }
  t.made = true;
  return &t;
}

namespace {

// Bit k: set[k] (k < count) lies off no edge of off.
uint64_t onBoard(const EdgeMask* set, int count, const uint64_t (&off)[2]) {
  uint64_t on = 0;
  for (int k = 0; k < count; ++k) {
    const uint64_t outside = (set[k].word[0] & off[0]) | (set[k].word[1] & off[1]);
    on |= static_cast<uint64_t>(outside == 0) << k;
  }
  return on;
}

bool inWords(const uint64_t (&words)[2], int e) {
  return ((words[e >> 6] >> (e & 63)) & 1) != 0;
}

}  // namespace

// The sets of a block are looked at together, without a branch for each: on a sparse
// board most lie off it, in no order a branch could learn.
bool nextFromStart(const FiveChainTable& t, FiveChainWalk& w, const uint64_t (&off)[2],
                   const uint64_t (&earlier)[2], int* path) {
  for (;;) {
    while (w.pending == 0) {
      if (w.next >= w.setEnd) {
        while (w.block < w.blockEnd &&
               (inWords(off, t.block[w.block].edge[0]) || inWords(off, t.block[w.block].edge[1])))
          ++w.block;
        if (w.block == w.blockEnd) return false;
        const FiveChainTable::Block& b = t.block[w.block++];
        w.next = b.first;
        w.setEnd = b.first + b.count;
      }
      // pending holds 64 bits, so a block of 150 sets is looked at as 64, 64 and 22.
      const int count = w.setEnd - w.next < 64 ? w.setEnd - w.next : 64;
      w.base = w.next;
      w.pending = onBoard(t.set + w.next, count, off);
      w.next += count;
    }
    const int i = w.base + __builtin_ctzll(w.pending);
    // The bit is cleared before the test of the ends, so a set refused there is not met again.
    w.pending &= w.pending - 1;
    const uint8_t* ends = t.ends[i];
    if (inWords(earlier, ends[0]) | inWords(earlier, ends[1]) | inWords(earlier, ends[2]) |
        inWords(earlier, ends[3]))
      continue;
    path[1] = w.start;
    for (int k = 2; k <= maxChainLength; ++k) path[k] = t.path[i][k - 2];
    return true;
  }
}

}  // namespace velmox
