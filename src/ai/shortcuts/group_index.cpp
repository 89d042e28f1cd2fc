/*
 * Gives the edges of one group numbers of their own, counted from 0 in board order, so that a set
 * of them fits in 32 bits. indexGroup fills the GroupIndex by which inGroup and edgesNumbered
 * convert.
 */
#include "ai/shortcuts/group_index.h"

#include "engine/chain_search/chain_parts.h"

namespace velmox {

using namespace edgebits;

uint32_t inGroup(const GroupIndex& g, Bits edges) {
  const Bits group = g.group;
  const uint64_t low = extractBits(static_cast<uint64_t>(edges), static_cast<uint64_t>(group));
  const uint64_t high =
      extractBits(static_cast<uint64_t>(edges >> 64), static_cast<uint64_t>(group >> 64));
  // Edges of the second word are numbered after those of the first. For the group {3, 10, 70}
  // lowWord is 2, so edges {10, 70} give 0b10 | 1 << 2 = 0b110.
  return static_cast<uint32_t>(low | high << g.lowWord);
}

Bits edgesNumbered(const GroupIndex& g, uint32_t numbers) {
  const Bits group = g.group;
  const uint64_t lowMask = g.lowWord == 64 ? ~uint64_t{0} : (uint64_t{1} << g.lowWord) - 1;
  const uint64_t low = depositBits(numbers & lowMask, static_cast<uint64_t>(group));
  const uint64_t high = depositBits(numbers >> g.lowWord, static_cast<uint64_t>(group >> 64));
  return static_cast<Bits>(high) << 64 | low;
}

bool indexGroup(const ChainIndex& ix, Bits group, GroupIndex& g) {
  const int count = population(group);
  if (!ix.fastExtract || count > GroupIndex::most) return false;
  g.group = group;
  g.count = count;
  g.lowWord = population(static_cast<Bits>(static_cast<uint64_t>(group)));
  int k = 0;
  for (Bits rest = group; rest != 0; rest &= rest - 1, ++k)
    g.near[k] = inGroup(g, bits(ix.neighbourMask[lowest(rest)]));
  return true;
}

}  // namespace velmox
