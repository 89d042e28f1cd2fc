// The connected groups of a board's usable edges as the pre-leaf certificates read them.
#pragma once

#include "ai/search/search_state.h"
#include "engine/chain_search/edge_bits.h"
#include "engine/tables.h"

namespace velmox {

struct Groups {
  bool keepsFive = false;         // two groups of five edges or more, or one no single move breaks
  int large = 0;                  // groups of five edges or more
  edgebits::Bits largeGroup = 0;  // the one of them, when there is one
  int largeSize = 0;
  int nextLargest = 0;              // the largest group below five edges
  int ofSize[maxChainLength] = {};  // how many groups have 1..4 edges, while keepsFive is false
  // With every group flooded: the edges of the groups of five or more, and the sum of their
  // sizes less four each (a lower bound of their five-sets, fiveSetsAtLeast).
  bool complete = false;
  edgebits::Bits largeEdges = 0;
  int fivesAtLeast = 0;
  // The first groups of five edges or more, one by one.
  static constexpr int listed = 6;
  edgebits::Bits largeList[listed];  // set as far as large reaches

  // As made, where one is built again in place: the list is set as it grows.
  void clear() {
    keepsFive = false;
    large = 0;
    largeGroup = 0;
    largeSize = 0;
    nextLargest = 0;
    for (int& n : ofSize) n = 0;
    complete = false;
    largeEdges = 0;
    fivesAtLeast = 0;
  }
};

// The size from which one connected group keeps a chain of five after `moves` moves inside
// it (groupsKeepFive gives the reason).
inline int unbrokenGroup(const ChainIndex& ix, int moves) {
  return (ix.corners ? 25 : 41) * moves + maxChainLength;
}

// How far scanGroups floods: until keepsFive is certain; until the first group of five
// edges or more (large 1, the rest unknown); or every group, keepsFive or not.
enum class GroupScan { untilKeepsFive, untilLarge, whole };

// The groups of usable, flooded as far as `until` asks. Needs groupsGiveChains.
Groups scanGroups(const ChainIndex& ix, edgebits::Bits usable,
                  GroupScan until = GroupScan::untilKeepsFive);
// The same into g, for a caller that keeps it: built where it stays, not copied there.
void scanGroupsInto(const ChainIndex& ix, edgebits::Bits usable, GroupScan until, Groups& g);

// The groups of usable into t (t.known false where they are more than it holds). Needs
// groupsGiveChains.
void tabulateGroups(const ChainIndex& ix, edgebits::Bits usable, GroupTable& t);

// scanGroups(ix, usable, GroupScan::whole) where usable is the board t was made on less the
// edges moved: the groups moved misses are as they were, and those it touched are flooded
// afresh. t must be known.
Groups groupsAfter(const ChainIndex& ix, const GroupTable& t, edgebits::Bits usable,
                   edgebits::Bits moved);
void groupsAfterInto(const ChainIndex& ix, const GroupTable& t, edgebits::Bits usable,
                     edgebits::Bits moved, Groups& g);

// The forced length left where a move of five edges inside group (of groupSize edges, the
// only one of five or more) takes moved away, the largest other group having floor edges
// (at most 4): the largest of floor and the pieces left of group, capped at 5.
int lengthLeftInGroup(const ChainIndex& ix, edgebits::Bits group, int groupSize, int floor,
                      edgebits::Bits moved);

// The connected group of within that holds edge e (an edge of within).
edgebits::Bits groupAt(const ChainIndex& ix, int e, edgebits::Bits within);

// The edges of the groups of usable that have exactly size edges (below five).
edgebits::Bits groupsOfSize(const ChainIndex& ix, edgebits::Bits usable, int size);

// A board whose groups all have fewer than five edges, as its list and its children see it.
struct SmallGroups {
  int length = 0;       // the forced length, the largest group's size (0 or 1: no chain)
  int moves = 0;        // the groups of that size, each one listed chain set
  int childLength = 0;  // every child's forced length after any of those moves
};

// The same read off g, which must have no group of five edges or more.
SmallGroups smallGroupsOf(const Groups& g);
// The same for every child of such a board after any of its moves (moves above 0).
SmallGroups smallGroupsAfterMove(const Groups& g);
// The same from the number of groups of each size 1..4 (slot 0 unused).
SmallGroups smallGroupsOfSizes(const int (&ofSize)[maxChainLength]);
// false where a group of five edges or more is there. Needs groupsGiveChains.
bool smallGroupsIn(const ChainIndex& ix, edgebits::Bits usable, SmallGroups& out);

}  // namespace velmox
