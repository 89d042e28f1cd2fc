#include "ai/shortcuts/leaves/leaf_probe.h"

#include "ai/shortcuts/fives/five_sets.h"
#include "engine/chain_search/chain_parts.h"
#include "engine/chain_search/chain_search.h"
#include "engine/chain_search/edge_bits.h"

namespace velmox {

using namespace edgebits;

Bits usableEdges(const Model& m, int p) {
  return usableEdges(m, p, m.chainIndex);
}

bool groupsGiveChains(Model& m) {
  ChainIndex& ix = m.chainIndex;
  if (ix.geometryStamp != m.geometryStamp || ix.edgeCount != m.edgeCount || ix.edgeCount == 0)
    indexGeometry(m);
  return ix.symmetric && ix.clawFree;
}

int forcedLengthByGroups(Model& m, int p) {
  if (!groupsGiveChains(m)) return -1;
  return forcedLengthIn(m.chainIndex, usableEdges(m, p));
}

// With such lists a connected group of up to five edges is one chain through all of them
// and a larger group holds one of five, so the longest chain is the largest group's size.
int forcedLengthIn(const ChainIndex& ix, Bits usable) {
  return largestPiece(ix, usable, population(usable), 0);
}

bool probeLeaf(Model& m, int p) {
  if (m.moveWidth < 1) return false;
  const int longest = forcedLengthByGroups(m, p);
  if (longest < 0) return false;
  probeLeafOfLength(m, longest);
  return true;
}

void probeLeafOfLength(Model& m, int longest) {
  const int16_t any = longest >= 2 ? 1 : 0;
  m.mobility[white] = m.mobility[black] = any;
}

}  // namespace velmox
