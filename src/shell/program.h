// Everything one run of the game holds, in one place a test can create afresh.
#pragma once

#include "engine/tables.h"
#include "platform/platform.h"
#include "shell/options.h"
#include "util/random.h"
#include "util/settings.h"

namespace velmox {

struct Program {
  platform::Platform platform;
  Settings settings;
  Model model;
  Random rng;
  RunOptions options;
};

// Colour or monochrome from the equipment byte and the letters, and the sound flag.
void detectDisplayAndSound(platform::Platform& p, const RunOptions& options, int16_t& colorMode,
                           int16_t& soundOn);

// The start-up sequence on a platform already bound to its backend.
void startUp(Program& g);

}  // namespace velmox
