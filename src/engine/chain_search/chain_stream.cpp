#include "engine/chain_search/chain_stream.h"

#include <cstring>

#include "engine/chain_search/edge_flood.h"

namespace velmox {

using namespace edgebits;

namespace {

constexpr int stampShift = 112;
static_assert(maxEdges < stampShift);

uint32_t hashOf(Bits set) {
  const uint64_t folded = static_cast<uint64_t>(set) ^ static_cast<uint64_t>(set >> 64) * 0x9Eu;
  return static_cast<uint32_t>((folded * 0x9E3779B97F4A7C15ull) >> 56);
}
static_assert(ChainStream::seenSlots == 256);

// True when the set is new to this list, which then holds it.
bool remember(ChainStream& cs, Bits set) {
  const Bits stamped = set | (static_cast<Bits>(cs.stamp) << stampShift);
  for (uint32_t h = hashOf(set);; h = (h + 1) & (ChainStream::seenSlots - 1)) {
    const Bits slot = bits(cs.seen[h]);
    if (slot == stamped) return false;
    if (static_cast<uint16_t>(slot >> stampShift) != cs.stamp) {
      cs.seen[h] = edgeMask(stamped);
      return true;
    }
  }
}

int streamWidth(const Model& m) {
  return m.moveWidth >= 1 ? m.moveWidth : 1;
}

// Starts read off the draws one by one before the order is made whole: most walks end at
// the first start or the next.
constexpr int tracedStarts = 4;

// Where fewer than a third of the edges can start a chain, the order made whole at once
// costs less than the starts read one by one before a live one comes up.
int startsToTrace(const ChainIndex& ix, Bits live) {
  return 3 * population(live) >= ix.edgeCount ? tracedStarts : 0;
}

bool startStream(Model& m, int p, ChainStream& cs) {
  const int width = streamWidth(m);
  cs.width = width;
  cs.next = 1;
  cs.depth = 0;
  cs.done = false;
  // Lists of one chain per group are made at once, as findChains makes them.
  if (cs.plan.length < 2 || cs.plan.onePerGroup) {
    if (!cs.ordered) orderFromDraws(cs.draws, m.chainIndex.edgeCount, cs.order);
    listPlanned(m, p, cs.plan, cs.ordered ? m.edgeOrder : cs.order, width);
    cs.done = true;
    return true;
  }
  // Children shuffle edgeOrder again while this list is still being walked.
  if (cs.ordered) std::memcpy(cs.order, m.edgeOrder, sizeof cs.order);
  cs.traced = cs.ordered ? 0 : startsToTrace(m.chainIndex, cs.plan.live);
  if (!cs.ordered && cs.traced == 0) {
    orderFromDraws(cs.draws, m.chainIndex.edgeCount, cs.order);
    cs.ordered = true;
  }
  if (++cs.stamp == 0) {
    for (EdgeMask& slot : cs.seen) slot = EdgeMask{};
    cs.stamp = 1;
  }
  return true;
}

}  // namespace

bool openChains(Model& m, Random& rng, int p, ChainStream& cs) {
  if (streamWidth(m) >= maxChains) return false;
  cs.ordered = true;
  cs.plan = planChains(m, rng, p);
  return startStream(m, p, cs);
}

bool openChainsOn(Model& m, Random& rng, int p, ChainStream& cs, Bits usable, bool fiveKnown,
                  bool orderLater) {
  if (streamWidth(m) >= maxChains) return false;
  cs.ordered = !orderLater || m.chainIndex.edgeCount > maxEdges;
  if (cs.ordered)
    planChainsOn(m, rng, p, usable, fiveKnown, cs.plan);
  else
    planChainsDrawn(m, rng, p, usable, fiveKnown, cs.draws, cs.plan);
  return startStream(m, p, cs);
}

namespace {

// The start at position k of the order.
int startAt(ChainStream& cs, int n, int k) {
  if (cs.ordered) return cs.order[k];
  if (k <= cs.traced) return shuffledAt(cs.draws, n, k);
  orderFromDraws(cs.draws, n, cs.order);
  cs.ordered = true;
  return cs.order[k];
}

// The next start that can begin a chain, or 0 when the order has none left.
int nextStart(const ChainIndex& ix, ChainStream& cs) {
  const int n = ix.edgeCount;
  int s = 0;
  if (cs.ordered) {
    // The order made: read straight, as most walks of small boards do, with the place in a
    // register (the order's entries could otherwise be taken to change it).
    const Bits live = cs.plan.live;
    int k = cs.next;
    while (k <= n && !has(live, cs.order[k])) ++k;
    cs.next = k;
    if (k <= n) s = cs.order[k];
  } else {
    while (cs.next <= n && !has(cs.plan.live, s = startAt(cs, n, cs.next))) ++cs.next;
  }
  if (cs.next > n) return 0;
  ++cs.next;
  return s;
}

void append(ChainList& out, ChainStream& cs, int length) {
  const int count = chainCount(out) + 1;
  MoveRecord& entry = out[count];
  entry[0] = static_cast<int16_t>(length);
  for (int k = 1; k <= length; ++k) entry[k] = static_cast<int16_t>(cs.path[k]);
  out[0][0] = static_cast<int16_t>(count);
  if (count >= cs.width) cs.done = true;
}

// The walk below for chains of five (walkFives), paused after each set listed.
template <typename W>
bool nextFive(Model& m, int p, ChainStream& cs) {
  const ChainIndex& ix = m.chainIndex;
  const bool paused = cs.depth == maxChainLength - 1;
  if (walkFives<W>(
          ix, cs.plan.usable, paused, cs.path, cs.inPath, cs.slots,
          [&] { return nextStart(ix, cs); },
          [&](Bits set, int, int, int, int, int) { return remember(cs, set); })) {
    cs.depth = maxChainLength - 1;
    append(m.plyMoves[p], cs, maxChainLength);
    return true;
  }
  cs.depth = 0;
  cs.done = true;
  return false;
}

}  // namespace

// The depth-first walk of findChains for one length, paused after each new set and taken
// up again where it stopped: the starts in edgeOrder that can begin a chain of that
// length, neighbours in list order, a set listed the first time one of its paths is
// reached, the list closed at the width (below 100 the list never overflows).
bool nextChain(Model& m, int p, ChainStream& cs) {
  if (cs.done) return false;
  if (cs.plan.length == maxChainLength)
    return m.chainIndex.edgeCount < 64 ? nextFive<Narrow>(m, p, cs) : nextFive<Wide>(m, p, cs);
  ChainList& out = m.plyMoves[p];
  const ChainIndex& ix = m.chainIndex;
  const int length = cs.plan.length;
  const Bits usable = cs.plan.usable;
  while (!cs.done) {
    if (cs.depth == 0) {
      const int s = nextStart(ix, cs);
      if (s == 0) break;
      cs.path[1] = s;
      cs.inPath[1] = bitOf(s);
      cs.slots[1] =
          distinctSlots(ix, s, bits(ix.neighbourMask[s]) & usable & ~cs.inPath[1]);
      cs.depth = 1;
    }
    const int d = cs.depth;
    if (cs.slots[d] == 0) {
      --cs.depth;
      continue;
    }
    const int x = ix.distinct[cs.path[d]].edge[__builtin_ctz(cs.slots[d])];
    cs.slots[d] &= cs.slots[d] - 1;
    cs.path[d + 1] = x;
    cs.inPath[d + 1] = cs.inPath[d] | bitOf(x);
    if (d + 1 < length) {
      cs.slots[d + 1] =
          distinctSlots(ix, x, bits(ix.neighbourMask[x]) & usable & ~cs.inPath[d + 1]);
      cs.depth = d + 1;
      continue;
    }
    if (!remember(cs, cs.inPath[d + 1])) continue;
    append(out, cs, length);
    return true;
  }
  cs.done = true;
  return false;
}

}  // namespace velmox
