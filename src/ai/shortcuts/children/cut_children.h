// The exact shortcut two and three plies above the leaves: the children of a node with
// hi > 0 that cut at their first move are counted, with everything below them, where
// chains of five are sure to stay all the way down.
#pragma once

#include "ai/search/search.h"

namespace velmox {

// At try i (its poll step taken) of a listed node at ply p = searchDepth - 2 or
// searchDepth - 3 with count moves: the children from i on that can pass as one count,
// passed, with tryIndex(p) at the last of them; false, with nothing done, if none can.
bool passCuttingChildren(Search& s, int p, int i, int count);

}  // namespace velmox
