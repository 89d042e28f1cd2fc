// The tries of a pre-leaf node whose leaves are counted, not visited: each leaf's forced
// length is known, either one for all of them or from what its move leaves of the node's
// one large group.
#pragma once

#include "ai/search/search.h"
#include "ai/shortcuts/groups/group_index.h"
#include "engine/chain_search/edge_bits.h"

namespace velmox {

constexpr uint32_t leafServices = 3;  // the try, the leaf's node and its evaluation

// Up to most leaves whose services and polls all pass quietly.
int quietLeafCount(const Search& s, int most);

// The forced length of the leaf below move i of the list at ply p.
struct LeafLengths {
  int every = -1;  // every leaf's, when 0 or more; else read off the group:
  // The node's one group of five edges or more, its size, and the largest other group.
  edgebits::Bits group = 0;
  int groupSize = 0;
  int floor = 0;
  // Connected five-sets inside the group: a move that misses one leaves a chain of five.
  static constexpr int mostWhole = 4;
  int wholeCount = 0;
  edgebits::Bits whole[mostWhole];  // set as far as wholeCount reaches
  // The group numbered on its own (group_index.h), where it is: then each leaf's pieces
  // are flooded on one word.
  const GroupIndex* numbered = nullptr;

  int of(const Search& s, int p, int i) const;
};

// The node at ply p with count moves (its list made, or only counted when record is
// false), hi and the window set as the node sets them on entry, tries its moves as the
// search would: each leaf scores 0 with a chain of two or more, else -32767, and the
// node stops at the first score of at least hi. record: bestLine(p) as RecordBest sets it.
// A trace switched on at a try's or a leaf's event service shows the node's later tries,
// which need the moves: then the tries stop there, and the search as written goes on
// (searchMovesFrom) from the try returned: -t for try t, its service taken (the leaf's
// node, which takes the trace level, is still to come), t for try t from its start; else 0.
int runLeaves(Search& s, int p, int count, const LeafLengths& lengths, bool record);

}  // namespace velmox
