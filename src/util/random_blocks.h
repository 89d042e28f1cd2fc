// The block fills behind randomUpToMany, one per instruction set, declared for tests.
#pragma once

#include <cstdint>

namespace velmox::randomblocks {

// Writes the two draws of each block first..first+blocks-1 of seed, mapped to 1..n, in draw
// order: out[2j] and out[2j+1] come from block first+j. blocks is a multiple of 4.
using BlockFill = void (*)(uint64_t seed, uint64_t first, int blocks, int n, int32_t* out);

void fillScalar(uint64_t seed, uint64_t first, int blocks, int n, int32_t* out);
#if defined(__x86_64__)
void fillSse2(uint64_t seed, uint64_t first, int blocks, int n, int32_t* out);
void fillAvx2(uint64_t seed, uint64_t first, int blocks, int n, int32_t* out);  // needs AVX2
// The same draws as bytes, for n below 256 and blocks a multiple of 16; needs AVX2.
void fillBytesAvx2(uint64_t seed, uint64_t first, int blocks, int n, uint8_t* out);
#endif

// The fastest fill this processor runs.
BlockFill bestFill();

}  // namespace velmox::randomblocks
