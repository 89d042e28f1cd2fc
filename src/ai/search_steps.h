// Steps the search and its exact shortcuts share.
#pragma once

#include "ai/search.h"
#include "engine/chain_search.h"
#include "platform/platform.h"

namespace velmox {

// The event service, with the display told first when this call will send the screen.
inline void serve(Search& s) {
  platform::Platform& p = s.g.p;
  if (p.serviceCalls + 1 >= p.pollStride) s.display.beforeSend();
  platform::serviceEvents(p);
}

inline void listChains(Search& s, int p) {
  ++s.st.chainSearches;
  findChains(s.g.m, s.g.rng, p);
}

// TryMove after its count and event service: the check, the hooks and the move made.
void finishTry(Search& s, int p, int i);
// The same without the hooks.
bool applyTriedMove(Search& s, int p, int i);

}  // namespace velmox
