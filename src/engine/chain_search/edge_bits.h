// Edge sets of the chain search as one 128-bit value, bit e for edge e.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/chain_search/chain_index.h"

namespace velmox::edgebits {

// The masks are worked on as one 128-bit value: indexing a word by edge number would go
// through memory on every test.
__extension__ using Bits = unsigned __int128;

inline Bits bits(const EdgeMask& m) {
  return (static_cast<Bits>(m.word[1]) << 64) | m.word[0];
}
inline EdgeMask edgeMask(Bits b) {
  EdgeMask m;
  m.word[0] = static_cast<uint64_t>(b);
  m.word[1] = static_cast<uint64_t>(b >> 64);
  return m;
}
// A variable 128-bit shift takes several instructions; a table lookup is one load.
inline constexpr auto singleEdge = [] {
  struct {
    uint64_t word[ChainIndex::slots][2];
  } t{};
  for (int e = 0; e < ChainIndex::slots; ++e) t.word[e][e >> 6] = uint64_t{1} << (e & 63);
  return t;
}();
inline Bits bitOf(int e) {
  return (static_cast<Bits>(singleEdge.word[e][1]) << 64) | singleEdge.word[e][0];
}
inline bool has(Bits m, int e) {
  return static_cast<bool>((m >> e) & 1);
}
// Lowest edge of a non-empty mask; selecting the word first keeps it free of branches.
inline int lowest(Bits m) {
  const uint64_t lo = static_cast<uint64_t>(m);
  const bool inLow = lo != 0;
  const uint64_t word = inLow ? lo : static_cast<uint64_t>(m >> 64);
  return __builtin_ctzll(word) + (inLow ? 0 : 64);
}
inline int population(Bits m) {
  // Without a population-count instruction in the base instruction set the builtin calls
  // a library routine; the bit-slicing sum stays inline.
  int total = 0;
  for (uint64_t w : {static_cast<uint64_t>(m), static_cast<uint64_t>(m >> 64)}) {
    w -= (w >> 1) & 0x5555555555555555ull;
    w = (w & 0x3333333333333333ull) + ((w >> 2) & 0x3333333333333333ull);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    total += static_cast<int>((w * 0x0101010101010101ull) >> 56);
  }
  return total;
}

// The same for one 32-bit word.
inline int population32(uint32_t w) {
  w -= (w >> 1) & 0x55555555u;
  w = (w & 0x33333333u) + ((w >> 2) & 0x33333333u);
  w = (w + (w >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((w * 0x01010101u) >> 24);
}

}  // namespace velmox::edgebits
