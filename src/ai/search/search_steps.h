// Steps the search and its exact shortcuts share.
#pragma once

#include "ai/search/node_streams.h"
#include "ai/search/search.h"
#include "engine/chain_search/chain_search.h"
#include "platform/pc/platform.h"

namespace velmox {

// The event service, with the display told first when this call will send the screen.
inline void serve(Search& s) {
  platform::Platform& p = s.g.p;
  if (p.serviceCalls + 1 >= p.pollStride) s.display.beforeSend();
  platform::serviceEvents(p);
}

// Event services that can pass as bare counts: the backend is polled, the screen sent and
// any handler run only at every pollStride-th call, so until then no key, trap or quit can
// arrive, and a key poll with nothing queued reads nothing. 0 while a key is queued or a
// quit asked for, so those polls are made one by one.
inline uint32_t quietServices(const Search& s) {
  const platform::Platform& p = s.g.p;
  if (p.keyCount != 0 || s.g.s.quitRequested != 0 || p.serviceCalls + 1 >= p.pollStride) return 0;
  return p.pollStride - 1 - p.serviceCalls;
}

// k event services and polls steps that quietServices allowed, as one count each.
inline void passQuietly(Search& s, uint32_t services, int pollSteps) {
  s.g.p.serviceCalls += services;
  // A poll comes when the countdown falls below 0, which sets it back to 3.
  s.st.pollCountdown = static_cast<int16_t>(((s.st.pollCountdown - pollSteps) % 4 + 4) % 4);
}

// The counts and services of leaves that each score 0 (a chain of two or more for both
// sides), none of which can poll a key (quietServices).
void countQuietLeaves(Search& s, int leaves);

// bestLine(p) is set now: no line left to be made later stands for it.
inline void lineMade(SearchState& st, int p) {
  st.bestUnmade[p] = false;
  st.pendingLines[p].pending = false;
}

// Makes every line left to be made (makeUnmadeBest, writePendingLines): before anything
// reads bestLine.
void makeLazyLines(Search& s);

// The tries of the node at ply p from try `first` on, its list made and its window and
// plyBest as the tries before left them, as the search as written makes them; then its score.
// firstServed: the first of them has taken its poll step and event service already.
void searchMovesFrom(Search& s, int p, int first, bool firstServed);

// The edges of a move.
inline edgebits::Bits edgesOf(const MoveRecord& move) {
  return moveEdges(move);
}

// The edges the try under way at ply p removed; none for a try that failed or was left off.
inline edgebits::Bits triedEdges(const Search& s, int p) {
  return s.st.tryRemoved[p] ? s.st.triedMask[p] : 0;
}

// The memo of facts about groups, where the search may use it; else null.
inline GroupMemo* memoOf(const SearchState& st) {
  return st.shortcuts.groupMemo && st.memoKey != 0 && st.memo.memo->fingerprint == st.memoKey
             ? st.memo.memo.get()
             : nullptr;
}

// Boards of at most this many edges (the 4 x 4 one) hold too few five-sets and groups for
// the far sets and the tables of groups to pay for themselves.
constexpr int smallBoardEdges = 40;

// A connected set of five usable edges is known at the inner node of ply p: one of the sets
// it holds for its children (five_sets.h, far_fives.h).
inline bool fiveKnownAt(const SearchState& st, int p) {
  return st.fives[p].count > 0 || st.farFives[p].count > 0 || st.fiveSeen[p];
}

inline void listChains(Search& s, int p) {
  ++s.st.chainSearches;
  findChains(s.g.m, s.st.rng, p);
}

// TryMove after its count and event service: the check, the hooks and the move made.
void finishTry(Search& s, int p, int i);
// The same without the hooks.
bool applyTriedMove(Search& s, int p, int i);

}  // namespace velmox
