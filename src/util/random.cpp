#include "util/random.h"

#include <cstring>

#include "util/random_blocks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmox {

void seedRandom(Random& rng, uint64_t seed) {
  rng.seed = seed * 0xD1B54A32D192ED03ull ^ 0x8CB92BA72F3D8DD7ull;
  rng.counter = 0;
}

namespace randomblocks {

namespace {
constexpr uint64_t golden = 0x9E3779B97F4A7C15ull;
constexpr uint64_t mixA = 0xBF58476D1CE4E5B9ull, mixB = 0x94D049BB133111EBull;
}  // namespace

#if defined(__x86_64__)
// The arithmetic of randomBlock and drawUpTo lane by lane: 64-bit products built from
// 32-bit ones, and each 24-bit field times n, which a 32 x 32 product holds.
namespace {
inline __m128i mul64(__m128i a, __m128i b, __m128i bHigh) {
  const __m128i cross =
      _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(a, 32), b), _mm_mul_epu32(a, bHigh));
  return _mm_add_epi64(_mm_mul_epu32(a, b), _mm_slli_epi64(cross, 32));
}
}  // namespace

void fillSse2(uint64_t seed, uint64_t first, int blocks, int n, int32_t* out) {
  const __m128i a = _mm_set1_epi64x(static_cast<long long>(mixA));
  const __m128i b = _mm_set1_epi64x(static_cast<long long>(mixB));
  const __m128i aHigh = _mm_srli_epi64(a, 32), bHigh = _mm_srli_epi64(b, 32);
  const __m128i field = _mm_set1_epi64x(0xFFFFFF), upTo = _mm_set1_epi64x(n);
  const __m128i one = _mm_set1_epi64x(1);
  const __m128i step = _mm_set1_epi64x(static_cast<long long>(2 * golden));
  const uint64_t base = seed + (first + 1) * golden;
  __m128i z0 = _mm_set_epi64x(static_cast<long long>(base + golden), static_cast<long long>(base));
  for (int j = 0; j < blocks; j += 2) {
    __m128i z = z0;
    z0 = _mm_add_epi64(z0, step);
    z = mul64(_mm_xor_si128(z, _mm_srli_epi64(z, 30)), a, aHigh);
    z = mul64(_mm_xor_si128(z, _mm_srli_epi64(z, 27)), b, bHigh);
    z = _mm_xor_si128(z, _mm_srli_epi64(z, 31));
    const __m128i even = _mm_and_si128(_mm_srli_epi64(z, 8), field);
    const __m128i odd = _mm_srli_epi64(z, 40);
    const __m128i evenUpTo = _mm_add_epi64(_mm_srli_epi64(_mm_mul_epu32(even, upTo), 24), one);
    const __m128i oddUpTo = _mm_add_epi64(_mm_srli_epi64(_mm_mul_epu32(odd, upTo), 24), one);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j),
                     _mm_or_si128(evenUpTo, _mm_slli_epi64(oddUpTo, 32)));
  }
}

namespace {

// A 64-bit product by a constant k, with kSwap holding k's halves exchanged: one 32-bit
// product gives both cross terms' low halves, which are all the result keeps of them.
__attribute__((target("avx2"))) inline __m256i mulConstant(__m256i x, __m256i k, __m256i kSwap) {
  const __m256i cross = _mm256_mullo_epi32(x, kSwap);
  const __m256i high = _mm256_add_epi64(cross, _mm256_slli_epi64(cross, 32));
  return _mm256_add_epi64(_mm256_mul_epu32(x, k),
                          _mm256_and_si256(high, _mm256_set1_epi64x(~0xFFFFFFFFll)));
}

constexpr uint64_t halvesSwapped(uint64_t k) {
  return (k << 32) | (k >> 32);
}

// randomBlock for four consecutive blocks, z holding their sums of seed and golden
// multiples; z moves on to the next four.
__attribute__((target("avx2"))) inline __m256i fourBlocks(__m256i& z) {
  const __m256i a = _mm256_set1_epi64x(static_cast<long long>(mixA));
  const __m256i b = _mm256_set1_epi64x(static_cast<long long>(mixB));
  const __m256i aSwap = _mm256_set1_epi64x(static_cast<long long>(halvesSwapped(mixA)));
  const __m256i bSwap = _mm256_set1_epi64x(static_cast<long long>(halvesSwapped(mixB)));
  __m256i y = z;
  z = _mm256_add_epi64(z, _mm256_set1_epi64x(static_cast<long long>(4 * golden)));
  y = mulConstant(_mm256_xor_si256(y, _mm256_srli_epi64(y, 30)), a, aSwap);
  y = mulConstant(_mm256_xor_si256(y, _mm256_srli_epi64(y, 27)), b, bSwap);
  return _mm256_xor_si256(y, _mm256_srli_epi64(y, 31));
}

__attribute__((target("avx2"))) inline __m256i firstFour(uint64_t seed, uint64_t first) {
  const uint64_t base = seed + (first + 1) * golden;
  return _mm256_set_epi64x(static_cast<long long>(base + 3 * golden),
                           static_cast<long long>(base + 2 * golden),
                           static_cast<long long>(base + golden), static_cast<long long>(base));
}

// The eight draws of four blocks mapped to 0..n-1 for n below 256: each 32-bit half holds
// its draw in bits 8..31, and the draw times n fits 32 bits.
__attribute__((target("avx2"))) inline __m256i smallDrawsBelow(__m256i z, __m256i n) {
  return _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(z, 8), n), 24);
}

// The same mapped to 1..n.
__attribute__((target("avx2"))) inline __m256i smallDraws(__m256i z, __m256i n) {
  return _mm256_add_epi32(smallDrawsBelow(z, n), _mm256_set1_epi32(1));
}

}  // namespace

__attribute__((target("avx2"))) void fillAvx2(uint64_t seed, uint64_t first, int blocks, int n,
                                              int32_t* out) {
  const __m256i field = _mm256_set1_epi64x(0xFFFFFF), upTo = _mm256_set1_epi64x(n);
  const __m256i one = _mm256_set1_epi64x(1);
  const bool small = n < 256;
  const __m256i upTo32 = _mm256_set1_epi32(n);
  __m256i z0 = firstFour(seed, first);
  for (int j = 0; j < blocks; j += 4) {
    const __m256i z = fourBlocks(z0);
    __m256i upToN;
    if (small) {
      upToN = smallDraws(z, upTo32);
    } else {
      const __m256i even = _mm256_and_si256(_mm256_srli_epi64(z, 8), field);
      const __m256i odd = _mm256_srli_epi64(z, 40);
      const __m256i evenUpTo =
          _mm256_add_epi64(_mm256_srli_epi64(_mm256_mul_epu32(even, upTo), 24), one);
      const __m256i oddUpTo =
          _mm256_add_epi64(_mm256_srli_epi64(_mm256_mul_epu32(odd, upTo), 24), one);
      upToN = _mm256_or_si256(evenUpTo, _mm256_slli_epi64(oddUpTo, 32));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * j), upToN);
  }
}

__attribute__((target("avx2"))) void fillBytesAvx2(uint64_t seed, uint64_t first, int blocks, int n,
                                                   uint8_t* out) {
  const __m256i upTo32 = _mm256_set1_epi32(n);
  // The packs work within 128-bit lanes: the draws come out four by four in the order 0,
  // 2, 4, 6, 1, 3, 5, 7.
  const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  __m256i z = firstFour(seed, first);
  for (int j = 0; j < blocks; j += 16) {
    const __m256i d0 = smallDrawsBelow(fourBlocks(z), upTo32);
    const __m256i d1 = smallDrawsBelow(fourBlocks(z), upTo32);
    const __m256i d2 = smallDrawsBelow(fourBlocks(z), upTo32);
    const __m256i d3 = smallDrawsBelow(fourBlocks(z), upTo32);
    // One to each of the 32 bytes at once, not to each of the four sets of eight.
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_packs_epi32(d0, d1), _mm256_packs_epi32(d2, d3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * j),
                        _mm256_add_epi8(_mm256_permutevar8x32_epi32(bytes, inOrder),
                                        _mm256_set1_epi8(1)));
  }
}

#endif

void fillScalar(uint64_t seed, uint64_t first, int blocks, int n, int32_t* out) {
  for (int j = 0; j < blocks; ++j) {
    const uint64_t z = randomBlock(seed, first + static_cast<uint64_t>(j));
    out[2 * j] = drawUpTo(blockDraw(z, false), n);
    out[2 * j + 1] = drawUpTo(blockDraw(z, true), n);
  }
}

BlockFill bestFill() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2") ? fillAvx2 : fillSse2;
#else
  return fillScalar;
#endif
}

}  // namespace randomblocks

void randomUpToMany(Random& rng, int n, int count, int32_t* out) {
  constexpr int chunkBlocks = 64;
  static const randomblocks::BlockFill fill = randomblocks::bestFill();
  int skip = static_cast<int>(rng.counter & 1);  // an odd counter starts inside a block
  uint64_t block = rng.counter >> 1;
  int32_t chunk[2 * chunkBlocks];
  for (int done = 0; done < count;) {
    const int wanted = count - done + skip;
    const int blocks = wanted >= 2 * chunkBlocks ? chunkBlocks : ((wanted + 1) / 2 + 3) & ~3;
    fill(rng.seed, block, blocks, n, chunk);
    const int take = wanted < 2 * blocks ? count - done : 2 * blocks - skip;
    std::memcpy(out + done, chunk + skip, sizeof(int32_t) * static_cast<size_t>(take));
    done += take;
    skip = 0;
    block += static_cast<uint64_t>(blocks);
  }
  rng.counter += static_cast<uint64_t>(count);
}

}  // namespace velmox
