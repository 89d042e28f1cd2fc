// The exact shortcut at a node whose children are leaves: the leaves counted, not visited.
#pragma once

#include "ai/search/search.h"
#include "engine/chain_search/edge_bits.h"

namespace velmox {

// A lower bound, capped at need, of the number of pairwise disjoint connected sets of five
// usable edges at ply p, found greedily. Needs groupsGiveChains.
int disjointFives(const Model& m, int p, int need);

// At least want distinct connected five-sets among usable. Needs groupsGiveChains.
bool fiveSetsAtLeast(const ChainIndex& ix, edgebits::Bits usable, int want);

// connectedFives, taking the cheaper bound first.
int fivesUpTo(const ChainIndex& ix, edgebits::Bits usable, int cap);
// The same, each large group's count kept in the memo (null: none), or counted at once on
// a full board.
int fivesUpToKept(GroupMemo* memo, const ChainIndex& ix, edgebits::Bits usable, int cap);
// The same on usable (a board with moved taken off), where the sets of family that moved
// missed show at least cap first.
int fivesUpToAfter(GroupMemo* memo, const ChainIndex& ix, const FiveFamily& family,
                   edgebits::Bits usable, edgebits::Bits moved, int cap);
// The same for the board of ply p less moved, the edges of a move about to be tried there
// (p + 1 at most searchDepth), its groups read off a table of the search where one serves.
int fivesAfterMove(Search& s, int p, edgebits::Bits moved, int cap);

// Certain that every position `moves` moves away (1 or 2) from a board with these usable
// edges has a chain of five, by its connected groups (with far, also by the five-sets
// far apart in them). Needs groupsGiveChains.
bool groupsKeepFive(const ChainIndex& ix, edgebits::Bits usable, int moves, bool far);

// Certain that every position one move away from ply p still has a chain of five (and so
// ply p itself): six disjoint five-sets, two groups of five or more, or one of 46 or more.
bool keepsFive(Model& m, int p);
// The same for the usable edges of a board, with groupsGiveChains.
bool keepsFiveIn(const ChainIndex& ix, edgebits::Bits usable);

// The forced length that every position one move away from a board with these usable
// edges has, where the groups show it: 5 where keepsFiveIn says so, or (with far) where
// the one group of five edges or more holds two five-sets too far apart for one move to
// meet both, or (with even) the size of the largest group below five edges, where one
// group alone has five or more and no more than five edges beyond that size. -1 where
// none shows it. Needs groupsGiveChains.
int childLengthIn(const ChainIndex& ix, edgebits::Bits usable, bool even, bool far);

// Called on entry to the node at ply p = searchDepth - 1, with the trace off: notes whether
// its groups alone leave every position two moves away a chain of five.
void noteGroupsForGrandchildren(Search& s, int p);

// The groups or five-sets noted at ply p leave every child of every child of p a chain of five.
bool handsFivesToGrandchildren(const SearchState& st, int p);

// Disjoint five-sets the node at ply p = searchDepth - 1 hands down to its children, or 0.
// Called on entry to that node, with the trace off.
void noteFivesForChildren(Search& s, int p);

// At the node of ply p = searchDepth (p of at least 2, its window set but plyLo(p) not
// yet), with the trace off: when certain of every child's forced length (a chain of five,
// or one length read off the groups), settles the node as the search would, counting its
// leaves, and returns true; else does nothing.
bool settlePreLeaf(Search& s, int p);

}  // namespace velmox
