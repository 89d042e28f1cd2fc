#include "engine/chain_search/chain_search.h"
#include "util/random_blocks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmox {

namespace {

// The fill behind the 2n draws, into blockDraws; the first of them.
const int32_t* fillShuffleDraws(Random& rng, int n, int32_t* blockDraws) {
  // The blocks behind the 2n draws, filled straight into one array; an odd counter starts
  // in the second half of its block.
  static const randomblocks::BlockFill fill = randomblocks::bestFill();
  const int skip = static_cast<int>(rng.counter & 1);
  fill(rng.seed, rng.counter >> 1, ((2 * n + skip + 1) / 2 + 3) & ~3, n, blockDraws);
  skipRandom(rng, 2 * static_cast<uint64_t>(n));
  return blockDraws + skip;
}

// order[1..n] from the identity after the exchanges of draws (two positions each, n at
// most maxEdges).
template <typename Draw>
void exchangeInto(const Draw* draws, int n, int16_t* order) {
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
  int32_t blockDraws[2 * (maxEdges + 4)];
  const int32_t* draws = fillShuffleDraws(rng, n, blockDraws);
  exchangeInto(draws, n, order);
}

static_assert(2 * (maxEdges + 4) <= shuffleDrawBytes && maxEdges < 256);

namespace {

// out[i] = from[i] for the 2n draws, 0 after them up to shuffleDrawBytes; from holds that
// many bytes.
#if defined(__x86_64__)
__attribute__((target("avx2"))) void copyDrawsAvx2(const uint8_t* from, int n, uint8_t* out) {
  const __m256i count = _mm256_set1_epi8(static_cast<char>(2 * n - 128));
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(-128));
  __m256i at = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  for (int i = 0; i < shuffleDrawBytes; i += 32) {
    // Unsigned byte positions below 2n, compared signed with the top bit flipped.
    const __m256i kept = _mm256_cmpgt_epi8(count, _mm256_xor_si256(at, flip));
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_and_si256(v, kept));
    at = _mm256_add_epi8(at, _mm256_set1_epi8(32));
  }
}

// out[from..shuffleDrawBytes - 1] := 0.
__attribute__((target("avx2"))) void clearTailAvx2(uint8_t* out, int from) {
  const __m256i zero = _mm256_setzero_si256();
  for (int i = from; i < shuffleDrawBytes; i += 32) {
    const int at = i + 32 <= shuffleDrawBytes ? i : shuffleDrawBytes - 32;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), zero);
  }
}
#endif

}  // namespace

void shuffleDraws(Random& rng, int n, uint8_t* out) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    // The bytes come straight from the blocks, which a byte fill makes in sixteens.
    const int skip = static_cast<int>(rng.counter & 1);
    const int blocks = ((2 * n + skip + 1) / 2 + 15) & ~15;
    const uint64_t first = rng.counter >> 1;
    skipRandom(rng, 2 * static_cast<uint64_t>(n));
    if (skip == 0) {
      // The draws start at a block: filled in place, and only the tail cleared.
      static_assert(2 * ((maxEdges + 15) & ~15) <= shuffleDrawBytes);
      randomblocks::fillBytesAvx2(rng.seed, first, blocks, n, out);
      clearTailAvx2(out, 2 * n);
      return;
    }
    alignas(32) uint8_t blockBytes[shuffleDrawBytes + 32];
    randomblocks::fillBytesAvx2(rng.seed, first, blocks, n, blockBytes);
    copyDrawsAvx2(blockBytes + skip, n, out);
    return;
  }
#endif
  int32_t blockDraws[2 * (maxEdges + 4)];
  const int32_t* draws = fillShuffleDraws(rng, n, blockDraws);
  int i = 0;
#if defined(__SSE2__)
  // Positions are at most maxEdges, so they pack to bytes unchanged.
  for (; i + 16 <= 2 * n; i += 16) {
    const auto* from = reinterpret_cast<const __m128i*>(draws + i);
    const __m128i lo = _mm_packs_epi32(_mm_loadu_si128(from), _mm_loadu_si128(from + 1));
    const __m128i hi = _mm_packs_epi32(_mm_loadu_si128(from + 2), _mm_loadu_si128(from + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < 2 * n; ++i) out[i] = static_cast<uint8_t>(draws[i]);
  for (; i < shuffleDrawBytes; ++i) out[i] = 0;
}

void orderFromDraws(const uint8_t* draws, int n, int16_t* order) {
  exchangeInto(draws, n, order);
}

namespace {

// The highest draw among hits (64 of them from base) below limit, or -1.
inline int highestBelow(uint64_t hits, int base, int limit) {
  const int below = limit - base;
  if (below < 64) hits &= (uint64_t{1} << below) - 1;
  return hits != 0 ? base + 63 - __builtin_clzll(hits) : -1;
}

// Followed back, what ends at k was last moved by the latest exchange that drew k's
// position, and came from the exchange's other position; before the first exchange every
// position holds its own number.
int followBackPortable(const uint8_t* draws, int n, int k) {
  int at = k;
  for (int limit = 2 * n;;) {
    int found = -1;
    for (int block = (limit - 1) >> 6; block >= 0; --block) {
      uint64_t hits = 0;
#if defined(__SSE2__)
      const __m128i want = _mm_set1_epi8(static_cast<char>(at));
      for (int q = 0; q < 4; ++q) {
        const __m128i v =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(draws + 64 * block + 16 * q));
        hits |=
            static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, want))))
            << (16 * q);
      }
#else
      for (int i = 0; i < 64; ++i) hits |= static_cast<uint64_t>(draws[64 * block + i] == at) << i;
#endif
      if ((found = highestBelow(hits, 64 * block, limit)) >= 0) break;
    }
    if (found < 0) return at;
    at = draws[found ^ 1];
    limit = found & ~1;
  }
}

#if defined(__x86_64__)
// Its own copy of the walk: code built for AVX2 is not inlined into code built without.
__attribute__((target("avx2"))) int followBackAvx2(const uint8_t* draws, int n, int k) {
  int at = k;
  for (int limit = 2 * n;;) {
    int found = -1;
    const __m256i want = _mm256_set1_epi8(static_cast<char>(at));
    for (int block = (limit - 1) >> 6; block >= 0; --block) {
      const auto* from = reinterpret_cast<const __m256i*>(draws + 64 * block);
      const auto low = static_cast<uint32_t>(
          _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(from), want)));
      const auto high = static_cast<uint32_t>(
          _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(from + 1), want)));
      uint64_t hits = (static_cast<uint64_t>(high) << 32) | low;
      if ((found = highestBelow(hits, 64 * block, limit)) >= 0) break;
    }
    if (found < 0) return at;
    at = draws[found ^ 1];
    limit = found & ~1;
  }
}
#endif

}  // namespace

int shuffledAt(const uint8_t* draws, int n, int k) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return followBackAvx2(draws, n, k);
#endif
  return followBackPortable(draws, n, k);
}

}  // namespace velmox
