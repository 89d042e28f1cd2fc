// The batched draws give exactly the single draws, on every instruction set available.
#include <gtest/gtest.h>

#include <vector>

#include "util/random.h"
#include "util/random_blocks.h"

namespace velmox {
namespace {

TEST(RandomUpToMany, EqualsOneDrawAtATime) {
  for (int n : {1, 2, 7, 40, 110, 128, 1000, 1 << 20}) {
    for (int count : {0, 1, 2, 3, 79, 127, 128, 129, 220, 221, 600}) {
      for (uint64_t start : {0, 1, 2, 127, 1000001}) {
        Random single, batch;
        seedRandom(single, 900 + n);
        skipRandom(single, start);
        // Copying after the skip gives both generators the same seed and position, so any
        // difference below comes from batching alone.
        batch = single;
        // The extra element holds -5, which no draw can equal because draws start at 1. It also
        // leaves a slot to check when count is 0.
        std::vector<int32_t> got(static_cast<size_t>(count) + 1, -5);
        randomUpToMany(batch, n, count, got.data());
        for (int i = 0; i < count; ++i)
          ASSERT_EQ(got[i], randomUpTo(single, n)) << n << " " << count << " " << start << " " << i;
        EXPECT_EQ(got[count], -5) << "wrote past the end";
        // Equal counters mean that draws made after a batch continue the sequence just as they
        // would after count single draws.
        EXPECT_EQ(batch.counter, single.counter);
      }
    }
  }
}

TEST(RandomUpToMany, EveryBlockFillAgreesWithTheGenerator) {
  std::vector<randomblocks::BlockFill> fills = {randomblocks::fillScalar};
#if defined(__x86_64__)
  // SSE2 belongs to the x86-64 baseline and needs no check, whereas AVX2 must be looked for on the
  // running processor.
  fills.push_back(randomblocks::fillSse2);
  if (__builtin_cpu_supports("avx2")) fills.push_back(randomblocks::fillAvx2);
#endif
  Random rng;
  seedRandom(rng, 4242);
  for (auto fill : fills) {
    for (int n : {1, 40, 110, 65536}) {
      // The start at 1 << 40 does not fit in 32 bits, so a fill that cut the block index short
      // would disagree here.
      for (uint64_t first : {0ull, 3ull, 1ull << 40}) {
        int32_t out[2 * 64];
        fill(rng.seed, first, 64, n, out);
        for (int j = 0; j < 64; ++j) {
          const uint64_t z = randomBlock(rng.seed, first + static_cast<uint64_t>(j));
          ASSERT_EQ(out[2 * j], drawUpTo(blockDraw(z, false), n));
          ASSERT_EQ(out[2 * j + 1], drawUpTo(blockDraw(z, true), n));
        }
      }
    }
  }
}

#if defined(__x86_64__)
TEST(RandomUpToMany, ByteFillAgreesWithTheGenerator) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2";
  Random rng;
  seedRandom(rng, 4343);
  for (int n : {1, 2, 40, 110, 255}) {
    for (uint64_t first : {0ull, 5ull, 1ull << 40}) {
      for (int blocks : {16, 112}) {
        // Each block gives two draws, so 112 blocks fill 224 bytes and the last byte is the guard.
        // With 16 blocks the guard sits at index 32. The largest n is 255, which still fits a
        // byte.
        uint8_t out[2 * 112 + 1];
        out[2 * blocks] = 0xA5;
        randomblocks::fillBytesAvx2(rng.seed, first, blocks, n, out);
        for (int j = 0; j < blocks; ++j) {
          const uint64_t z = randomBlock(rng.seed, first + static_cast<uint64_t>(j));
          ASSERT_EQ(out[2 * j], drawUpTo(blockDraw(z, false), n)) << n << " " << j;
          ASSERT_EQ(out[2 * j + 1], drawUpTo(blockDraw(z, true), n)) << n << " " << j;
        }
        EXPECT_EQ(out[2 * blocks], 0xA5) << "wrote past the end";
      }
    }
  }
}
#endif

}  // namespace
}  // namespace velmox
