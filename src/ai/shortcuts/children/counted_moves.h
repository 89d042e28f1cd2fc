// The exact shortcut one ply above the pre-leaf nodes: a node with hi > 0 whose every
// child is sure to score 0 tries its moves after the first without listing them.
#pragma once

#include "ai/search/search.h"

namespace velmox {

// At the node of ply p = searchDepth - 1, its window set: when the shortcut holds, lists
// the first move alone, notes how many moves the list as written holds, and returns
// true; else does nothing.
bool countsMoves(Search& s, int p);

// The list of a counting node that has none yet (SearchState::unlisted), as the node
// would have made it on entry: its first move, the rest to come entry by entry.
void makeCountedList(Search& s, int p);

// bestLine(p) is the unmade first move of the counting node at ply p.
void noteUnmadeBest(SearchState& st, int p);

// Every bestLine left unmade, made; the search's own tables are left as they are.
void makeUnmadeBest(Search& s);

// Try i of a counting node, in place of TryMove. From the second try on, while no trace
// can show it and plyLo(p) >= 0, the move is left off the board unread; else the list is
// made whole and the move tried as TryMove does.
void countedTry(Search& s, int p, int i);

// At try i (its poll step taken) of a counting node with count moves: children that can
// pass as one count, passed, with tryIndex(p) at the last of them; false if none can.
bool passCountedChildren(Search& s, int p, int i, int count);

// The same at try i of a listed node one ply above the pre-leaf nodes (hi > 0): the children
// from i on whose moves leave two of the node's far five-sets, passed as counted children
// pass; false if none can.
bool passListedChildren(Search& s, int p, int i, int count);

// At try i (its poll step taken, its service not) of a node at ply p = searchDepth - 1 that
// listed its first move alone, sure to cut after it: the try and the pre-leaf child it leads
// to, counted as the search would make them, with plyScore(p + 1) the child's; false, with
// nothing done, where that cannot be shown.
bool passPreLeafChild(Search& s, int p, int i);

// The same two plies above the pre-leaf nodes, at a node with hi <= 0 whose child is a
// counting node: the try and that child with all its children counted.
bool passCountingChild(Search& s, int p, int i);

// On entry to a child of a counting node (after its event service, before its board is
// copied): where the child is to be visited as written, the move left off is tried.
void fillInCountedTry(Search& s, int p);

}  // namespace velmox
