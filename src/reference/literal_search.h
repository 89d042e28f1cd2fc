// The computer's search written step by step, without any shortcut: the oracle the fast
// search is checked against. Same tables, same hooks, same draws: one key from the game's
// generator, then a stream of its own for each node, keyed by the moves that lead to it.
#pragma once

#include "ai/search/search.h"

namespace velmox {

using ChainSearch = void (*)(Model&, Random&, int);

// RunSearch as written, listing with chainSearch (the fast, exact findChains by default;
// findChainsLiteral for a fully independent run).
void runSearchLiteral(Search& s, ChainSearch chainSearch = nullptr);

}  // namespace velmox
