// The start-up sequence of a run, from the title screen up to the match.
#pragma once

#include <cstdint>

#include "shell/run/program.h"

namespace velmox {

// Colour or monochrome from the equipment byte and the letters, and the sound flag.
void detectDisplayAndSound(platform::Platform& p, const RunOptions& options, int16_t& colorMode,
                           int16_t& soundOn);

// The start-up sequence on a platform already bound to its backend, up to the match:
// title, mouse, start values, the key and clock handlers, the settings file.
void startUp(Program& g);

}  // namespace velmox
