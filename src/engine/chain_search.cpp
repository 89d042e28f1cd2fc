#include "engine/chain_search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmox {

namespace {

static_assert(ChainIndex::slots == maxEdges + 1);
static_assert(maxNeighbours == 6 && maxChains == 100 && maxChainLength == 5);

inline EdgeMask bitOf(int e) {
  EdgeMask m;
  m.word[e >> 6] = uint64_t{1} << (e & 63);
  return m;
}
inline bool has(const EdgeMask& m, int e) {
  return (m.word[e >> 6] >> (e & 63)) & 1;
}
inline bool any(const EdgeMask& m) {
  return (m.word[0] | m.word[1]) != 0;
}
inline bool same(const EdgeMask& a, const EdgeMask& b) {
  return ((a.word[0] ^ b.word[0]) | (a.word[1] ^ b.word[1])) == 0;
}
inline EdgeMask operator|(const EdgeMask& a, const EdgeMask& b) {
  EdgeMask m;
  m.word[0] = a.word[0] | b.word[0];
  m.word[1] = a.word[1] | b.word[1];
  return m;
}
// a without the edges of b
inline EdgeMask without(const EdgeMask& a, const EdgeMask& b) {
  EdgeMask m;
  m.word[0] = a.word[0] & ~b.word[0];
  m.word[1] = a.word[1] & ~b.word[1];
  return m;
}
inline EdgeMask both(const EdgeMask& a, const EdgeMask& b) {
  EdgeMask m;
  m.word[0] = a.word[0] & b.word[0];
  m.word[1] = a.word[1] & b.word[1];
  return m;
}

// Present at ply p, on the board and not protected.
EdgeMask usableEdges(const Model& m, int p, const ChainIndex& ix) {
  const int16_t* row = m.plyBoard[p];
  uint64_t bits[2] = {0, 0};
  int e = 0;
#if defined(__SSE2__)
  const __m128i presentLanes = _mm_set1_epi16(present);
  for (; e + 16 <= maxEdges; e += 16) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + e));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + e + 8));
    const __m128i flags =
        _mm_packs_epi16(_mm_cmpeq_epi16(lo, presentLanes), _mm_cmpeq_epi16(hi, presentLanes));
    bits[e >> 6] |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(flags)))
                    << (e & 63);
  }
#endif
  for (; e <= maxEdges; ++e)
    if (row[e] == present) bits[e >> 6] |= uint64_t{1} << (e & 63);
  EdgeMask usable;
  usable.word[0] = bits[0] & ix.boardMask.word[0];
  usable.word[1] = bits[1] & ix.boardMask.word[1];
  const int guarded = m.protectedEdges[0] < maxEdges ? m.protectedEdges[0] : maxEdges;
  for (int i = 1; i <= guarded; ++i) {
    const int x = m.protectedEdges[i];
    if (x >= 1 && x <= maxEdges) usable.word[x >> 6] &= ~(uint64_t{1} << (x & 63));
  }
  return usable;
}

// Length of the longest chain that continues a path of d edges ending in last, capped at
// the longest length there is; avail holds the usable edges not yet in the path.
int longestFrom(const ChainIndex& ix, int last, const EdgeMask& avail, int d) {
  const EdgeMask next = both(ix.neighbourMask[last], avail);
  if (!any(next)) return d;
  if (d + 1 == maxChainLength) return maxChainLength;
  int best = d + 1;
  for (int w = 0; w < 2; ++w) {
    for (uint64_t bits = next.word[w]; bits != 0; bits &= bits - 1) {
      const int x = 64 * w + __builtin_ctzll(bits);
      const int reached = longestFrom(ix, x, without(avail, bitOf(x)), d + 1);
      if (reached == maxChainLength) return reached;
      if (reached > best) best = reached;
    }
  }
  return best;
}

// 0 when no edge is usable, 1 when no two usable edges touch, else the longest chain up to 5.
int longestChain(const ChainIndex& ix, const EdgeMask& usable) {
  int best = any(usable) ? 1 : 0;
  for (int w = 0; w < 2; ++w) {
    for (uint64_t bits = usable.word[w]; bits != 0; bits &= bits - 1) {
      const int s = 64 * w + __builtin_ctzll(bits);
      const int reached = longestFrom(ix, s, without(usable, bitOf(s)), 1);
      if (reached == maxChainLength) return reached;
      if (reached > best) best = reached;
    }
  }
  return best;
}

inline uint32_t seenHash(const EdgeMask& set) {
  const uint64_t h = set.word[0] * 0x9E3779B97F4A7C15ull + set.word[1] * 0xC2B2AE3D27D4EB4Full;
  return static_cast<uint32_t>(h >> 56);
}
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
  EdgeMask usable;
  int width;
  int count = 0;
  EdgeMask lastSet;  // set of entry 100, which is kept out of the table
  int path[L + 1] = {};

  bool offer(const EdgeMask& set) {
    if (count == maxChains && same(set, lastSet)) return false;
    uint32_t h = seenHash(set);
    while (ix.seenStamp[h] == ix.stamp) {
      if (same(ix.seenSet[h], set)) return false;
      h = (h + 1) & (ChainIndex::seenSlots - 1);
    }
    if (count < maxChains - 1) {
      ix.seenStamp[h] = ix.stamp;
      ix.seenSet[h] = set;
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

  template <int D>
  bool extend(const EdgeMask& inPath) {
    const int last = path[D];
    const EdgeMask next = without(both(ix.neighbourMask[last], usable), inPath);
    if (!any(next)) return false;
    const uint8_t* list = Overflow ? ix.list[last] : ix.distinct[last];
    const int n = Overflow ? ix.listCount[last] : ix.distinctCount[last];
    for (int k = 0; k < n; ++k) {
      const int x = list[k];
      if (!has(next, x)) continue;
      path[D + 1] = x;
      if constexpr (D + 1 == L) {
        if (offer(inPath | bitOf(x)) && count >= width) return true;
      } else {
        if (extend<D + 1>(inPath | bitOf(x))) return true;
      }
    }
    return false;
  }

  int run(const int16_t* order, int n) {
    if (++ix.stamp == 0) {
      std::memset(ix.seenStamp, 0, sizeof ix.seenStamp);
      ix.stamp = 1;
    }
    for (int i = 1; i <= n; ++i) {
      const int s = order[i];
      if (!has(usable, s)) continue;
      path[1] = s;
      if (extend<1>(bitOf(s))) break;
    }
    return count;
  }
};

template <int L>
int enumerate(ChainIndex& ix, ChainList& out, const EdgeMask& usable, int width,
              const int16_t* order, int n) {
  if (width > maxChains)
    return Enumeration<L, true>{ix, out, usable, width, 0, {}, {}}.run(order, n);
  return Enumeration<L, false>{ix, out, usable, width, 0, {}, {}}.run(order, n);
}

// First usable edge of e's list not in the path, or 0.
inline int firstNext(const ChainIndex& ix, int e, const EdgeMask& avail) {
  for (int k = 0; k < ix.distinctCount[e]; ++k)
    if (has(avail, ix.distinct[e][k])) return ix.distinct[e][k];
  return 0;
}

// Width 0 (or below): the stop condition holds from the start, so the enumeration ends at
// the first chain or at the first return from a deeper level. Returns the count, 0 or 1.
int greedyChain(const ChainIndex& ix, ChainList& out, const EdgeMask& usable, int length,
                const int16_t* order, int n) {
  for (int i = 1; i <= n; ++i) {
    const int s = order[i];
    if (!has(usable, s)) continue;
    EdgeMask avail = without(usable, bitOf(s));
    int x = firstNext(ix, s, avail);
    if (x == 0) continue;  // no deeper level was entered: next start edge
    int path[maxChainLength + 1] = {0, s};
    for (int d = 2;; ++d) {
      path[d] = x;
      if (d == length) break;
      avail = without(avail, bitOf(x));
      x = firstNext(ix, x, avail);
      if (x == 0) return 0;
    }
    MoveRecord& entry = out[1];
    entry[0] = static_cast<int16_t>(length);
    for (int k = 1; k <= length; ++k) entry[k] = static_cast<int16_t>(path[k]);
    return 1;
  }
  return 0;
}

constexpr auto identityOrder = [] {
  struct {
    int32_t at[maxEdges + 1];
  } t{};
  for (int i = 0; i <= maxEdges; ++i) t.at[i] = i;
  return t;
}();

}  // namespace

void shuffle(Random& rng, int16_t* order, int n) {
  if (n <= 0) return;
  if (n > maxEdges) {
    for (int i = 1; i <= n; ++i) order[i] = static_cast<int16_t>(i);
    for (int i = 1; i <= n; ++i) {
      const int a = randomUpTo(rng, n);
      const int b = randomUpTo(rng, n);
      const int16_t t = order[a];
      order[a] = order[b];
      order[b] = t;
    }
    return;
  }
  // Each exchange takes its two draws from the shared blocks, computed once; the work
  // array is 32-bit because narrow stores and reloads of the same slots stall.
  int32_t work[maxEdges + 1];
  std::memcpy(work, identityOrder.at, sizeof(int32_t) * static_cast<size_t>(n + 1));
  const uint64_t seed = rng.seed;
  const uint64_t block = rng.counter >> 1;
  if ((rng.counter & 1) == 0) {
    for (int j = 0; j < n; ++j) {
      const uint64_t z = randomBlock(seed, block + static_cast<uint64_t>(j));
      const int a = drawUpTo(blockDraw(z, false), n);
      const int b = drawUpTo(blockDraw(z, true), n);
      const int32_t t = work[a];
      work[a] = work[b];
      work[b] = t;
    }
  } else {
    uint64_t z = randomBlock(seed, block);
    for (int j = 0; j < n; ++j) {
      const uint64_t following = randomBlock(seed, block + static_cast<uint64_t>(j) + 1);
      const int a = drawUpTo(blockDraw(z, true), n);
      const int b = drawUpTo(blockDraw(following, false), n);
      const int32_t t = work[a];
      work[a] = work[b];
      work[b] = t;
      z = following;
    }
  }
  for (int i = 1; i <= n; ++i) order[i] = static_cast<int16_t>(work[i]);
  skipRandom(rng, 2 * static_cast<uint64_t>(n));
}

void indexGeometry(Model& m) {
  ChainIndex& ix = m.chainIndex;
  const int count = m.edgeCount < 0 ? 0 : (m.edgeCount > maxEdges ? maxEdges : m.edgeCount);
  ix.boardMask = EdgeMask{};
  for (int e = 0; e < ChainIndex::slots; ++e) {
    ix.listCount[e] = ix.distinctCount[e] = 0;
    ix.neighbourMask[e] = EdgeMask{};
  }
  for (int e = 1; e <= count; ++e) {
    ix.boardMask = ix.boardMask | bitOf(e);
    const int n = m.edgeNeighbours[0][e] < maxNeighbours ? m.edgeNeighbours[0][e] : maxNeighbours;
    for (int k = 1; k <= n; ++k) {
      const int x = m.edgeNeighbours[k][e];
      // Entries off the board or equal to the edge can never be taken; a list read from a
      // file may hold them.
      if (x < 1 || x > count || x == e) continue;
      ix.list[e][ix.listCount[e]++] = static_cast<uint8_t>(x);
      if (!has(ix.neighbourMask[e], x))
        ix.distinct[e][ix.distinctCount[e]++] = static_cast<uint8_t>(x);
      ix.neighbourMask[e] = ix.neighbourMask[e] | bitOf(x);
    }
  }
  ix.edgeCount = static_cast<int16_t>(count);
}

void findChains(Model& m, Random& rng, int p) {
  ChainIndex& ix = m.chainIndex;
  if (ix.edgeCount != m.edgeCount || ix.edgeCount == 0) indexGeometry(m);
  const int n = ix.edgeCount;
  ChainList& out = m.plyMoves[p];
  const EdgeMask usable = usableEdges(m, p, ix);
  const int width = m.moveWidth;
  out[0][0] = 0;

  if (width <= 0) {
    for (int length = maxChainLength; length >= 2; --length) {
      shuffle(rng, m.edgeOrder, n);
      if (greedyChain(ix, out, usable, length, m.edgeOrder, n) > 0) {
        out[0][0] = 1;
        return;
      }
    }
    return;
  }

  // With a width of at least 1 a length yields chains exactly when one exists, so the
  // lengths above the longest chain only cost their shuffles' draws.
  const int longest = longestChain(ix, usable);
  const int length = longest >= 2 ? longest : 2;
  skipRandom(rng, 2 * static_cast<uint64_t>(n) * static_cast<uint64_t>(maxChainLength - length));
  shuffle(rng, m.edgeOrder, n);
  int count = 0;
  switch (longest) {
    case 5:
      count = enumerate<5>(ix, out, usable, width, m.edgeOrder, n);
      break;
    case 4:
      count = enumerate<4>(ix, out, usable, width, m.edgeOrder, n);
      break;
    case 3:
      count = enumerate<3>(ix, out, usable, width, m.edgeOrder, n);
      break;
    case 2:
      count = enumerate<2>(ix, out, usable, width, m.edgeOrder, n);
      break;
    default:
      break;
  }
  out[0][0] = static_cast<int16_t>(count);
}

}  // namespace velmox
