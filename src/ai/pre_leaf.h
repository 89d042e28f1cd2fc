// The exact shortcut at a node whose children are leaves: the leaves counted, not visited.
#pragma once

#include "ai/search.h"

namespace velmox {

// True when the usable edges at ply p hold `need` pairwise disjoint connected sets of five
// edges (found greedily, so false may only mean none were found). Symmetric, claw-free
// neighbour lists only.
bool holdsDisjointFives(Model& m, int p, int need);

// At the node of ply p = searchDepth (p of at least 2, its window set but plyLo(p) not
// yet), with the trace off: when certain that every child keeps a chain of five, settles
// the node as the search would, counting its leaves, and returns true; else does nothing.
bool settlePreLeaf(Search& s, int p);

}  // namespace velmox
