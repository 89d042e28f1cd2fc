// The computer's search tables and scalars, one plain struct per computer move or test.
#pragma once

#include <atomic>
#include <cstdint>

#include "ai/shortcuts/groups/group_index.h"
#include "ai/shortcuts/groups/group_memo.h"
#include "engine/chain_search/chain_stream.h"
#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// Which exact shortcuts the search may take; the trace (debugLevel > 0) turns them off.
struct SearchShortcuts {
  bool leaf = true;          // a leaf asks only whether a chain exists
  bool firstChain = true;    // a node sure to cut after its first move lists one chain
  bool preLeaf = true;       // the leaves below a node with five-edge chains to spare are counted
  bool trustListed = true;   // a listed chain is not checked again before it is tried
  bool handedFives = true;   // a node keeps the five-sets of its parent that its move left whole
  bool lazyList = true;      // a node's list is made only as far as its tries reach
  bool countedMoves = true;  // a node whose children all score 0 tries unlisted moves
  bool bulkLeaves = true;    // runs of counted leaves and children passed as one count
  bool countFives = true;    // a list of five-edge chains read only for its length is counted
  bool leafFromList = true;  // a leaf's forced length read off its parent's list
  bool groupBounds = true;   // large groups of edges stand for five-sets two moves away
  bool evenLeaves = true;    // the leaves below a node whose moves all leave one length are counted
  bool setLeaves = true;     // the leaves below a node whose list holds every five-set are summed
  bool leafFromGroups = true;  // a leaf floods only what its move left of its parent's large group
  bool farFives = true;        // two five-sets no move can both meet stand for every child's chain
  bool farGroups = true;       // such sets in the groups stand for every grandchild's chain
  bool unlistedFirst = true;   // a counting node whose every child cuts lists no move at all
  bool smallGroups = true;     // leaves counted below a node whose groups all have under five edges
  bool smallParents = true;    // so are the children of such a node one ply higher
  bool smallGrandparents = true;  // and the grandchildren two plies higher
  bool listedLeaves = true;       // a pre-leaf node with one large group counts its list's leaves
  bool farFamily = true;          // five-sets no move meets two of, handed down from higher nodes
  bool groupMemo = true;          // facts about a group of edges kept for the next node that asks
  bool cutChildren = true;  // the child of a node sure to cut is counted where chains of five stay
  bool tracedFirst = true;  // a first chain found from the draws, the order made only if needed
  bool cuttingChildren = true;  // children that cut at once counted with all below them
};

// Pairwise disjoint connected sets of five usable edges at one ply; count -1: none known.
// Sets with different group numbers lie in different connected groups of usable edges.
struct FiveFamily {
  static constexpr int most = maxEdges / maxChainLength;
  EdgeMask set[most] = {};
  EdgeMask near[most] = {};      // the edges that touch a set and lie outside it
  EdgeMask multi[most] = {};     // those of them touching two edges of the set or more
  uint8_t removable[most] = {};  // edges of a set whose removal leaves it connected
  uint8_t group[most] = {};
  int8_t count = -1;
};

// Connected five-sets of usable edges at one ply that no move can meet two of
// (far_fives.h); count -1: none known.
struct FarFives {
  static constexpr int most = 5;
  EdgeMask set[most] = {};
  // The edges within four steps of each set on the board it was found on: they hold those
  // so near it on every board after, since removing edges only lengthens the ways.
  EdgeMask near[most] = {};
  int8_t count = -1;
};

// The connected groups of usable edges at one ply, made for its children and grandchildren
// when one of them first asks (edge_groups.h): each takes over the groups its moves missed.
struct GroupTable {
  static constexpr int most = 40;
  bool made = false;
  bool known = false;  // false: more groups than the table holds
  // The groups of five edges or more one by one; the smaller ones, which most moves miss
  // (a move of five lies in a group of five or more), only counted by size.
  int8_t count = 0;
  EdgeMask group[most] = {};
  int8_t size[most] = {};
  EdgeMask small{};
  int8_t ofSize[maxChainLength] = {};
  // The first groups of five edges or more, numbered on their own where they can be
  // (group_index.h): what moves leave of them is flooded on one word.
  static constexpr int numberedMost = 4;
  GroupIndex numbered[numberedMost];
  int8_t numberedCount = 0;
};

// A line a shortcut recorded without listing it: the node's list of small groups, made
// again from the node's stream when something reads the line
// (writePendingLines, small_groups.h).
struct PendingLine {
  bool pending = false;
  uint64_t path = 0;  // the node's: its stream, and its children's
  edgebits::Bits usable = 0;
  int8_t length = 0;
  int16_t entry = 1;  // the line is this entry of the list, or the first of its child's list
  bool child = false;
  int8_t childLength = 0;
};

struct SearchState {
  int16_t tryIndex[plyCount] = {};
  int16_t plyScore[plyCount] = {};
  int16_t plyBest[plyCount] = {};
  int16_t plyLo[plyCount] = {};
  int16_t plyHi[plyCount] = {};
  MoveRecord bestLine[plyCount] = {};
  PendingLine pendingLines[plyCount] = {};  // where set, bestLine there is yet to be made
  int64_t evalCount = 0;                    // shown in nine digits: more than 16 bits hold

  int16_t searchLevel = 0;
  int16_t maxDepth = 0;
  int16_t searchDepth = 0;
  int16_t chosenScore = 0;
  int16_t searchInterrupted = 0;
  int16_t interruptCode = 0;  // 1 restart the turn, 2 abort the game, 3 quit, 5 play now
  int16_t pollCountdown = 0;
  double searchStart = 0.0;

  int ply = 0;                             // the ply counter
  // The search's key, each node's path (node_streams.h) from its entry on, and the stream
  // of the node under way.
  uint64_t searchKey = 0;
  uint64_t path[plyCount] = {};
  Random rng;
  edgebits::Bits usableAt[plyCount] = {};  // usableEdges at an inner node, from its entry on
  bool tryRemoved[plyCount] = {};          // the try at a ply removed its edges
  edgebits::Bits triedMask[plyCount] = {};  // and those edges, while it did
  int8_t fivesHanded[plyCount] = {};       // disjoint five-sets found at a node, for its children
  // Children a node passed in bulk and those it found a first move for in vain, from its
  // entry on: where most are in vain the search stops looking (cut_children.h).
  int16_t cutsPassed[plyCount] = {};
  int16_t cutsMissed[plyCount] = {};
  bool groupsKeepFives[plyCount] = {};     // the groups at a node keep five two moves away
  bool fiveSeen[plyCount] = {};  // a connected five-set is known at a node, from its entry on
  FiveFamily fives[plyCount];              // the same, kept as sets and handed down move by move
  FarFives farFives[plyCount];
  // Far sets a parent already looked for on the usable edges farGivenFor(p), for its child at
  // ply p to take instead of looking again; count -1: none.
  FarFives farGiven[plyCount];
  edgebits::Bits farGivenFor[plyCount] = {};
  GroupTable groupTables[plyCount];     // made only where asked for; cleared on entry
  bool streamed[plyCount] = {};         // the list at a ply is made as the tries reach it
  bool counted[plyCount] = {};          // the node at a ply tries moves it has not listed
  bool firstOnly[plyCount] = {};        // the node listed its first chain alone, from listAt
  Random listAt[plyCount] = {};         // the stream where such a list began
  int16_t countedMoves[plyCount] = {};  // how many the list as written holds there
  // A counting node that has made none of its list: the list, when something needs it, is
  // made from the node's stream, as it stood where its chain search began.
  bool unlisted[plyCount] = {};
  Random listDraws[plyCount] = {};
  // bestLine(p) is the first move of such a list, on the board noted with it, until it is
  // made (principalLines in search.h).
  bool bestUnmade[plyCount] = {};
  Random bestDraws[plyCount] = {};
  edgebits::Bits bestBoard[plyCount] = {};
  bool leftOff[plyCount] = {};  // the try under way at a ply left its move off the board
  // A pre-leaf node's one group of five edges or more, its size, and the size of its next
  // largest group; every inner node sets the last on entry, -1 where it is not known.
  edgebits::Bits largeGroup[plyCount] = {};
  int8_t largeGroupSize[plyCount] = {};
  int8_t nextGroupSize[plyCount] = {};
  ChainStream streams[plyCount];

  // What the search did, the same whichever shortcuts are on.
  uint64_t nodes = 0;
  uint64_t leaves = 0;
  uint64_t chainSearches = 0;  // as written: one per inner node, two per leaf
  uint64_t tries = 0;

  SearchShortcuts shortcuts;
  // The facts kept about groups of edges, valid for memoKey's geometry and width; the search
  // sets memoKey on entry, and 0 keeps the memo out of use.
  GroupMemoHolder memo;
  uint64_t memoKey = 0;
  // Set from another thread to call the search off at its next key poll, as Esc would
  // without an answer; a helper's search of a root move (search_helpers.h) has one.
  const std::atomic<bool>* stop = nullptr;
  // A later move searched out of turn by the root's own thread: it stops at its next key
  // poll where a key, a quit or the trace waits, reading nothing, so that the root sees them.
  bool yieldsToKeys = false;
  // Tests and benchmarks: the deepest iteration, when above 0 and below maxDepth.
  int16_t depthCap = 0;
};

}  // namespace velmox
