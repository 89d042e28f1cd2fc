#include "ai/shortcuts/group_index.h"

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
