// The exact shortcut two plies above the pre-leaf nodes: the children of a node with
// hi > 0 that cut at their first move are counted, with their pre-leaf children and the
// leaves below, where chains of five are sure to stay all the way down.
#pragma once

#include "ai/search.h"

namespace velmox {

// At try i (its poll step taken) of a listed node at ply p = searchDepth - 2 with count
// moves: the children from i on that can pass as one count, passed, with tryIndex(p) at
// the last of them; false, with nothing done, if none can.
bool passCuttingChildren(Search& s, int p, int i, int count);

}  // namespace velmox
