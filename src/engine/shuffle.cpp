#include "engine/chain_search.h"
#include "util/random_blocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmox {

namespace {

// The exchanges of a shuffle from the identity, on 32-bit slots: narrow stores and
// reloads of the same slots stall.
void exchange(const int32_t* draws, int n, int16_t* order) {
  alignas(16) int32_t work[maxEdges + 2];
  int i = 0;
#if defined(__SSE2__)
  // A block copy of a constant table starts slowly at this size; four lanes count faster.
  for (__m128i lanes = _mm_setr_epi32(0, 1, 2, 3); i <= n; i += 4) {
    _mm_store_si128(reinterpret_cast<__m128i*>(work + i), lanes);
    lanes = _mm_add_epi32(lanes, _mm_set1_epi32(4));
  }
#endif
  for (; i <= n; ++i) work[i] = i;
  for (int j = 0; j < n; ++j) {
    const int a = draws[2 * j], b = draws[2 * j + 1];
    const int32_t t = work[a];
    work[a] = work[b];
    work[b] = t;
  }
  i = 1;
#if defined(__SSE2__)
  for (; i + 8 <= n + 1; i += 8) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(work + i));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(work + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(order + i), _mm_packs_epi32(lo, hi));
  }
#endif
  for (; i <= n; ++i) order[i] = static_cast<int16_t>(work[i]);
}

}  // namespace

void shuffleDraws(Random& rng, int n, ShuffleDraws& out) {
  // The blocks behind the 2n draws, filled straight into one array; an odd counter starts
  // in the second half of its block.
  static const randomblocks::BlockFill fill = randomblocks::bestFill();
  const int skip = static_cast<int>(rng.counter & 1);
  fill(rng.seed, rng.counter >> 1, ((2 * n + skip + 1) / 2 + 3) & ~3, n, out.blocks);
  out.first = skip;
  out.n = n;
  skipRandom(rng, 2 * static_cast<uint64_t>(n));
}

void shuffleFrom(const ShuffleDraws& d, int16_t* order) {
  exchange(d.blocks + d.first, d.n, order);
}

// The value at a position is the one the last exchange touching it brought there, from
// the other position of that exchange, and so back to the identity. Exchanges touch a
// given position rarely, so the draws are compared several at a time from the end.
int shuffledAt(const ShuffleDraws& d, int position) {
  const int32_t* draws = d.blocks + d.first;
  int at = position;
  int k = 2 * d.n;  // draws[0..k) are still to be looked at
  while (k > 0) {
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi32(at);
    while (k >= 8) {
      const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(draws + k - 8));
      const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(draws + k - 4));
      const int hits = _mm_movemask_epi8(
          _mm_packs_epi16(_mm_packs_epi32(_mm_cmpeq_epi32(lo, want), _mm_cmpeq_epi32(hi, want)),
                          _mm_setzero_si128()));
      if (hits != 0) break;
      k -= 8;
    }
#endif
    // One by one from here to the hit, if any, among the eight above.
    int j = k - 1;
    while (j >= 0 && draws[j] != at) --j;
    if (j < 0) break;
    at = draws[j ^ 1];
    k = j & ~1;  // the exchange's other draw is not looked at again
  }
  return at;
}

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
  ShuffleDraws d;
  shuffleDraws(rng, n, d);
  shuffleFrom(d, order);
}

}  // namespace velmox
