/*
 * Scores a leaf's mobility without listing chains, by measuring connected groups of usable edges
 * as bit sets. probeLeaf asks for the longest forced chain, advances the generator as two full
 * searches would, and stores equal counts for both sides. When it returns false, generator and
 * mobility are untouched and the caller must search.
 */
#include "ai/leaf_probe.h"

#include "engine/chain_search.h"
#include "engine/edge_bits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmox {

using namespace edgebits;

Bits usableEdges(const Model& m, int p) {
  const int16_t* row = m.plyBoard[p];
  uint64_t word[2] = {0, 0};
  int e = 0;
#if defined(__SSE2__)
  const __m128i presentLanes = _mm_set1_epi16(present);
  for (; e + 16 <= maxEdges; e += 16) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + e));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + e + 8));
    const __m128i flags =
        _mm_packs_epi16(_mm_cmpeq_epi16(lo, presentLanes), _mm_cmpeq_epi16(hi, presentLanes));
    // e is a multiple of 16, so these 16 flags never straddle the two words.
    word[e >> 6] |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(flags)))
                    << (e & 63);
  }
#endif
  for (; e <= maxEdges; ++e)
    if (row[e] == present) word[e >> 6] |= uint64_t{1} << (e & 63);
  Bits usable = (static_cast<Bits>(word[1]) << 64) | word[0];
  const int guarded = m.protectedEdges[0] < maxEdges ? m.protectedEdges[0] : maxEdges;
  for (int i = 1; i <= guarded; ++i) {
    const int x = m.protectedEdges[i];
    if (x >= 1 && x <= maxEdges) usable &= ~bitOf(x);
  }
  return usable & bits(m.chainIndex.boardMask);
}

bool groupsGiveChains(Model& m) {
  ChainIndex& ix = m.chainIndex;
  // A stale index is rebuilt here, which must happen before usableEdges reads boardMask.
  if (ix.geometryStamp != m.geometryStamp || ix.edgeCount != m.edgeCount || ix.edgeCount == 0)
    indexGeometry(m);
  return ix.symmetric && ix.clawFree;
}

int forcedLengthByGroups(Model& m, int p) {
  const ChainIndex& ix = m.chainIndex;
  if (!groupsGiveChains(m)) return -1;
  // With such lists a connected group of up to five edges is one chain through all of them
  // and a larger group holds one of five, so the longest chain is the largest group's size.
  const Bits usable = usableEdges(m, p);
  int best = usable != 0 ? 1 : 0;
  for (Bits remaining = usable; remaining != 0;) {
    Bits group = bitOf(lowest(remaining));
    int size = 0;
    for (Bits frontier = group; frontier != 0; ++size) {
      // size counts edges already expanded: with four done and the frontier not empty, a fifth
      // edge exists and the length is capped.
      if (size == maxChainLength - 1) return maxChainLength;
      const Bits added = bits(ix.neighbourMask[lowest(frontier)]) & usable & ~group;
      group |= added;
      // Drops the edge just expanded; added excludes the group, so each edge is counted once.
      frontier = (frontier & (frontier - 1)) | added;
    }
    remaining &= ~group;
    if (size > best) best = size;
  }
  return best;
}

bool probeLeaf(Model& m, Random& rng, int p) {
  if (m.moveWidth < 1) return false;
  const int longest = forcedLengthByGroups(m, p);
  if (longest < 0) return false;
  // One round of draws for each length tried from 5 downwards, stopping at 2: longest 5 gives 1
  // round, 3 gives 3, and 0 to 2 give 4. With 20 edges and longest 3, both sides together skip 240
  // draws.
  const int tried = maxChainLength + 1 - (longest >= 2 ? longest : 2);
  skipRandom(rng, 2 * 2 * static_cast<uint64_t>(m.chainIndex.edgeCount) * tried);
  const int16_t any = longest >= 2 ? 1 : 0;
  m.mobility[white] = m.mobility[black] = any;
  return true;
}

}  // namespace velmox
