/*
 * Translates between board masks and a group's own 32-bit numbering, one 64-bit board word at a
 * time, once indexGroup has succeeded for that group.
 */
#include "ai/shortcuts/groups/group_index.h"

#include "engine/chain_search/chain_parts.h"

namespace velmox {

using namespace edgebits;

uint32_t inGroup(const GroupIndex& g, Bits edges) {
  const Bits group = g.group;
  const uint64_t low = extractBits(static_cast<uint64_t>(edges), static_cast<uint64_t>(group));
  const uint64_t high =
      extractBits(static_cast<uint64_t>(edges >> 64), static_cast<uint64_t>(group >> 64));
  return static_cast<uint32_t>(low | high << g.lowWord);
}

Bits edgesNumbered(const GroupIndex& g, uint32_t numbers) {
  const Bits group = g.group;
  // The group has at most 32 edges, so lowWord is at most 32: shifted as a 64-bit value.
  const uint64_t wide = numbers;
  const uint64_t low =
      depositBits(wide & ((uint64_t{1} << g.lowWord) - 1), static_cast<uint64_t>(group));
  // Numbers from lowWord up belong to the second word: in the group {3, 10, 70}, 0b110 puts bit 1
  // on edge 10 and bit 2 on edge 70.
  const uint64_t high = depositBits(wide >> g.lowWord, static_cast<uint64_t>(group >> 64));
  return static_cast<Bits>(high) << 64 | low;
}

bool indexGroup(const ChainIndex& ix, Bits group, GroupIndex& g) {
  const int count = population(group);
  if (!ix.fastExtract || count > GroupIndex::most) return false;
  g.group = group;
  g.count = count;
  // inGroup reads group and lowWord from g, so both are set before the loop calls it.
  g.lowWord = population(static_cast<Bits>(static_cast<uint64_t>(group)));
  int k = 0;
  for (Bits rest = group; rest != 0; rest &= rest - 1, ++k)
    g.near[k] = inGroup(g, bits(ix.neighbourMask[lowest(rest)]));
  return true;
}

}  // namespace velmox
