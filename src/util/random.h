// The one random generator of the program. Counter-based: draw i depends only on the seed
// and i, so skipping k draws is one addition and a search may skip work without changing
// the sequence that follows.
#pragma once

#include <cstdint>

namespace velmox {

struct Random {
  uint64_t seed = 0;
  uint64_t counter = 0;  // index of the next draw
};

void seedRandom(Random& rng, uint64_t seed);

// Each 64-bit block feeds two draws; draw i uses block i / 2. Exposed so that a caller
// needing many consecutive draws (the shuffle) can compute each block once.
inline uint64_t randomBlock(uint64_t seed, uint64_t block) {
  uint64_t z = seed + (block + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The draw of an even (odd = false) or odd index taken from its block.
inline uint32_t blockDraw(uint64_t z, bool odd) {
  return static_cast<uint32_t>(odd ? (z >> 40) : (z >> 8)) & 0xFFFFFFu;
}

// Raw 24-bit draw: the fraction k / 2^24 is the single-precision uniform value r in [0, 1).
inline uint32_t nextRandomBits(Random& rng) {
  const uint64_t i = rng.counter++;
  return blockDraw(randomBlock(rng.seed, i >> 1), i & 1);
}

// randomUpTo's mapping of a raw draw to 1..n.
inline int drawUpTo(uint32_t bits, int n) {
  return static_cast<int>((static_cast<uint64_t>(bits) * static_cast<uint64_t>(n)) >> 24) + 1;
}

// r uniform in [0, 1), single precision.
inline float nextRandom(Random& rng) {
  return static_cast<float>(nextRandomBits(rng)) * 0x1p-24f;
}

// floor(n * r + 1): 1..n with equal chances. Done in integers, which gives exactly the
// floating-point formula's value for r = k / 2^24 without any rounding at the top.
inline int randomUpTo(Random& rng, int n) {
  return drawUpTo(nextRandomBits(rng), n);
}

inline void skipRandom(Random& rng, uint64_t draws) {
  rng.counter += draws;
}

// out[i] = the value randomUpTo(rng, n) would give for each of the next count draws, which
// it consumes; n at least 1. Computed several blocks at a time.
void randomUpToMany(Random& rng, int n, int count, int32_t* out);

}  // namespace velmox
