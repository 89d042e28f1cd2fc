// The computer's search: iterative deepening of a fail-soft negamax alpha-beta search over
// the chain lists, with the keyboard poll that can cut it short.
#pragma once

#include "ai/search/search_display.h"
#include "ai/search/search_state.h"
#include "ui/game_context.h"

namespace velmox {

class SearchHelpers;

struct Search {
  GameContext& g;
  SearchState& st;
  SearchDisplay& display;
  // Threads that may search later root moves ahead of their turn; none by default.
  SearchHelpers* helpers = nullptr;
};

// Level table, deepening and the result in pendingMove and chosenScore. The plies must be
// loaded (loadPlies) first.
void RunSearch(Search& s);
// One node at the ply after the counter's; raises the counter on entry, lowers it on exit.
void SearchNode(Search& s);
// Validates move i of plyMoves(p) on plyBoard(p) and, if valid, removes its edges there.
bool TryMove(Search& s, int p, int i);
void UntryMove(Search& s, int p, int i);
void RecordBest(Search& s, int p, int i);
// Quit, Esc and "!" as the search sees them.
void PollSearchKeys(Search& s);

// maxDepth and moveWidth of a level, before the rule for fewer than 3 root chains.
int levelDepth(int level);
int levelWidth(int level);

}  // namespace velmox
