/*
 * Ties a memo's slots to one geometry and width, which their keys leave out, by hashing both into
 * a fingerprint and emptying every slot when it changes.
 */
#include "ai/shortcuts/groups/group_memo.h"

#include <algorithm>

namespace velmox {

uint64_t memoFingerprint(const ChainIndex& ix, int width) {
  uint64_t h = 0xcbf29ce484222325ull;
  const auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 0x100000001b3ull;
    h ^= h >> 29;
  };
  mix(static_cast<uint64_t>(ix.edgeCount));
  mix(static_cast<uint64_t>(width));
  mix(ix.corners ? 1 : 0);
  for (int e = 0; e <= ix.edgeCount; ++e) {
    mix(ix.neighbourMask[e].word[0]);
    mix(ix.neighbourMask[e].word[1]);
  }
  // Zero marks a memo not yet prepared, so no geometry may hash to it.
  return h == 0 ? 1 : h;
}

void prepareMemo(GroupMemo& memo, uint64_t fingerprint) {
  if (memo.fingerprint == fingerprint) return;
  std::fill(std::begin(memo.slot), std::end(memo.slot), GroupMemo::Entry{});
  memo.fingerprint = fingerprint;
}

}  // namespace velmox
