// The exact shortcut one or two plies above the pre-leaf nodes where no group of usable
// edges has five: every move removes a whole group of the largest size, so every child is alike and
// the node is settled from the groups' sizes, its children and their leaves counted.
#pragma once

#include "ai/search/search.h"

namespace velmox {

// At the node of ply p = searchDepth - 1 or searchDepth - 2 (p of at least 2), its window and
// usable edges set, with the trace off: when its groups all have fewer than five edges and every event
// service of its subtree passes quietly, settles the node as the search would and returns
// true; else does nothing.
bool settleSmallGroups(Search& s, int p);

// Makes the lines settleSmallGroups left pending (SearchState::pendingLines), on the last
// ply's list; called before anything reads bestLine: the principal lines shown, the end of
// the search, a helper's result.
void writePendingLines(Search& s);

}  // namespace velmox
