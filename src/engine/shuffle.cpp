#include "engine/chain_search.h"
#include "util/random_blocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmox {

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
  // The blocks behind the 2n draws, filled straight into one array; an odd counter starts
  // in the second half of its block.
  static const randomblocks::BlockFill fill = randomblocks::bestFill();
  const int skip = static_cast<int>(rng.counter & 1);
  int32_t blockDraws[2 * (maxEdges + 4)];
  fill(rng.seed, rng.counter >> 1, ((2 * n + skip + 1) / 2 + 3) & ~3, n, blockDraws);
  const int32_t* draws = blockDraws + skip;
  skipRandom(rng, 2 * static_cast<uint64_t>(n));
  // The exchanges run on 32-bit slots: narrow stores and reloads of the same slots stall.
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

}  // namespace velmox
