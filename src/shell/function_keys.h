// The fourteen trapped keys: F1 to F10 and the cursor keys, live at every moment of play.
#pragma once

#include "shell/run/program.h"

namespace velmox {

// Arms the fourteen traps with their commands; they stay suspended until enabled.
void armFunctionKeys(Program& g);
void enableFunctionKeys(Program& g);
// Suspends all fourteen and drops their pending presses.
void suspendFunctionKeys(Program& g);

// The commands one at a time, as the event service runs them (trap 1..14).
void functionKey(Program& g, int trap);

// The quit dialog of F1, in its box over rows 11 to 13.
void quitDialog(Program& g);
// The next colour of a side (F6 for WHITE, F9 for BLACK), skipping the other side's and
// the reserved one; the tie and spare colours move out of the way.
void nextSideColour(Settings& s, Random& rng, int side);

}  // namespace velmox
