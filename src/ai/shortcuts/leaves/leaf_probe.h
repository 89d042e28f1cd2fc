// The exact shortcut at a leaf of the search: its score without listing any chain.
#pragma once

#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// Present, unprotected edges on the board at ply p, as bits 1..edgeCount.
__extension__ unsigned __int128 usableEdges(const Model& m, int p);

// The index is built for the board and its lists are symmetric and claw-free, which the
// board set-up always makes; the group-based shortcuts hold only then.
bool groupsGiveChains(Model& m);

// The forced length at ply p as the chain search finds it: 0 or 1 when no chain exists,
// else 2..5. Needs symmetric, claw-free neighbour lists; -1 when they are not.
int forcedLengthByGroups(Model& m, int p);
// The same for the usable edges of a board, with groupsGiveChains.
__extension__ int forcedLengthIn(const ChainIndex& ix, unsigned __int128 usable);

// Stands for the leaf's two chain searches at ply p. The legal chains do not depend on
// the side, so both lists hold the same min(chains, moveWidth) entries, and Evaluate tells
// only "none" (lost for the side to move) from "some" (0). Nothing reads their lists or
// edgeOrder before the next search rebuilds edgeOrder from the identity, and their draws
// come from the leaf's own stream, which nothing draws from after them: so they need not
// be taken. Sets mobility[1..2] to 1 or 0. False, with nothing changed, where the shortcut
// does not hold (lists from elsewhere, a width below 1): list as written.
bool probeLeaf(Model& m, int p);
// The same for a leaf whose forced length is known to be longest (2..5), for a width of at
// least 1.
void probeLeafOfLength(Model& m, int longest);

}  // namespace velmox
