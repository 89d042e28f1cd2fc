#include "engine/chain_search/chain_search.h"

#include <cstring>

#include "engine/chain_search/chain_parts.h"
#include "engine/chain_search/edge_bits.h"
#include "engine/chain_search/edge_flood.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmox {

namespace {

using namespace edgebits;

static_assert(ChainIndex::slots == maxEdges + 1);
static_assert(maxNeighbours == 6 && maxChains == 100 && maxChainLength == 5);

// Length of the longest chain that continues a path of d edges ending in last, capped at
// the longest length there is; avail holds the usable edges not yet in the path.
int longestFrom(const ChainIndex& ix, int last, Bits avail, int d) {
  Bits next = bits(ix.neighbourMask[last]) & avail;
  if (next == 0) return d;
  if (d + 1 == maxChainLength) return maxChainLength;
  int best = d + 1;
  for (; next != 0; next &= next - 1) {
    const int x = lowest(next);
    const int reached = longestFrom(ix, x, avail & ~bitOf(x), d + 1);
    if (reached == maxChainLength) return reached;
    if (reached > best) best = reached;
  }
  return best;
}

// The usable edges connected to s.
Bits component(const ChainIndex& ix, int s, Bits usable) {
  return floodGroup(ix, bitOf(s), usable);
}

// With symmetric, claw-free lists every connected group of two to five edges has a chain
// through all of its edges (true of every such graph of two to five vertices), and a
// larger group holds a connected piece of five. So the longest chain is the size of the
// largest group, capped at five, and flooding the groups finds it.
Longest longestByGroups(const ChainIndex& ix, Bits usable) {
  int best = usable != 0 ? 1 : 0;
  Bits ofSize[maxChainLength] = {};
  for (Bits remaining = usable; remaining != 0;) {
    int size = 0;
    const Bits group = floodGroup(ix, bitOf(lowest(remaining)), usable, size, maxChainLength);
    if (size >= maxChainLength) return {maxChainLength, usable};
    remaining &= ~group;
    ofSize[size] |= group;
    if (size > best) best = size;
  }
  return {best, ofSize[best], true};
}

// Dense boards reach five edges at the first start. On sparse ones the connected groups
// of edges settle most starts at once: with symmetric lists a group of up to three edges
// is one chain of all of them, and a start whose chains cover its group ends that group.
Longest longestChain(const ChainIndex& ix, Bits usable) {
  if (ix.symmetric && ix.clawFree) return longestByGroups(ix, usable);
  int best = usable != 0 ? 1 : 0;
  Bits atLeast[maxChainLength + 1];  // groups of at least n edges, once grouped is not empty
  Bits grouped = 0;
  for (Bits remaining = usable; remaining != 0;) {
    const int s = lowest(remaining);
    const int reached = longestFrom(ix, s, usable & ~bitOf(s), 1);
    if (reached == maxChainLength) return {maxChainLength, usable};
    if (reached > best) best = reached;
    remaining &= ~bitOf(s);
    if (!ix.symmetric || has(grouped, s)) continue;
    const Bits group = component(ix, s, usable);
    const int size = population(group);
    if (grouped == 0)
      for (Bits& g : atLeast) g = 0;
    grouped |= group;
    for (int n = 2; n <= size && n <= maxChainLength; ++n) atLeast[n] |= group;
    if (size <= 3 || reached == size) {
      if (size > best) best = size;
      remaining &= ~group;
    }
  }
  return {best, grouped != 0 && best >= 2 ? atLeast[best] : usable};
}

// Sets differ in a few bits; one product spreads them over the top byte.
inline uint32_t seenHash(Bits set) {
  const uint64_t folded = static_cast<uint64_t>(set) ^ static_cast<uint64_t>(set >> 64) * 0x9Eu;
  return static_cast<uint32_t>((folded * 0x9E3779B97F4A7C15ull) >> 56);
}
constexpr int stampShift = 112;
static_assert(maxEdges < stampShift);
static_assert(ChainIndex::seenSlots == 256);

// The depth-first enumeration of one length L in start order, for a width of at least 1.
// The stop condition can only change when a chain is stored, so it is tested there alone.
// Below a width of 101 the list never overflows and a repeated list entry would only
// offer the same sets again; above it, the last entry keeps changing and the lists are
// walked as given.
template <int L, bool Overflow>
struct Enumeration {
  ChainIndex& ix;
  ChainList& out;
  Bits usable;
  int width;
  int count = 0;
  Bits lastSet = 0;  // set of entry 100, which is kept out of the table
  int path[L + 1] = {};

  bool offer(Bits set) {
    if (count == maxChains && set == lastSet) return false;
    const Bits stamped = set | (static_cast<Bits>(ix.stamp) << stampShift);
    uint32_t h = seenHash(set);
    for (;; h = (h + 1) & (ChainIndex::seenSlots - 1)) {
      const Bits slot = bits(ix.seen[h]);
      if (slot == stamped) return false;
      if (static_cast<uint16_t>(slot >> stampShift) != ix.stamp) break;
    }
    if (count < maxChains - 1) {
      ix.seen[h] = edgeMask(stamped);
      ++count;
    } else {
      count = maxChains;
      lastSet = set;
    }
    MoveRecord& entry = out[count];
    entry[0] = static_cast<int16_t>(L);
    for (int k = 1; k <= L; ++k) entry[k] = static_cast<int16_t>(path[k]);
    return true;
  }

  // Candidates at one level do not change while the levels below it are explored.
  template <int D>
  bool extend(Bits inPath) {
    const int last = path[D];
    const Bits next = bits(ix.neighbourMask[last]) & usable & ~inPath;
    if (next == 0) return false;
    const ChainIndex::List& list = Overflow ? ix.given[last] : ix.distinct[last];
    unsigned slots =
        Overflow ? candidateSlots(ix, list, last, next) : distinctSlots(ix, last, next);
    for (; slots != 0; slots &= slots - 1) {
      const int x = list.edge[__builtin_ctz(slots)];
      path[D + 1] = x;
      if constexpr (D + 1 == L) {
        if (offer(inPath | bitOf(x)) && count >= width) return true;
      } else {
        if (extend<D + 1>(inPath | bitOf(x))) return true;
      }
    }
    return false;
  }

  void newStamp() {
    if (++ix.stamp == 0) {
      for (EdgeMask& slot : ix.seen) slot = EdgeMask{};
      ix.stamp = 1;
    }
  }

  // The same walk for chains of five below the overflow (walkFives), on one-word masks
  // where the board has fewer than 64 edges.
  template <typename W>
  int runFive(const int16_t* order, int n, Bits live) {
    static_assert(L == maxChainLength && !Overflow);
    newStamp();
    int i = 0;
    Bits inPath[maxChainLength + 1];
    unsigned slots[maxChainLength + 1];
    walkFives<W>(
        ix, usable, false, path, inPath, slots,
        [&] {
          while (++i <= n)
            if (has(live, order[i])) return static_cast<int>(order[i]);
          return 0;
        },
        [&](Bits set, int p1, int p2, int p3, int p4, int p5) {
          path[1] = p1, path[2] = p2, path[3] = p3, path[4] = p4, path[5] = p5;
          return offer(set) && count >= width;
        });
    return count;
  }

  // Starts off `live` cannot begin a chain of length L; skipping them changes nothing.
  int run(const int16_t* order, int n, Bits live) {
    newStamp();
    for (int i = 1; i <= n; ++i) {
      const int s = order[i];
      if (!has(live, s)) continue;
      path[1] = s;
      if (extend<1>(bitOf(s))) break;
    }
    return count;
  }
};

// The first chain of length L from s in depth-first order, into path[1..L]; false if none.
template <int L>
bool firstChainFrom(const ChainIndex& ix, Bits usable, int s, int* path) {
  unsigned slotsAt[L + 1];
  Bits inPath[L + 1];
  path[1] = s;
  inPath[1] = bitOf(s);
  slotsAt[1] =
      distinctSlots(ix, s, bits(ix.neighbourMask[s]) & usable & ~inPath[1]);
  for (int d = 1; d >= 1;) {
    if (slotsAt[d] == 0) {
      --d;
      continue;
    }
    const int x = ix.distinct[path[d]].edge[__builtin_ctz(slotsAt[d])];
    slotsAt[d] &= slotsAt[d] - 1;
    path[d + 1] = x;
    if (d + 1 == L) return true;
    inPath[d + 1] = inPath[d] | bitOf(x);
    ++d;
    slotsAt[d] =
        distinctSlots(ix, x, bits(ix.neighbourMask[x]) & usable & ~inPath[d]);
  }
  return false;
}

// Every group of `live` has exactly L edges, so all its chains are one set: the first one
// found is stored and the later starts of its group only offer it again.
template <int L>
int onePerGroup(const ChainIndex& ix, ChainList& out, Bits live, int width, const int16_t* order,
                int n) {
  int count = 0;
  int path[L + 1];
  for (int i = 1; i <= n && live != 0; ++i) {
    const int s = order[i];
    if (!has(live, s) || !firstChainFrom<L>(ix, live, s, path)) continue;
    MoveRecord& entry = out[++count];
    entry[0] = static_cast<int16_t>(L);
    for (int k = 1; k <= L; ++k) entry[k] = static_cast<int16_t>(path[k]);
    if (count >= width) break;
    live &= ~component(ix, s, live);
  }
  return count;
}

template <int L>
int enumerate(ChainIndex& ix, ChainList& out, Bits usable, int width, const int16_t* order, int n,
              Bits live) {
  if (width > maxChains) return Enumeration<L, true>{ix, out, usable, width}.run(order, n, live);
  Enumeration<L, false> walk{ix, out, usable, width};
  if constexpr (L == maxChainLength)
    return ix.edgeCount < 64 ? walk.template runFive<Narrow>(order, n, live)
                             : walk.template runFive<Wide>(order, n, live);
  return walk.run(order, n, live);
}

using ChainsOfLength = int (*)(ChainIndex&, ChainList&, const Longest&, Bits, int, const int16_t*,
                               int);

template <int L>
int chainsOfLength(ChainIndex& ix, ChainList& out, const Longest& longest, Bits usable, int width,
                   const int16_t* order, int n) {
  if (longest.onePerGroup) return onePerGroup<L>(ix, out, longest.live, width, order, n);
  return enumerate<L>(ix, out, usable, width, order, n, longest.live);
}

}  // namespace

// Present at ply p, on the board and not protected.
Bits usableEdges(const Model& m, int p, const ChainIndex& ix) {
  const int16_t* row = m.plyBoard[p];
  uint64_t word[2] = {0, 0};
  int e = 0;
#if defined(__SSE2__)
  const __m128i presentLanes = _mm_set1_epi16(present);
  for (; e + 16 <= maxEdges; e += 16) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + e));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + e + 8));
    const __m128i flags =
        _mm_packs_epi16(_mm_cmpeq_epi16(lo, presentLanes), _mm_cmpeq_epi16(hi, presentLanes));
    word[e >> 6] |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(flags)))
                    << (e & 63);
  }
#endif
  for (; e <= maxEdges; ++e)
    if (row[e] == present) word[e >> 6] |= uint64_t{1} << (e & 63);
  Bits protectedSet = 0;
  const int guarded = m.protectedEdges[0] < maxEdges ? m.protectedEdges[0] : maxEdges;
  for (int i = 1; i <= guarded; ++i) {
    const int x = m.protectedEdges[i];
    if (x >= 1 && x <= maxEdges) protectedSet |= bitOf(x);
  }
  return (((static_cast<Bits>(word[1]) << 64) | word[0]) & bits(ix.boardMask)) & ~protectedSet;
}

Longest planChains(Model& m, Random& rng, int p) {
  ChainIndex& ix = m.chainIndex;
  // Keyed on the geometry itself (its stamp): boards of one edge count can differ.
  if (ix.geometryStamp != m.geometryStamp || ix.edgeCount != m.edgeCount || ix.edgeCount == 0)
    indexGeometry(m);
  return planChainsOn(m, rng, p, usableEdges(m, p, ix));
}

namespace {

// plyMoves[p] emptied, the longest chain found, and the draws of the lengths above it
// skipped: a length yields chains exactly when one exists, so those only cost their
// shuffles' draws. The shuffle for the length itself is left to the caller.
// Into out field by field: a plan built on the stack and then copied whole is read back
// wider than it was written, which stalls.
void planAbove(Model& m, Random& rng, int p, Bits usable, bool fiveKnown, Longest& out) {
  const ChainIndex& ix = m.chainIndex;
  m.plyMoves[p][0][0] = 0;
  if (fiveKnown && ix.symmetric && ix.clawFree) {
    out.length = maxChainLength;
    out.live = usable;
    out.onePerGroup = false;
  } else {
    out = longestChain(ix, usable);
  }
  out.usable = usable;
  const int length = out.length >= 2 ? out.length : 2;
  skipRandom(rng, 2 * static_cast<uint64_t>(ix.edgeCount) *
                      static_cast<uint64_t>(maxChainLength - length));
}

template <int L>
bool firstChainOf(const ChainIndex& ix, const Longest& longest, int s, int* path) {
  // The enumeration walks all usable edges from a live start; on groups of exactly L
  // edges the live ones alone hold the chains.
  return firstChainFrom<L>(ix, longest.onePerGroup ? longest.live : longest.usable, s, path);
}

}  // namespace

void planChainsOn(Model& m, Random& rng, int p, Bits usable, bool fiveKnown, Longest& out) {
  planAbove(m, rng, p, usable, fiveKnown, out);
  shuffle(rng, m.edgeOrder, m.chainIndex.edgeCount);
}

Longest planChainsOn(Model& m, Random& rng, int p, Bits usable, bool fiveKnown) {
  Longest longest;
  planChainsOn(m, rng, p, usable, fiveKnown, longest);
  return longest;
}

void planChainsDrawn(Model& m, Random& rng, int p, Bits usable, bool fiveKnown, uint8_t* draws,
                     Longest& out) {
  planAbove(m, rng, p, usable, fiveKnown, out);
  shuffleDraws(rng, m.chainIndex.edgeCount, draws);
}

Longest planChainsDrawn(Model& m, Random& rng, int p, Bits usable, bool fiveKnown, uint8_t* draws) {
  Longest longest;
  planChainsDrawn(m, rng, p, usable, fiveKnown, draws, longest);
  return longest;
}

// At a width of 1 both listings store the first chain of the enumeration: from the first
// live start in edgeOrder from which a depth-first walk in list order reaches L edges,
// that walk (a fresh list has seen no set before it). So the starts are read off the
// draws one by one until then, without the rest of the order.
void findFirstChainOn(Model& m, Random& rng, int p, Bits usable, bool fiveKnown) {
  const ChainIndex& ix = m.chainIndex;
  const int n = ix.edgeCount;
  if (n > maxEdges) {
    const int16_t width = m.moveWidth;
    m.moveWidth = 1;
    findChainsOn(m, rng, p, usable, fiveKnown);
    m.moveWidth = width;
    return;
  }
  uint8_t draws[shuffleDrawBytes];
  const Longest longest = planChainsDrawn(m, rng, p, usable, fiveKnown, draws);
  if (longest.length < 2) return;
  using FirstChain = bool (*)(const ChainIndex&, const Longest&, int, int*);
  static constexpr FirstChain byLength[] = {nullptr,         nullptr,         firstChainOf<2>,
                                            firstChainOf<3>, firstChainOf<4>, firstChainOf<5>};
  int path[maxChainLength + 1];
  // Where fewer than a third of the edges are live, the order made whole costs less than
  // the starts read off one by one until a live one comes up.
  int16_t order[maxEdges + 1];
  const bool whole = 3 * population(longest.live) < n;
  if (whole) orderFromDraws(draws, n, order);
  for (int k = 1; k <= n; ++k) {
    const int s = whole ? order[k] : shuffledAt(draws, n, k);
    if (!has(longest.live, s) || !byLength[longest.length](ix, longest, s, path)) continue;
    MoveRecord& entry = m.plyMoves[p][1];
    entry[0] = static_cast<int16_t>(longest.length);
    for (int i = 1; i <= longest.length; ++i) entry[i] = static_cast<int16_t>(path[i]);
    m.plyMoves[p][0][0] = 1;
    return;
  }
}

int listPlanned(Model& m, int p, const Longest& longest, const int16_t* order, int width) {
  ChainIndex& ix = m.chainIndex;
  int count = 0;
  if (longest.length >= 2) {
    static constexpr ChainsOfLength byLength[] = {nullptr,           nullptr,
                                                  chainsOfLength<2>, chainsOfLength<3>,
                                                  chainsOfLength<4>, chainsOfLength<5>};
    count = byLength[longest.length](ix, m.plyMoves[p], longest, longest.usable, width, order,
                                     ix.edgeCount);
  }
  m.plyMoves[p][0][0] = static_cast<int16_t>(count);
  return count;
}

void findChains(Model& m, Random& rng, int p) {
  // Width 0 (no computer move yet in the run) searches as width 1 does: the first chain
  // of the true forced length, not the end of a greedy descent that can stop short of it.
  const Longest longest = planChains(m, rng, p);
  listPlanned(m, p, longest, m.edgeOrder, m.moveWidth >= 1 ? m.moveWidth : 1);
}

void findChainsOn(Model& m, Random& rng, int p, Bits usable, bool fiveKnown) {
  const Longest longest = planChainsOn(m, rng, p, usable, fiveKnown);
  listPlanned(m, p, longest, m.edgeOrder, m.moveWidth >= 1 ? m.moveWidth : 1);
}

}  // namespace velmox
